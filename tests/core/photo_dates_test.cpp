// SPDX-License-Identifier: GPL-3.0-or-later
// Photo dates read from real files that the test makes: JPEGs by
// ImageMagick dated by exiftool (one process, an argument file), a HEIC by
// heif-enc, an MP4 by ffmpeg, a CR2-like TIFF and QuickTime movies byte by
// byte. Then the photo mode of the rename by date on disk: the order of
// instants, shots, sidecars, a taken name, Takeout. The tools are the
// host's: under Wine too (support/host_shell.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "internal/photo_reader.h"
#include "rename/rename_by_date.h"
#include "support/host_shell.h"
#include "support/photo_bytes.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

namespace fs = std::filesystem;
using testing::BigEndian;
using testing::Box;
using testing::KeysMeta;
using testing::MovieHeader;
using testing::UtcText;

// What the EXIF part of these tests needs, or why it is skipped.
std::string WhyNotReadable() {
#if !TRAMSEL_PHOTO_EXIF
  return "this build reads no EXIF (built without libexiv2)";
#else
  // The shell is asked for first because the tools below are looked up on the host too. The first
  // thing missing ends the search, and its text becomes the skip message.
  if (std::string why = testing::WhyNoHostShell(); !why.empty()) return why;
  for (const char* tool : {"convert", "exiftool", "heif-enc", "ffmpeg"}) {
    if (!testing::HasHostTool(tool))
      return std::string(tool) + " is missing (scripts/install-deps)";
  }
  // Empty means that nothing is missing; SKIP_UNLESS_READABLE tests for just that.
  return {};
#endif
}

// A failed ASSERT returns from RunTool alone: the test is marked as failed, yet the caller goes on
// to its next step. The command is added to the message, since the tool's own output is thrown
// away.
void RunTool(const std::string& command) {
  const testing::HostCommandResult run = testing::RunHostCommand(command + " >/dev/null 2>&1");
  ASSERT_EQ(run.failure, "") << command;
  ASSERT_EQ(run.exit_status, 0) << command;
}

// A CR2-like TIFF: IFD0 pointing to the EXIF IFD.
std::string Cr2(const std::string& original, const std::string& subseconds) {
  // No offset tag is written, so the time counts as local: "2021:01:10 13:00:30" with "75" is
  // expected back as 12:00:30.75Z, the zone being an hour ahead of UTC in January.
  return testing::ExifTiff({{0x9003, original}, {0x9291, subseconds}});
}

// Makes the sample files by bare name in the current directory, where the tools and the code under
// test both find them. PutExif works on a JPEG that MakeJpegs or Write has already put there.
class PhotoFilesTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The reason is stored here, not acted on: tests that get by with file times or a Takeout
    // sidecar need none of the tools and run without the macro.
    why_not_ = WhyNotReadable();
  }

  // Tiny JPEGs, each dated by exiftool with its arguments (none: no EXIF),
  // all in one run.
  void MakeJpegs(const std::map<std::string, std::vector<std::string>>& jpegs) {
    RunTool("convert -size 8x8 xc:gray base.jpg");
    // Binary: exiftool would take a carriage return for part of a name.
    std::ofstream arguments("arguments.txt", std::ios::binary);
    // Stays false when no name has tags; exiftool is then not started on an empty argument file.
    bool any = false;
    for (const auto& [name, tags] : jpegs) {
      // copy_file throws if the target exists, so each name must be new to the directory.
      fs::copy_file("base.jpg", Path(T(name)));
      if (tags.empty()) continue;
      for (const std::string& tag : tags) arguments << tag << '\n';
      // "-execute" ends one command inside the argument file, so the tags of burst_5.jpg do not
      // carry over to burst_45.jpg.
      arguments << name << "\n-execute\n";
      any = true;
    }
    // Closed before exiftool starts, or the last lines might still sit in the stream's buffer.
    arguments.close();
    // What follows -common_args applies to each command that -execute ended. Without
    // -overwrite_original exiftool would keep a second copy of each photo, its name ending in
    // "_original", and the directory would hold files that no test expects.
    if (any) RunTool("exiftool -@ arguments.txt -common_args -q -q -overwrite_original");
    fs::remove("base.jpg");
    fs::remove("arguments.txt");
  }
  // Binary, so that a byte 0x0A stays one byte under Windows. An existing file is replaced, and
  // the temporary stream closes at the end of the statement, so the bytes are written out when the
  // call returns.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // An EXIF segment put into a JPEG byte by byte, for what exiftool will
  // not write (a zero date).
  void PutExif(const std::string& name, const std::string& tiff) const {
    std::ifstream in(name, std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    // Closed here because Write opens the same name again and truncates it.
    in.close();
    // The length 6 is spelled out because the literal holds two NULs; without it the string would
    // end after "Exif".
    const std::string segment = std::string("Exif\0\0", 6) + tiff;
    // The segment goes right behind the two bytes of the start marker. Its length field counts
    // itself but not the marker FF E1, hence the + 2: a TIFF of 100 bytes gives 6 + 100 + 2 = 108.
    // A JPEG shorter than two bytes makes the second substr throw.
    Write(name, jpeg.substr(0, 2) + "\xFF\xE1" + BigEndian(segment.size() + 2, 2) + segment +
                    jpeg.substr(2));
  }

  std::string why_not_;
};

