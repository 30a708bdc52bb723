// SPDX-License-Identifier: GPL-3.0-or-later
// Photo dates read from real files that the test makes: JPEGs by
// ImageMagick dated by exiftool (one process, an argument file), a HEIC by
// heif-enc, an MP4 by ffmpeg, a CR2-like TIFF and QuickTime movies byte by
// byte. Then the photo mode of the rename by date on disk: the order of
// instants, shots, sidecars, a taken name, Takeout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "internal/photo_reader.h"
#include "rename/rename_by_date.h"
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

bool HasTool(const std::string& tool) {
#ifdef _WIN32
  (void)tool;
  return false;
#else
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// What the EXIF part of these tests needs, or why it is skipped.
std::string WhyNotReadable() {
#if !TRAMSEL_PHOTO_EXIF
  return "this build reads no EXIF (built without libexiv2, as on Windows for now)";
#else
  for (const char* tool : {"convert", "exiftool", "heif-enc", "ffmpeg"}) {
    if (!HasTool(tool)) return std::string(tool) + " is missing (scripts/install-deps)";
  }
  return {};
#endif
}

void RunTool(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A CR2-like TIFF: IFD0 pointing to the EXIF IFD.
std::string Cr2(const std::string& original, const std::string& subseconds) {
  return testing::ExifTiff({{0x9003, original}, {0x9291, subseconds}});
}

class PhotoFilesTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    why_not_ = WhyNotReadable();
  }

  // Tiny JPEGs, each dated by exiftool with its arguments (none: no EXIF),
  // all in one run.
  void MakeJpegs(const std::map<std::string, std::vector<std::string>>& jpegs) {
    RunTool("convert -size 8x8 xc:gray base.jpg");
    std::ofstream arguments("arguments.txt");
    bool any = false;
    for (const auto& [name, tags] : jpegs) {
      fs::copy_file("base.jpg", name);
      if (tags.empty()) continue;
      for (const std::string& tag : tags) arguments << tag << '\n';
      arguments << name << "\n-execute\n";
      any = true;
    }
    arguments.close();
    if (any) RunTool("exiftool -@ arguments.txt -common_args -q -q -overwrite_original");
    fs::remove("base.jpg");
    fs::remove("arguments.txt");
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // An EXIF segment put into a JPEG byte by byte, for what exiftool will
  // not write (a zero date).
  void PutExif(const std::string& name, const std::string& tiff) const {
    std::ifstream in(name, std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::string segment = std::string("Exif\0\0", 6) + tiff;
    Write(name, jpeg.substr(0, 2) + "\xFF\xE1" + BigEndian(segment.size() + 2, 2) + segment +
                    jpeg.substr(2));
  }

  std::string why_not_;
};

#define SKIP_UNLESS_READABLE() \
  if (!why_not_.empty()) GTEST_SKIP() << why_not_

const std::string kFtypQt = Box("ftyp", std::string("qt  ") + BigEndian(0, 4) + "qt  ");
constexpr std::uint64_t k2021 = 3693124810;  // 2021-01-10T12:00:10Z since 1904

struct ReadCase {
  const char* file;
  const char* utc;
  DateSource source;
};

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
      {"for_heic.jpg",
       {"-DateTimeOriginal=2021:01:10 13:00:30", "-OffsetTimeOriginal=+02:00"}},
  });
  PutExif("zero.jpg", testing::ExifTiff({{0x9003, "0000:00:00 00:00:00"}}));
  PutExif("spliced.jpg", testing::ExifTiff({{0x9003, "2021:01:10 13:00:30"}, {0x9011, "+00:00"}}));
  RunTool("heif-enc -q 50 for_heic.jpg -o photo.heic");
  RunTool("ffmpeg -loglevel error -f lavfi -i color=c=gray:s=16x16:d=0.1 "
      "-metadata creation_time=2021-01-10T12:00:10Z -y video.mp4");
  Write("raw.CR2", Cr2("2021:01:10 13:00:30", "75"));
  Write("old.mov", kFtypQt + Box("mdat", std::string(100000, 'x')) +
                       Box("moov", MovieHeader(1, k2021)));
  Write("live.mov",
        kFtypQt + Box("moov", MovieHeader(0, k2021) +
                                  KeysMeta("com.apple.quicktime.creationdate",
                                           "2021-01-10T13:00:28+0100")));
  Write("unset.mov", kFtypQt + Box("moov", MovieHeader(0, 0)));
  Write("IMG_7.JPG.json",
        R"({"title": "IMG_7.JPG", "creationTime": {"timestamp": "1700000000"},)"
        R"( "photoTakenTime": {"timestamp": "1610280010", "formatted": "10 Jan 2021"}})");
  Write("IMG_8.xmp",
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF )"
        R"(xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description )"
        R"(xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/" )"
        R"(photoshop:DateCreated="2021-01-10T13:00:30.125+02:00"/></rdf:RDF></x:xmpmeta>)");
  Write("hostile.jpg", std::string("\xFF\xD8\xFF\xE1\x00\x20" "Exif\0\0MM\0*" "\xFF\xFF\xFF\xF0", 20) +
                           std::string(20, '\xFF'));
  Write("hostile.heic", Box("ftyp", "heic") + BigEndian(0xFFFFFFF0, 4) + "meta" +
                            std::string(64, '\xFF'));

  // ffmpeg writes its moov after the media data.
  std::ifstream mp4("video.mp4", std::ios::binary);
  const std::string video((std::istreambuf_iterator<char>(mp4)), {});
  ASSERT_LT(video.find("mdat"), video.find("moov"));

  const ReadCase cases[] = {
      {"burst_5.jpg", "2021-06-01T10:00:00.5Z", DateSource::kExif},
      {"burst_45.jpg", "2021-06-01T10:00:00.45Z", DateSource::kExif},
      {"burst_123.jpg", "2021-06-01T10:00:00.123Z", DateSource::kExif},
      {"local.jpg", "2021-01-10T12:00:30Z", DateSource::kExif},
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
      {"IMG_7.JPG.json", "2021-01-10T12:00:10Z", DateSource::kTakeout},
      {"IMG_8.xmp", "2021-01-10T11:00:30.125Z", DateSource::kXmp},
      {"hostile.jpg", "none", DateSource::kNone},
      {"hostile.heic", "none", DateSource::kNone},
  };
  for (const ReadCase& c : cases) {
    SetLastWrite(T(c.file), 1600000000);
    const FileDates dates = internal::ReadFileDates(ToNative(T(c.file)));
    EXPECT_EQ(UtcText(dates.taken), c.utc) << c.file;
    EXPECT_EQ(dates.taken.source, c.source) << c.file;
    EXPECT_EQ(UtcText(dates.written), "2020-09-13T12:26:40Z") << c.file;
  }
  EXPECT_FALSE(internal::ReadFileDates(ToNative(T("missing.jpg"))).written.known());
}

}  // namespace
}  // namespace tramsel
