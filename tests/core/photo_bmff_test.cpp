// SPDX-License-Identifier: GPL-3.0-or-later
// The box walker on files written byte by byte: movie headers of both
// versions, QuickTime's Keys, a moov after a long mdat, a HEIC's EXIF item
// through iloc (base_offset, idat), and boxes that lie about their sizes.
#include "internal/photo_bmff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/photo_bytes.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

using testing::BigEndian;
using testing::Box;
using testing::FullBox;
using testing::KeysMeta;
using testing::MovieHeader;
using testing::UtcText;

// Counts what the walker reads, so that a test can see it skip an mdat.
class CountingBytes final : public internal::ByteSource {
 public:
  // `memory_` is built from the member `bytes_`, not from the parameter, which has been moved from
  // by then.
  explicit CountingBytes(std::string bytes) : bytes_(std::move(bytes)), memory_(bytes_) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::size_t count, std::string& out) const override {
    const bool read = memory_.Read(offset, count, out);
    // Adds the size `out` has after the call, not the `count` asked for.
    read_ += out.size();
    return read;
  }
  std::size_t BytesRead() const { return read_; }

 private:
  // Must stay declared before `memory_`: members are initialised in declaration order, and
  // `memory_` is built from this string.
  std::string bytes_;
  internal::MemoryBytes memory_;
  // Mutable because `Read` is const in the interface and still has to count.
  mutable std::size_t read_ = 0;
};

const std::string kFtypMp4 = Box("ftyp", std::string("isom") + BigEndian(512, 4) + "isommp41");
const std::string kFtypQt = Box("ftyp", std::string("qt  ") + BigEndian(0, 4) + "qt  ");
// 2082844800 seconds lie between 1904 and 1970, so this is Unix time 1610280010. It still fits the
// unsigned 32-bit field of a version 0 header.
constexpr std::uint64_t k2021 = 3693124810;  // 2021-01-10T12:00:10Z since 1904

// One row of the table: `what` names the case in a failure, and `utc` is the date as `UtcText`
// prints it, "none" where no date is to be found.
struct MovieCase {
  const char* what;
  std::string file;
  const char* utc;
};

TEST(PhotoBmffTest, MovieDates) {
  // 13:00:30+0100 is 12:00:30Z, 20 seconds after the mvhd's 12:00:10Z, so the result shows which
  // of the two was used and that the offset was applied.
  const std::string keys = KeysMeta("com.apple.quicktime.creationdate", "2021-01-10T13:00:30+0100");
  // The 64-bit case adds 2^32 seconds, which is 49710 days and 6:28:16, and so moves 12:00:10 to
  // 18:28:26 in 2157; a reader keeping only the low 32 bits would answer 2021 again. In the mdat
  // case a size field of 1 means that the real size follows the type in 8 bytes, here a 16-byte
  // header and 100 bytes of content.
  const MovieCase cases[] = {
      {"mvhd version 0", kFtypMp4 + Box("moov", MovieHeader(0, k2021)), "2021-01-10T12:00:10Z"},
      {"mvhd version 1, 64-bit", kFtypMp4 + Box("moov", MovieHeader(1, k2021 + (1ULL << 32))),
       "2157-02-16T18:28:26Z"},
      {"mvhd of 0 is none", kFtypMp4 + Box("moov", MovieHeader(0, 0)), "none"},
      {"mvhd in 1904 is none", kFtypMp4 + Box("moov", MovieHeader(1, 3600)), "none"},
      {"Keys' creation date wins over mvhd, with its offset",
       kFtypQt + Box("moov", MovieHeader(0, k2021) + keys), "2021-01-10T12:00:30Z"},
      {"Keys with another key only",
       kFtypQt + Box("moov", MovieHeader(0, k2021) +
                                 KeysMeta("com.apple.quicktime.make", "2021-05-05T00:00:00Z")),
       "2021-01-10T12:00:10Z"},
      {"moov after mdat",
       kFtypMp4 + Box("mdat", std::string(3 << 20, 'x')) + Box("moov", MovieHeader(0, k2021)),
       "2021-01-10T12:00:10Z"},
      {"mdat of 64-bit size",
       kFtypMp4 + BigEndian(1, 4) + "mdat" + BigEndian(16 + 100, 8) + std::string(100, 'x') +
           Box("moov", MovieHeader(0, k2021)),
       "2021-01-10T12:00:10Z"},
      {"no moov", kFtypMp4 + Box("mdat", "xx"), "none"},
      {"mvhd cut short", kFtypMp4 + Box("moov", MovieHeader(0, k2021).substr(0, 10)), "none"},
      {"a box claiming more than the file",
       kFtypMp4 + BigEndian(1000, 4) + "moov" + MovieHeader(0, k2021), "2021-01-10T12:00:10Z"},
      {"a box smaller than its header", kFtypMp4 + BigEndian(4, 4) + "moov" + MovieHeader(0, k2021),
       "none"},
  };
  for (const MovieCase& c : cases) {
    ASSERT_TRUE(internal::LooksLikeBmff(c.file)) << c.what;
    const internal::BmffFindings found = internal::ReadBmff(internal::MemoryBytes(c.file));
    EXPECT_EQ(UtcText(found.video), c.utc) << c.what;
    EXPECT_TRUE(found.exif.empty()) << c.what;
  }
}