// A macro, not a function: GTEST_SKIP returns from the function it stands in, and that has to be
// the test body. It belongs before the first tool is run.
#define SKIP_UNLESS_READABLE() \
  if (!why_not_.empty()) GTEST_SKIP() << why_not_

const std::string kFtypQt = Box("ftyp", std::string("qt  ") + BigEndian(0, 4) + "qt  ");
// The same instant as Unix time 1610280010, which the Takeout sidecars carry. It is above 2^31 but
// still fits an unsigned field of 32 bits.
constexpr std::uint64_t k2021 = 3693124810;  // 2021-01-10T12:00:10Z since 1904

#if TRAMSEL_PHOTO_TAKEOUT
constexpr bool kReadsTakeout = true;
#else
constexpr bool kReadsTakeout = false;  // a Takeout sidecar is then a file like any other
#endif

// A row of the table below; a utc of "none" goes with DateSource::kNone.
struct ReadCase {
  const char* file;
  const char* utc;
  DateSource source;
};

// All files are written first, then each is read back by ReadFileDates and held against its row.
// The samples carry competing or shifted dates, so that a wrong tag or an ignored offset shows up
// as another instant.
TEST_F(PhotoFilesTest, DatesOfEachKindOfFile) {
  SKIP_UNLESS_READABLE();
  MakeJpegs({
      {"burst_5.jpg",
       {"-DateTimeOriginal=2021:06:01 12:00:00", "-SubSecTimeOriginal=5",
        "-OffsetTimeOriginal=+02:00"}},
      {"burst_45.jpg",
       {"-DateTimeOriginal=2021:06:01 12:00:00", "-SubSecTimeOriginal=45",
        "-OffsetTimeOriginal=+02:00"}},
      {"burst_123.jpg",
       {"-DateTimeOriginal=2021:06:01 12:00:00", "-SubSecTimeOriginal=123",
        "-OffsetTimeOriginal=+02:00"}},
      {"local.jpg", {"-DateTimeOriginal=2021:01:10 13:00:30"}},
      // Beyond any ANSI code page: the file must be opened by its wide name.
      {"fotka \xC5\xBE \xF0\x9F\x98\x80.jpg",  // fotka ž 😀.jpg
       {"-DateTimeOriginal=2021:01:10 13:00:30", "-SubSecTimeOriginal=7",
        "-OffsetTimeOriginal=+01:00"}},
      {"digitized.jpg",
       {"-CreateDate=2021:01:10 13:00:30", "-SubSecTimeDigitized=25",
        "-OffsetTimeDigitized=+00:00"}},
      {"original_wins.jpg",
       {"-CreateDate=2020:01:01 00:00:00", "-DateTimeOriginal=2021:01:10 13:00:30",
        "-OffsetTimeOriginal=-05:00"}},
      {"zero.jpg", {}},
      {"spliced.jpg", {}},
      {"plain.jpg", {}},
      {"xmp_only.jpg", {"-XMP-exif:DateTimeOriginal=2021:01:10 13:00:30.5+01:00"}},
      {"for_heic.jpg", {"-DateTimeOriginal=2021:01:10 13:00:30", "-OffsetTimeOriginal=+02:00"}},
  });
  PutExif("zero.jpg", testing::ExifTiff({{0x9003, "0000:00:00 00:00:00"}}));
  // The counterpart of zero.jpg: the same splicing with a real date must be read, which shows that
  // zero.jpg has no date because of its zeros and not because PutExif's segment goes unseen.
  PutExif("spliced.jpg", testing::ExifTiff({{0x9003, "2021:01:10 13:00:30"}, {0x9011, "+00:00"}}));
  // heif-enc takes the EXIF of the JPEG along, so the HEIC is expected at 13:00:30 less two hours,
  // 11:00:30Z.
  RunTool("heif-enc -q 50 for_heic.jpg -o photo.heic");
  RunTool(
      "ffmpeg -loglevel error -f lavfi -i color=c=gray:s=16x16:d=0.1 "
      "-metadata creation_time=2021-01-10T12:00:10Z -y video.mp4");
  Write("raw.CR2", Cr2("2021:01:10 13:00:30", "75"));
  // The moov box lies behind 100,000 bytes of media, so the date is found only by getting past the
  // mdat box.
  Write("old.mov",
        kFtypQt + Box("mdat", std::string(100000, 'x')) + Box("moov", MovieHeader(1, k2021)));
  // Two dates that disagree: the movie header says 12:00:10Z, the creationdate key 13:00:28+0100,
  // which is 12:00:28Z. The table expects the key to win.
  Write("live.mov",
        kFtypQt + Box("moov", MovieHeader(0, k2021) + KeysMeta("com.apple.quicktime.creationdate",
                                                               "2021-01-10T13:00:28+0100")));
  // A header time of 0 must come back as no date, not as the first second of 1904.
  Write("unset.mov", kFtypQt + Box("moov", MovieHeader(0, 0)));
  // The two timestamps are far apart, 1700000000 being in November 2023, so that reading
  // creationTime in place of photoTakenTime would be noticed. Both are strings of digits, not JSON
  // numbers.
  Write("IMG_7.JPG.json",
        R"({"title": "IMG_7.JPG", "creationTime": {"timestamp": "1700000000"},)"
        R"( "photoTakenTime": {"timestamp": "1610280010", "formatted": "10 Jan 2021"}})");
  Write("IMG_8.xmp",
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF )"
        R"(xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description )"
        R"(xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/" )"
        R"(photoshop:DateCreated="2021-01-10T13:00:30.125+02:00"/></rdf:RDF></x:xmpmeta>)");
  // The offset of the first IFD, 0xFFFFFFF0, points far past the 40 bytes of the file, and the
  // reader must answer "none". The literal is split after "\x20" because the E of "Exif" is a hex
  // digit and would be taken into the escape; the length 20 keeps the NULs.
  Write("hostile.jpg", std::string("\xFF\xD8\xFF\xE1\x00\x20"
                                   "Exif\0\0MM\0*"
                                   "\xFF\xFF\xFF\xF0",
                                   20) +
                           std::string(20, '\xFF'));
  // The box claims 0xFFFFFFF0 bytes where 72 are left, its own header included.
  Write("hostile.heic",
        Box("ftyp", "heic") + BigEndian(0xFFFFFFF0, 4) + "meta" + std::string(64, '\xFF'));

  // ffmpeg writes its moov after the media data.
  std::ifstream mp4("video.mp4", std::ios::binary);
  const std::string video((std::istreambuf_iterator<char>(mp4)), {});
  // Holds the sample to that layout: with the moov in front, video.mp4 would no longer test a
  // reader that has to pass the media data.
  ASSERT_LT(video.find("mdat"), video.find("moov"));

  const ReadCase cases[] = {
      {"burst_5.jpg", "2021-06-01T10:00:00.5Z", DateSource::kExif},
      {"burst_45.jpg", "2021-06-01T10:00:00.45Z", DateSource::kExif},
      {"burst_123.jpg", "2021-06-01T10:00:00.123Z", DateSource::kExif},
      {"local.jpg", "2021-01-10T12:00:30Z", DateSource::kExif},
      {"fotka \xC5\xBE \xF0\x9F\x98\x80.jpg", "2021-01-10T12:00:30.7Z", DateSource::kExif},
      {"digitized.jpg", "2021-01-10T13:00:30.25Z", DateSource::kExif},
      {"original_wins.jpg", "2021-01-10T18:00:30Z", DateSource::kExif},
      {"zero.jpg", "none", DateSource::kNone},
      {"spliced.jpg", "2021-01-10T13:00:30Z", DateSource::kExif},
      {"plain.jpg", "none", DateSource::kNone},
      {"xmp_only.jpg", "2021-01-10T12:00:30.5Z", DateSource::kXmp},
      {"photo.heic", "2021-01-10T11:00:30Z", DateSource::kExif},
      {"video.mp4", "2021-01-10T12:00:10Z", DateSource::kVideo},
      {"raw.CR2", "2021-01-10T12:00:30.75Z", DateSource::kExif},
      {"old.mov", "2021-01-10T12:00:10Z", DateSource::kVideo},
      {"live.mov", "2021-01-10T12:00:28Z", DateSource::kVideo},
      {"unset.mov", "none", DateSource::kNone},
      {"IMG_7.JPG.json", kReadsTakeout ? "2021-01-10T12:00:10Z" : "none",
       kReadsTakeout ? DateSource::kTakeout : DateSource::kNone},
      {"IMG_8.xmp", "2021-01-10T11:00:30.125Z", DateSource::kXmp},
      {"hostile.jpg", "none", DateSource::kNone},
      {"hostile.heic", "none", DateSource::kNone},
  };
  for (const ReadCase& c : cases) {
    // Every sample gets the same file time, 2020-09-13, which is none of the expected dates. A
    // reader that fell back on it for taken would fail the rows that say "none".
    SetLastWrite(T(c.file), 1600000000);
    const FileDates dates = internal::ReadFileDates(ToNative(T(c.file)));
    EXPECT_EQ(UtcText(dates.taken), c.utc) << c.file;
    EXPECT_EQ(dates.taken.source, c.source) << c.file;
    EXPECT_EQ(UtcText(dates.written), "2020-09-13T12:26:40Z") << c.file;
  }
  // A file that is not there gives an unknown time; the call is expected to return, not to throw.
  EXPECT_FALSE(internal::ReadFileDates(ToNative(T("missing.jpg"))).written.known());
}

