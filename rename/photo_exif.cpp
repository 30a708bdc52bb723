// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_exif.h"

#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <iterator>
#include <mutex>
#include <new>
#include <string>

#include "internal/photo_time.h"

namespace tramsel::internal {

namespace {

// The XMP toolkit is not safe on several threads unless exiv2 is handed a
// lock.
std::mutex xmp_lock;
void LockXmp(void* /*data*/, bool lock) {
  if (lock) {
    xmp_lock.lock();
  } else {
    xmp_lock.unlock();
  }
}

// The dates' tags, each found in one walk over the decoded data: exiv2's
// findKey builds and compares a key's text for every datum, which cost more
// than the decoding itself. A datum matches by its tag and its IFD, which
// together make its key; the first match wins, as findKey's would.
struct DateTags {
  std::uint16_t date, subseconds, offset;
};
constexpr DateTags kOriginal{0x9003, 0x9291, 0x9011};
constexpr DateTags kDigitized{0x9004, 0x9292, 0x9012};
constexpr std::uint16_t kWanted[] = {kOriginal.date,  kOriginal.subseconds,  kOriginal.offset,
                                     kDigitized.date, kDigitized.subseconds, kDigitized.offset};

class FoundTags {
 public:
  explicit FoundTags(const Exiv2::ExifData& data) {
    // The IFD of "Exif.Photo", asked once: the key's group is its IFD.
    static const int kPhotoIfd = Exiv2::ExifKey(kOriginal.date, "Photo").ifdId();
    for (const Exiv2::Exifdatum& datum : data) {
      if (datum.ifdId() != kPhotoIfd) continue;
      for (std::size_t k = 0; k < std::size(kWanted); ++k) {
        if (datum.tag() == kWanted[k] && found_[k] == nullptr) found_[k] = &datum;
      }
    }
  }
  std::string Text(std::uint16_t tag) const {
    for (std::size_t k = 0; k < std::size(kWanted); ++k) {
      if (kWanted[k] == tag) return found_[k] == nullptr ? std::string() : found_[k]->toString();
    }
    return {};
  }

 private:
  const Exiv2::Exifdatum* found_[std::size(kWanted)] = {};
};

PhotoDate FromExifTags(const FoundTags& found, const DateTags& tags) {
  const std::string text = found.Text(tags.date);
  if (text.empty()) return {};
  return ParsePhotoDate(text, found.Text(tags.subseconds), found.Text(tags.offset),
                        DateSource::kExif);
}

// What exiv2 throws is a damaged file's; running out of memory is not.
template <typename Decode>
PhotoDate Guarded(Decode decode) {
  try {
    return decode();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return {};
  }
}

std::uint32_t SegmentLength(std::string_view head, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(head[at]) << 8 |
                                    static_cast<unsigned char>(head[at + 1]));
}

}  // namespace

void PrepareExifDecoder() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(LockXmp, nullptr);
  });
}

PhotoDate DateFromTiff(std::string_view tiff) {
  return Guarded([tiff] {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(tiff.data()),
                              static_cast<std::uint32_t>(tiff.size()));
    const FoundTags found(data);
    const PhotoDate original = FromExifTags(found, kOriginal);
    if (original.known()) return original;
    return FromExifTags(found, kDigitized);
  });
}

PhotoDate DateFromXmp(std::string_view packet) {
  return Guarded([packet] {
    Exiv2::XmpData data;
    if (Exiv2::XmpParser::decode(data, std::string(packet)) != 0) return PhotoDate{};
    for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated"}) {
      const auto found = data.findKey(Exiv2::XmpKey(key));
      if (found == data.end()) continue;
      const PhotoDate date = ParsePhotoDate(found->toString(), {}, {}, DateSource::kXmp);
      if (date.known()) return date;
    }
    return PhotoDate{};
  });
}

PhotoDate DateFromJpeg(std::string_view head) {
  constexpr std::string_view kExif("Exif\0\0", 6);
  constexpr std::string_view kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
  std::string_view xmp;
  // Marker by marker up to the image data: each segment says its length.
  std::size_t at = 2;
  while (at + 4 <= head.size() && head[at] == '\xFF') {
    const auto marker = static_cast<unsigned char>(head[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
    const std::uint32_t length = SegmentLength(head, at + 2);
    if (length < 2 || at + 2 + length > head.size()) break;
    const std::string_view segment = head.substr(at + 4, length - 2);
    if (marker == 0xE1 && segment.substr(0, kExif.size()) == kExif) {
      const PhotoDate date = DateFromTiff(segment.substr(kExif.size()));
      if (date.known()) return date;
    } else if (marker == 0xE1 && segment.substr(0, kXmp.size()) == kXmp && xmp.empty()) {
      xmp = segment.substr(kXmp.size());
    }
    at += 2 + length;
  }
  return xmp.empty() ? PhotoDate{} : DateFromXmp(xmp);
}

}  // namespace tramsel::internal