TEST(PhotoBmffTest, SeeksPastTheMediaData) {
  CountingBytes file(kFtypMp4 + Box("mdat", std::string(8 << 20, 'x')) +
                     Box("moov", MovieHeader(0, k2021)));
  EXPECT_EQ(UtcText(internal::ReadBmff(file).video), "2021-01-10T12:00:10Z");
  // The mdat alone holds 8388608 bytes, so the limit leaves room for box headers and the mvhd but
  // not for reading through the media.
  EXPECT_LT(file.BytesRead(), 1000u);
}

// A HEIC's meta: the EXIF item (ID 2) and a picture (ID 1), located by an
// iloc of `version` whose offsets count from a base_offset.
std::string HeicMeta(int version, std::uint64_t base, std::uint64_t offset, std::uint64_t length,
                     int construction_method, const std::string& idat = {}) {
  const std::string infe_picture =
      FullBox("infe", 2, BigEndian(1, 2) + BigEndian(0, 2) + "hvc1" + std::string(1, '\0'));
  const std::string infe_exif =
      FullBox("infe", 2, BigEndian(2, 2) + BigEndian(0, 2) + "Exif" + std::string(1, '\0'));
  const std::string iinf = FullBox("iinf", 0, BigEndian(2, 2) + infe_picture + infe_exif);
  // Builds one iloc entry with a single extent. The width of the ID and the presence of the
  // construction method depend on `version`; for version 0 `method` is dropped, so callers pass 0
  // there.
  auto item = [&](std::uint64_t id, std::uint64_t item_base, std::uint64_t item_offset,
                  std::uint64_t item_length, int method) {
    std::string out = BigEndian(id, version < 2 ? 2 : 4);
    if (version > 0) out += BigEndian(static_cast<std::uint64_t>(method), 2);
    out += BigEndian(0, 2) + BigEndian(item_base, 4) + BigEndian(1, 2);
    return out + BigEndian(item_offset, 4) + BigEndian(item_length, 4);
  };
  // offset_size 4, length_size 4, base_offset_size 4, index_size 0
  std::string iloc_content = std::string("\x44\x40", 2) + BigEndian(2, version < 2 ? 2 : 4);
  // The picture's entry comes first and is all zeros, so a reader that took the first entry
  // instead of matching ID 2 would miss the EXIF.
  iloc_content += item(1, 0, 0, 0, 0) + item(2, base, offset, length, construction_method);
  const std::string hdlr =
      FullBox("hdlr", 0, std::string(4, '\0') + "pict" + std::string(13, '\0'));
  return FullBox("meta", 0,
                 hdlr + iinf + FullBox("iloc", version, iloc_content) +
                     (idat.empty() ? std::string() : Box("idat", idat)));
}