// --- The photo mode of the rename by date, on disk ---------------------------

// "old -> new", with the refusal when the rename failed.
std::vector<std::string> Renames(const RenameByDateResult& result) {
  // The lines keep the order of the outcomes, so comparing them checks the numbering and the order
  // of the report at once.
  std::vector<std::string> lines;
  for (const Outcome& outcome : result.outcomes) {
    std::string line = ToUtf8(outcome.old_name) + " -> " + ToUtf8(outcome.new_name);
    if (outcome.kind == OutcomeKind::kFailed)
      line += std::string(" (") + RefusalName(outcome.refusal) + ")";
    if (outcome.kind == OutcomeKind::kUnchanged) line += " (unchanged)";
    lines.push_back(line);
  }
  return lines;
}

std::vector<Text> Texts(std::initializer_list<const char*> names) {
  std::vector<Text> texts;
  for (const char* name : names) texts.push_back(T(name));
  return texts;
}

// Runs the whole pass over files in the test's directory, with "Name" as the new stem throughout.
class PhotoPassTest : public PhotoFilesTest {
 protected:
  // The listed names are to be renamed; the unlisted ones are handed over as neighbours the pass
  // should know of. A null files means the real disk. PhotoMode gets the address of a local, which
  // is enough because the pass is over before RunPhotos returns.
  RenameByDateResult RunPhotos(std::initializer_list<const char*> listed,
                               std::initializer_list<const char*> unlisted = {},
                               FileSystem* files = nullptr) {
    const NativeNames others(Texts(unlisted));
    DiskFileSystem disk;
    return RunRenameByDate(NativeNames(Texts(listed)), T("Name"), T("tramsel"),
                           files != nullptr ? *files : disk, PassHooks{}, PhotoMode{true, &others});
  }
  // The seconds are Unix time. MakeFile's content is plain text ("content of" and the name), so
  // such a file carries no date of its own and photo mode falls back on the time set here,
  // whatever the extension.
  void MakeFileAt(const char* name, std::int64_t seconds) {
    MakeFile(T(name));
    SetLastWrite(T(name), seconds);
  }
};

constexpr std::int64_t k2020 = 1577880000;  // 2020-01-01T12:00:00Z
// Like k2020, these are noon UTC on January 1st of their years, far enough apart to leave no doubt
// about the order.
constexpr std::int64_t k2022 = 1641038400;
constexpr std::int64_t k2023 = 1672574400;
constexpr std::int64_t k2024 = 1704110400;

// By instant, a.jpg comes first although its clock reads latest: 13:00:30+02:00 is 11:00:30Z.
// Subseconds are fractions, so 123 (.123) precedes 45 (.45) and 5 (.5). IMG_9 and IMG_10 share one
// instant and fall back on the natural order of their names, against the order of the list.
TEST_F(PhotoPassTest, NumberedByTheInstantTaken) {
  SKIP_UNLESS_READABLE();
  const std::vector<std::string> burst = {"-DateTimeOriginal=2021:01:10 12:00:00",
                                          "-OffsetTimeOriginal=+00:00"};
  // Takes the tags by value, so burst itself stays unchanged for the next photo.
  auto with = [](std::vector<std::string> tags, const std::string& more) {
    tags.push_back(more);
    return tags;
  };
  MakeJpegs({
      {"IMG_1.jpg", with(burst, "-SubSecTimeOriginal=5")},
      {"IMG_2.jpg", with(burst, "-SubSecTimeOriginal=45")},
      {"IMG_3.jpg", with(burst, "-SubSecTimeOriginal=123")},
      {"a.jpg", {"-DateTimeOriginal=2021:01:10 13:00:30", "-OffsetTimeOriginal=+02:00"}},
      {"IMG_9.jpg", {"-DateTimeOriginal=2021:01:10 12:00:20", "-OffsetTimeOriginal=+00:00"}},
      {"IMG_10.jpg", {"-DateTimeOriginal=2021:01:10 12:00:20", "-OffsetTimeOriginal=+00:00"}},
      {"plain.jpg", {}},
      {"zero.jpg", {}},
  });
  PutExif("zero.jpg", testing::ExifTiff({{0x9003, "0000:00:00 00:00:00"}}));
  RunTool(
      "ffmpeg -loglevel error -f lavfi -i color=c=gray:s=16x16:d=0.1 "
      "-metadata creation_time=2021-01-10T12:00:10Z -y v.mp4");
  for (const char* name :
       {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "a.jpg", "IMG_9.jpg", "IMG_10.jpg", "v.mp4"}) {
    SetLastWrite(T(name), k2024);  // a copy's time, which photo mode passes by
  }
  // Neither file has a usable date, so the file time places them: plain.jpg between the burst at
  // 12:00:00 and the video at 12:00:10, zero.jpg between a.jpg and the burst.
  SetLastWrite(T("plain.jpg"), 1610280005);  // 2021-01-10T12:00:05Z
  SetLastWrite(T("zero.jpg"), 1610278200);   // 11:30:00Z

  const RenameByDateResult result =
      RunPhotos({"a.jpg", "IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_9.jpg",
                 "plain.jpg", "v.mp4", "zero.jpg"});
  EXPECT_EQ(Renames(result),
            (std::vector<std::string>{
                "a.jpg -> Name1.jpg", "zero.jpg -> Name2.jpg", "IMG_3.jpg -> Name3.jpg",
                "IMG_2.jpg -> Name4.jpg", "IMG_1.jpg -> Name5.jpg", "plain.jpg -> Name6.jpg",
                "v.mp4 -> Name7.mp4", "IMG_9.jpg -> Name8.jpg", "IMG_10.jpg -> Name9.jpg"}));
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(result.shots, 9);
  // ASSERT, because the lines below index up to 8.
  ASSERT_EQ(result.photos.size(), 9u);
  const DateSource sources[] = {DateSource::kExif,  DateSource::kFile, DateSource::kExif,
                                DateSource::kExif,  DateSource::kExif, DateSource::kFile,
                                DateSource::kVideo, DateSource::kExif, DateSource::kExif};
  // photos runs parallel to the outcomes, in the new order: entry 1 is zero.jpg, dated by its file
  // time. Shots are numbered from 1.
  for (std::size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(result.photos[k].date.source, sources[k]) << k;
    EXPECT_EQ(result.photos[k].shot, k + 1);
  }
  EXPECT_EQ(UtcText(result.photos[2].date), "2021-01-10T12:00:00.123Z");
  EXPECT_EQ(UtcText(result.photos[6].date), "2021-01-10T12:00:10Z");
}