TEST(PhotoBmffTest, HeicExifItem) {
  const std::string ftyp = Box("ftyp", std::string("heic") + BigEndian(0, 4) + "mif1heic");
  // The item: the offset of the TIFF header after its 4 bytes, "Exif\0\0",
  // then the TIFF.
  const std::string tiff("II*\0-the-tiff", 13);
  // The TIFF starts at byte 4 + 6 = 10 of the item. The explicit lengths keep the embedded zero
  // bytes, at which a plain literal would end.
  const std::string item = BigEndian(6, 4) + std::string("Exif\0\0", 6) + tiff;
  // The item lies after the meta box, at base 1000 + offset 24.
  const std::size_t meta_size = HeicMeta(1, 0, 0, 0, 0).size();
  const std::size_t at = 1024;
  // The iloc fields have fixed widths, so real values leave the size of the meta as it was with
  // zeros.
  const std::string placed = HeicMeta(1, 1000, 24, item.size(), 0);
  std::string file = ftyp + placed;
  // Pads so that the item starts at 1024 = 1000 + 24. The subtraction is unsigned: ftyp and meta
  // together must stay below `at`, or it wraps.
  file += std::string(at - file.size(), '\0') + item + Box("mdat", "picture");
  ASSERT_EQ(placed.size(), meta_size);
  EXPECT_EQ(internal::ReadBmff(internal::MemoryBytes(file)).exif, tiff) << "base_offset honoured";

  // Version 0 has no construction method and version 2 has 4-byte IDs and count, so the meta's
  // size differs and the padding is worked out anew.
  for (const int version : {0, 2}) {
    const std::string meta = HeicMeta(version, 1000, 24, item.size(), 0);
    std::string other = ftyp + meta;
    other += std::string(at - other.size(), '\0') + item;
    EXPECT_EQ(internal::ReadBmff(internal::MemoryBytes(other)).exif, tiff)
        << "iloc version " << version;
  }
  // Construction method 1 counts offsets from the content of idat, so offset 3 skips "abc".
  const std::string in_idat = ftyp + HeicMeta(1, 0, 3, item.size(), 1, "abc" + item);
  EXPECT_EQ(internal::ReadBmff(internal::MemoryBytes(in_idat)).exif, tiff) << "in idat";

  // With base 0, offset 24 falls well before the item. Only the right TIFF is ruled out here, not
  // what else may come back.
  const std::string wrong_base =
      ftyp + HeicMeta(1, 0, 24, item.size(), 0) + std::string(at, '\0') + item;
  EXPECT_NE(internal::ReadBmff(internal::MemoryBytes(wrong_base)).exif, tiff);
  // Nothing follows the meta, so the file ends before the extent's start at 1024.
  const std::string past_end = ftyp + HeicMeta(1, 1000, 24, item.size(), 0);
  EXPECT_TRUE(internal::ReadBmff(internal::MemoryBytes(past_end)).exif.empty());
  // 40 + 0xFFFFFFF0 is 2^32 + 24, which would wrap to a harmless-looking 24 in 32 bits.
  const std::string huge = ftyp + HeicMeta(1, 0, 40, 0xFFFFFFF0, 0) + item;
  EXPECT_TRUE(internal::ReadBmff(internal::MemoryBytes(huge)).exif.empty());
  // The item is 8 bytes long, but its first 4 put the TIFF at 4 + 0xFFFFFFFF, which would wrap to
  // 3 in 32 bits.
  const std::string bad_tiff_offset =
      ftyp + HeicMeta(1, 0, 3, 8, 1, "abc" + BigEndian(0xFFFFFFFF, 4) + std::string("II*\0", 4));
  EXPECT_TRUE(internal::ReadBmff(internal::MemoryBytes(bad_tiff_offset)).exif.empty());
}

TEST(PhotoBmffTest, NotBmffAndCutShort) {
  EXPECT_FALSE(internal::LooksLikeBmff("\xFF\xD8\xFF\xE0"));
  EXPECT_FALSE(internal::LooksLikeBmff("II*\0\x08\0\0\0"));
  EXPECT_FALSE(internal::LooksLikeBmff(""));
  // Every cut of a file with both an EXIF item and a movie header: no
  // crash, and never more than the whole file gives.
  const std::string item = BigEndian(0, 4) + std::string("II*\0", 4);
  // The EXIF sits in the meta, ahead of the moov, so some cuts can keep the EXIF and lose the
  // date.
  const std::string file = Box("ftyp", "heic") + HeicMeta(1, 0, 3, item.size(), 1, "abc" + item) +
                           Box("moov", MovieHeader(1, k2021));
  // The whole file must give both findings first; were they empty, the comparisons in the loop
  // would prove little.
  const internal::BmffFindings whole = internal::ReadBmff(internal::MemoryBytes(file));
  EXPECT_EQ(whole.exif, std::string("II*\0", 4));
  EXPECT_EQ(UtcText(whole.video), "2021-01-10T12:00:10Z");
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    const internal::BmffFindings found =
        internal::ReadBmff(internal::MemoryBytes(std::string_view(file).substr(0, cut)));
    // Either nothing or the full value is accepted, so an EXIF item cut in the middle must not
    // come back in part.
    EXPECT_TRUE(found.exif.empty() || found.exif == whole.exif) << cut;
    EXPECT_TRUE(!found.video.known() || found.video == whole.video) << cut;
  }
}

}  // namespace
}  // namespace tramsel