// Files with one stem, letter case aside, share a number. The RAW's EXIF date of 2021 places its
// shot between DSC_0099 (2020) and IMG_1 (2022), even though the JPEG and the sidecars have file
// times of 2024.
TEST_F(PhotoPassTest, ShotsWithTheirSidecars) {
  SKIP_UNLESS_READABLE();
  Write("DSC_0100.CR2", testing::ExifTiff({{0x9003, "2021:01:10 12:00:00"}, {0x9011, "+00:00"}}));
  MakeFileAt("dsc_0100.jpg", k2024);
  MakeFileAt("dsc_0100.XMP", k2024);
  MakeFileAt("DSC_0100.CR2.xmp", k2024);
  MakeFileAt("DSC_0099.jpg", k2020);
  // Only the JPEG of this stem is listed. IMG_1.xmp could belong to it or to the unlisted RAW, so
  // it stays and is reported as unchanged; IMG_1.CR2.xmp names the RAW in full, stays too and is
  // not reported.
  MakeFileAt("IMG_1.jpg", k2022);
  MakeFileAt("IMG_1.CR2", k2022);
  MakeFileAt("IMG_1.xmp", k2022);
  MakeFileAt("IMG_1.CR2.xmp", k2022);
  MakeFileAt("notes.xmp", k2023);
  // Kept to show after the pass that the RAW was renamed and not rewritten.
  const std::string raw = ReadFile(T("DSC_0100.CR2"));

  // The mask lists the photos and one sidecar; the list's order.
  const RenameByDateResult result = RunPhotos(
      {"DSC_0099.jpg", "DSC_0100.CR2", "dsc_0100.jpg", "dsc_0100.XMP", "IMG_1.jpg", "notes.xmp"},
      {"DSC_0100.CR2.xmp", "IMG_1.CR2", "IMG_1.CR2.xmp", "IMG_1.xmp"});
  EXPECT_EQ(Renames(result), (std::vector<std::string>{
                                 "DSC_0099.jpg -> Name1.jpg", "DSC_0100.CR2 -> Name2.CR2",
                                 "dsc_0100.jpg -> Name2.jpg", "dsc_0100.XMP -> Name2.XMP",
                                 "DSC_0100.CR2.xmp -> Name2.CR2.xmp", "IMG_1.jpg -> Name3.jpg",
                                 "notes.xmp -> Name4.xmp", "IMG_1.xmp -> IMG_1.xmp (unchanged)"}));
  EXPECT_EQ(Names(), Texts({"IMG_1.CR2", "IMG_1.CR2.xmp", "IMG_1.xmp", "Name1.jpg", "Name2.CR2",
                            "Name2.CR2.xmp", "Name2.XMP", "Name2.jpg", "Name3.jpg", "Name4.xmp"}));
  EXPECT_EQ(ReadFile(T("Name2.CR2")), raw);
  EXPECT_EQ(ReadFile(T("Name2.CR2.xmp")), "content of DSC_0100.CR2.xmp");
  ASSERT_EQ(result.photos.size(), 8u);
  EXPECT_EQ(result.photos[2].date.source, DateSource::kFile) << "the JPEG's own date";
  EXPECT_EQ(UtcText(result.photos[2].shot_date), "2021-01-10T12:00:00Z") << "the RAW's";
  EXPECT_TRUE(result.photos[3].sidecar);
  EXPECT_FALSE(result.photos[6].sidecar) << "a sidecar of nothing is a file like any other";
  EXPECT_EQ(result.photos[7].note, PhotoNote::kStemSharedWithUnlisted);
  // The shots are DSC_0099, DSC_0100, IMG_1 and notes. Of the eight outcomes seven count as files;
  // the unchanged IMG_1.xmp does not.
  EXPECT_EQ(result.shots, 4);
  EXPECT_EQ(result.files, 7);
}

// Name1.CR2 is free and Name1.jpg is taken. Renaming the RAW alone would tear the pair apart, so
// it is refused as well, with a reason of its own. The files are plain text dated by file time, so
// no tool is needed.
TEST_F(PhotoPassTest, AShotIsRenamedWholeOrNotAtAll) {
  MakeFileAt("IMG_5.CR2", k2020);
  MakeFileAt("IMG_5.jpg", k2020);
  MakeFileAt("Name1.jpg", k2022);  // not listed, and in the way
  const std::vector<std::string> expected = {"IMG_5.CR2 -> Name1.CR2 (shot kept)",
                                             "IMG_5.jpg -> Name1.jpg (target exists)"};
  std::unique_ptr<SimulatedFileSystem> simulated;
  // A false result means success. The simulation is taken from the directory before the pass on
  // disk, so both start from the same files.
  ASSERT_FALSE(SimulatedFileSystem::FromCurrentDirectory(simulated));
  EXPECT_EQ(Renames(RunPhotos({"IMG_5.CR2", "IMG_5.jpg"}, {"Name1.jpg"}, simulated.get())),
            expected)
      << "the dry run foresees it";
  const RenameByDateResult result = RunPhotos({"IMG_5.CR2", "IMG_5.jpg"}, {"Name1.jpg"});
  EXPECT_EQ(Renames(result), expected);
  EXPECT_EQ(Names(), Texts({"IMG_5.CR2", "IMG_5.jpg", "Name1.jpg"}));
  EXPECT_EQ(ReadFile(T("IMG_5.CR2")), "content of IMG_5.CR2");
  // Both files count as failed, the RAW too, although its own target was free.
  EXPECT_EQ(result.failed, 2);
  EXPECT_EQ(result.files_kept, 2);
}

// 1,023 files before the shot: its RAW is the last of the journal's first
// block of renames and its JPEG the first of the next, whose name is taken.
TEST_F(PhotoPassTest, AShotAcrossTwoJournalBlocksIsKeptWhole) {
  std::vector<std::string> names;
  // File times one second apart fix the numbers: f0.txt becomes Name1 and f1022.txt Name1023,
  // which leaves 1024 for the shot of 2022.
  for (int i = 0; i < 1023; ++i) {
    names.push_back("f" + std::to_string(i) + ".txt");
    MakeFileAt(names.back().c_str(), k2020 + i);
  }
  MakeFileAt("IMG_5.CR2", k2022);
  MakeFileAt("IMG_5.jpg", k2022);
  MakeFileAt("Name1024.jpg", k2023);  // not listed, and in the way
  names.insert(names.end(), {"IMG_5.CR2", "IMG_5.jpg"});
  std::vector<Text> listed;
  // A loop, because Texts takes only a braced list written out in the code.
  for (const std::string& name : names) listed.push_back(T(name));
  const NativeNames others(Texts({"Name1024.jpg"}));
  std::unique_ptr<SimulatedFileSystem> simulated;
  ASSERT_FALSE(SimulatedFileSystem::FromCurrentDirectory(simulated));
  DiskFileSystem disk;
  // The casts give both pointers one type, which the braced list needs. The dry run goes first,
  // while the files on disk still have their old names.
  for (FileSystem* files :
       {static_cast<FileSystem*>(simulated.get()), static_cast<FileSystem*>(&disk)}) {
    SCOPED_TRACE(files == &disk ? "on disk" : "dry run");
    const RenameByDateResult result =
        RunRenameByDate(NativeNames(listed), T("Name"), T("tramsel"), *files, PassHooks{},
                        PhotoMode{true, &others});
    const std::vector<std::string> renames = Renames(result);
    // 1,023 text files and the two of the shot; the indexes below rely on it.
    ASSERT_EQ(renames.size(), 1025u);
    EXPECT_EQ(renames[1022], "f1022.txt -> Name1023.txt");
    EXPECT_EQ(renames[1023], "IMG_5.CR2 -> Name1024.CR2 (shot kept)");
    EXPECT_EQ(renames[1024], "IMG_5.jpg -> Name1024.jpg (target exists)");
    EXPECT_EQ(result.failed, 2);
  }
  // Had the first block been left as it was renamed, the RAW would now be Name1024.CR2 and its
  // JPEG still IMG_5.jpg.
  EXPECT_TRUE(fs::exists("IMG_5.CR2"));
  EXPECT_TRUE(fs::exists("IMG_5.jpg"));
  EXPECT_FALSE(fs::exists("Name1024.CR2"));
  EXPECT_EQ(ReadFile(T("Name1024.jpg")), "content of Name1024.jpg");
}

// The shot's first file renames the whole shot; a hook that throws there
// must not hide the second file, which is renamed too.
TEST_F(PhotoPassTest, AHookThatThrowsMidShotLeavesNoRenameUnreported) {
  MakeFileAt("IMG_5.CR2", k2020);
  MakeFileAt("IMG_5.jpg", k2020);
  MakeFileAt("later.jpg", k2022);
  PassHooks hooks;
  // Throws at the first report of progress, when one of the three files counts as done.
  hooks.progress = [](std::size_t done, std::size_t) {
    if (done == 1) throw std::runtime_error("the hook's own fault");
  };
  const NativeNames others;
  DiskFileSystem disk;
  const RenameByDateResult result =
      RunRenameByDate(NativeNames(Texts({"IMG_5.CR2", "IMG_5.jpg", "later.jpg"})), T("Name"),
                      T("tramsel"), disk, hooks, PhotoMode{true, &others});
  // The exception does not reach the test: the pass returns its result and marks it as
  // interrupted. later.jpg was not reached, so it has no outcome and keeps its name.
  EXPECT_TRUE(result.end.interrupted);
  EXPECT_EQ(Renames(result),
            (std::vector<std::string>{"IMG_5.CR2 -> Name1.CR2", "IMG_5.jpg -> Name1.jpg"}));
  EXPECT_EQ(Names(), Texts({"Name1.CR2", "Name1.jpg", "later.jpg"}));
}

TEST_F(PhotoPassTest, StemsMatchWithoutLetterCase) {
  // "İ" lowers to "i", one byte shorter in UTF-8: each name keeps its own end.
  MakeFileAt("\xC4\x8C\xC3\xA1p.JPG", k2020);  // Čáp.JPG
  // Matched to the JPEG although two letters outside ASCII differ in case; each file keeps its own
  // spelling of the extension.
  MakeFileAt("\xC4\x8D\xC3\x81P.xmp", k2024);  // čÁP.xmp
  MakeFileAt("\xC4\xB0MG.jpg", k2022);         // İMG.jpg
  MakeFileAt("img.CR2", k2023);
  // Named after the RAW in full, so everything after the stem, ".CR2.pp3", is kept. Its time of
  // 2020 does not move the shot forward.
  MakeFileAt("img.CR2.pp3", k2020);
  const RenameByDateResult result = RunPhotos({"\xC4\x8C\xC3\xA1p.JPG", "\xC4\x8D\xC3\x81P.xmp",
                                               "\xC4\xB0MG.jpg", "img.CR2", "img.CR2.pp3"});
  EXPECT_EQ(Renames(result), (std::vector<std::string>{
                                 "\xC4\x8C\xC3\xA1p.JPG -> Name1.JPG",
                                 "\xC4\x8D\xC3\x81P.xmp -> Name1.xmp", "img.CR2 -> Name2.CR2",
                                 "\xC4\xB0MG.jpg -> Name2.jpg", "img.CR2.pp3 -> Name2.CR2.pp3"}))
      << "a shot's date is its RAW's, here its file time of 2023";
  EXPECT_EQ(UtcText(result.photos[2].shot_date), "2023-01-01T12:00:00Z");
}

TEST_F(PhotoPassTest, TakeoutSidecarDatesItsPhoto) {
#if !TRAMSEL_PHOTO_TAKEOUT
  GTEST_SKIP() << "this build reads no Takeout sidecars (built without nlohmann-json)";
#endif
  // Its own file time would put the photo last; the sidecar's 2021 puts it between y.jpg (2020)
  // and x.jpg (2022). Had creationTime been used, which is in 2017, it would come first.
  MakeFileAt("IMG_7.JPG", k2024);
  Write("IMG_7.JPG.supplemental-metadata.json",
        R"({"creationTime": {"timestamp": "1500000000"},)"
        R"( "photoTakenTime": {"timestamp": "1610280010"}})");
  SetLastWrite(T("IMG_7.JPG.supplemental-metadata.json"), k2024);
  MakeFileAt("x.jpg", k2022);
  MakeFileAt("y.jpg", k2020);
  const RenameByDateResult result =
      RunPhotos({"IMG_7.JPG", "x.jpg", "y.jpg"}, {"IMG_7.JPG.supplemental-metadata.json"});
  // The sidecar is not listed and still goes along with its photo, keeping everything after the
  // stem.
  EXPECT_EQ(Renames(result),
            (std::vector<std::string>{
                "y.jpg -> Name1.jpg", "IMG_7.JPG -> Name2.JPG",
                "IMG_7.JPG.supplemental-metadata.json -> Name2.JPG.supplemental-metadata.json",
                "x.jpg -> Name3.jpg"}));
  ASSERT_EQ(result.photos.size(), 4u);
  EXPECT_EQ(result.photos[1].date.source, DateSource::kTakeout);
  EXPECT_EQ(UtcText(result.photos[1].date), "2021-01-10T12:00:10Z");
}

TEST_F(PhotoPassTest, MembersFarApartAreShotsOfTheirOwn) {
  SKIP_UNLESS_READABLE();
  // Two cameras with one counter; a live photo's video begins before its still.
  Write("IMG_1.CR2", testing::ExifTiff({{0x9003, "2020:05:05 10:00:00"}, {0x9011, "+00:00"}}));
  // A JPEG of no picture: its start, its EXIF and its end.
  Write("IMG_1.jpg", "\xFF\xD8\xFF\xD9");
  // Eight months after the RAW of the same stem, by dates that both come from EXIF. The two get
  // numbers of their own, and both carry the note.
  PutExif("IMG_1.jpg", testing::ExifTiff({{0x9003, "2021:01:10 12:00:00"}, {0x9011, "+00:00"}}));
  Write("IMG_2.jpg", "\xFF\xD8\xFF\xD9");
  PutExif("IMG_2.jpg", testing::ExifTiff({{0x9003, "2021:01:10 12:00:30"}, {0x9011, "+00:00"}}));
  // A movie without a movie header, dated by the key alone. It begins two seconds before the still
  // at 12:00:30, near enough to stay one shot with it.
  Write("IMG_2.MOV", kFtypQt + Box("moov", KeysMeta("com.apple.quicktime.creationdate",
                                                    "2021-01-10T12:00:28Z")));
  const RenameByDateResult result = RunPhotos({"IMG_1.CR2", "IMG_1.jpg", "IMG_2.jpg", "IMG_2.MOV"});
  EXPECT_EQ(Renames(result),
            (std::vector<std::string>{"IMG_1.CR2 -> Name1.CR2", "IMG_1.jpg -> Name2.jpg",
                                      "IMG_2.jpg -> Name3.jpg", "IMG_2.MOV -> Name3.MOV"}));
  ASSERT_EQ(result.photos.size(), 4u);
  EXPECT_EQ(result.photos[0].note, PhotoNote::kSplitFromItsStem);
  EXPECT_EQ(result.photos[1].note, PhotoNote::kSplitFromItsStem);
  EXPECT_EQ(result.photos[3].note, PhotoNote::kNone);
  EXPECT_EQ(result.photos[3].date.source, DateSource::kVideo);
}

TEST_F(PhotoPassTest, SaysWhenTheTakenOrderDiffersFromTheFileTimes) {
  SKIP_UNLESS_READABLE();
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Write(name, "\xFF\xD8\xFF\xD9");
  PutExif("a.jpg", testing::ExifTiff({{0x9003, "2021:01:10 12:00:00"}, {0x9011, "+00:00"}}));
  PutExif("b.jpg", testing::ExifTiff({{0x9003, "2021:01:10 12:00:05"}, {0x9011, "+00:00"}}));
  MakeFileAt("b.CR2", k2020);  // its shot is b.jpg's, dated by its EXIF
  // Replaces the bare JPEG with plain text. Without EXIF the file time of 2024 stands for the date
  // taken, so c.jpg is last in either order.
  MakeFileAt("c.jpg", k2024);
  const NativeNames entries(Texts({"a.jpg", "b.CR2", "b.jpg", "c.jpg"}));
  DiskFileSystem disk;
  // File times are set after the last write to each file, since PutExif writes the file anew. By
  // file time the order is now a.jpg, b.CR2 (2020), b.jpg (2022), c.jpg, the same as by date
  // taken.
  SetLastWrite(T("a.jpg"), k2020 - 60);
  SetLastWrite(T("b.jpg"), k2022);
  EXPECT_FALSE(TakenOrderDiffers(entries, T("tramsel"), disk))
      << "b.CR2's early time is its shot's, which comes after a.jpg's anyway";
  // By file time a.jpg now follows both files of b, while its EXIF date is still five seconds
  // earlier than b.jpg's.
  SetLastWrite(T("a.jpg"), k2023);
  EXPECT_TRUE(TakenOrderDiffers(entries, T("tramsel"), disk));
}

// With the mode off, a RAW and a JPEG of one stem are two files with two numbers, ordered by file
// time alone.
TEST_F(PhotoPassTest, OffIsTheRenameByDateAsEver) {
  MakeFileAt("IMG_1.CR2", k2022);
  MakeFileAt("img_1.jpg", k2020);
  MakeFileAt("photo.jpeg", k2023);
  const NativeNames entries(Texts({"IMG_1.CR2", "img_1.jpg", "photo.jpeg"}));
  const NativeNames others(Texts({"IMG_1.CR2.xmp"}));
  // One simulation for each run, as the first run would leave its renamed files to the second.
  SimulatedFileSystem one(entries, others);
  SimulatedFileSystem other(entries, others);
  const RenameByDateResult plain =
      RunRenameByDate(entries, T("Name"), T("tramsel"), one, PassHooks{});
  // The neighbours are passed here as well, and must make no difference while the flag is false.
  const RenameByDateResult off = RunRenameByDate(entries, T("Name"), T("tramsel"), other,
                                                 PassHooks{}, PhotoMode{false, &others});
  EXPECT_EQ(Renames(off),
            (std::vector<std::string>{"img_1.jpg -> Name1.jpg", "IMG_1.CR2 -> Name2.CR2",
                                      "photo.jpeg -> Name3"}));
  EXPECT_EQ(Renames(off), Renames(plain));
  EXPECT_TRUE(off.photos.empty());
  EXPECT_EQ(off.shots, 0);
}

}  // namespace
}  // namespace tramsel
