// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_bmff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "internal/photo_time.h"
#include "internal/tuning.h"

namespace tramsel::internal {

namespace {

constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// Boxes looked at in one box, or at the top: a file of millions of tiny
// boxes is no photo, and each costs a read.
constexpr int kMostBoxes = 4096;

// `width` bytes big-endian at `at`; false when they are not all there.
bool Get(std::string_view bytes, std::size_t at, std::size_t width, std::uint64_t& value) {
  if (at > bytes.size() || width > bytes.size() - at || width > 8) return false;
  value = 0;
  for (std::size_t k = 0; k < width; ++k) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  }
  return true;
}

struct Box {
  std::uint32_t type = 0;
  std::uint64_t content = 0;  // where the content begins
  std::uint64_t end = 0;
};

// The box whose header is at `at`, ending at `limit` at the latest: a box
// that claims more is cut there, as a file cut short leaves it.
bool BoxAt(const ByteSource& source, std::uint64_t at, std::uint64_t limit, Box& box) {
  std::string header;
  if (at >= limit || !source.Read(at, 16, header)) return false;
  std::uint64_t size = 0;
  std::uint64_t type = 0;
  if (!Get(header, 0, 4, size) || !Get(header, 4, 4, type)) return false;
  box.type = static_cast<std::uint32_t>(type);
  box.content = at + 8;
  if (size == 1) {
    if (!Get(header, 8, 8, size)) return false;
    box.content = at + 16;
  } else if (size == 0) {
    size = limit - at;  // to the end
  }
  if (size < box.content - at) return false;
  box.end = at + std::min(size, limit - at);
  return box.content <= box.end;
}

// The content of a box, if it is small enough to hold.
bool Content(const ByteSource& source, const Box& box, std::string& out) {
  const std::uint64_t size = box.end - box.content;
  if (size > kMostPhotoPieceBytes) return false;
  if (size == 0) {
    out.clear();
    return true;
  }
  return source.Read(box.content, static_cast<std::size_t>(size), out) && out.size() == size;
}

// Each child of the bytes from `at` on, until `visit` returns false.
template <typename Visit>
void ForEachChild(std::string_view bytes, std::size_t at, Visit visit) {
  const MemoryBytes source(bytes);
  Box box;
  for (int k = 0; k < kMostBoxes && BoxAt(source, at, bytes.size(), box); ++k) {
    const std::string_view content = bytes.substr(box.content, box.end - box.content);
    if (!visit(box.type, content)) return;
    at = box.end;
  }
}

// --- The EXIF item of a HEIC or AVIF ----------------------------------------

// The item ID of the first item of type "Exif" in iinf; 0 when none.
std::uint64_t ExifItem(std::string_view iinf) {
  std::uint64_t version = 0;
  if (!Get(iinf, 0, 1, version)) return 0;
  std::uint64_t exif = 0;
  ForEachChild(iinf, version == 0 ? 6 : 8, [&](std::uint32_t type, std::string_view infe) {
    std::uint64_t infe_version = 0;
    if (type != FourCc("infe") || !Get(infe, 0, 1, infe_version) || infe_version < 2) return true;
    const std::size_t id_width = infe_version == 2 ? 2 : 4;
    std::uint64_t id = 0;
    std::uint64_t item_type = 0;
    if (Get(infe, 4, id_width, id) && Get(infe, 4 + id_width + 2, 4, item_type) &&
        item_type == FourCc("Exif")) {
      exif = id;
      return false;
    }
    return true;
  });
  return exif;
}

struct Extent {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct ItemLocation {
  std::uint64_t construction_method = 0;  // 0: in the file, 1: in idat
  std::vector<Extent> extents;            // base_offset added
};

// Reads the fields of iloc in their order, each of a width it names.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
  bool Read(std::size_t width, std::uint64_t& value) {
    if (width == 0) {
      value = 0;
      return true;
    }
    if (!Get(bytes_, at_, width, value)) return false;
    at_ += width;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool ValidWidth(std::uint64_t width) { return width == 0 || width == 4 || width == 8; }

bool LocateItem(std::string_view iloc, std::uint64_t item, ItemLocation& location) {
  FieldReader in(iloc);
  std::uint64_t version = 0, flags = 0, sizes = 0, more_sizes = 0, count = 0;
  if (!in.Read(1, version) || !in.Read(3, flags) || !in.Read(1, sizes) || !in.Read(1, more_sizes) ||
      version > 2 || !in.Read(version < 2 ? 2 : 4, count)) {
    return false;
  }
  const std::uint64_t offset_size = sizes >> 4, length_size = sizes & 15;
  const std::uint64_t base_offset_size = more_sizes >> 4;
  const std::uint64_t index_size = version == 0 ? 0 : more_sizes & 15;
  if (!ValidWidth(offset_size) || !ValidWidth(length_size) || !ValidWidth(base_offset_size) ||
      !ValidWidth(index_size)) {
    return false;
  }
  for (std::uint64_t k = 0; k < count; ++k) {
    std::uint64_t id = 0, method = 0, reference = 0, base = 0, extents = 0;
    if (!in.Read(version < 2 ? 2 : 4, id)) return false;
    if (version > 0 && !in.Read(2, method)) return false;
    if (!in.Read(2, reference) || !in.Read(base_offset_size, base) || !in.Read(2, extents)) {
      return false;
    }
    ItemLocation found{method & 15, {}};
    for (std::uint64_t e = 0; e < extents; ++e) {
      std::uint64_t index = 0, offset = 0, length = 0;
      if (!in.Read(index_size, index) || !in.Read(offset_size, offset) ||
          !in.Read(length_size, length)) {
        return false;
      }
      found.extents.push_back({base + offset, length});
    }
    if (id == item) {
      location = std::move(found);
      return reference == 0;  // another file's data is not read
    }
  }
  return false;
}

// The item's bytes from its extents, `source` the file or the idat box.
bool ItemBytes(const ByteSource& source, const ItemLocation& location, std::string& out) {
  out.clear();
  std::string piece;
  for (const Extent& extent : location.extents) {
    if (extent.offset >= source.Size()) return false;
    // A length of 0 runs to the end.
    const std::uint64_t length =
        extent.length != 0 ? extent.length : source.Size() - std::min(extent.offset, source.Size());
    if (length > kMostPhotoPieceBytes - out.size()) return false;
    if (!source.Read(extent.offset, static_cast<std::size_t>(length), piece) ||
        piece.size() != length) {
      return false;
    }
    out += piece;
  }
  return !out.empty();
}

void ReadItems(const ByteSource& file, const Box& meta, BmffFindings& found) {
  std::string content;
  if (!Content(file, meta, content)) return;
  std::string_view iinf, iloc, idat;
  ForEachChild(content, 4, [&](std::uint32_t type, std::string_view child) {
    if (type == FourCc("iinf")) iinf = child;
    if (type == FourCc("iloc")) iloc = child;
    if (type == FourCc("idat")) idat = child;
    return true;
  });
  const std::uint64_t item = ExifItem(iinf);
  ItemLocation location;
  if (item == 0 || !LocateItem(iloc, item, location) || location.construction_method > 1) return;
  std::string exif;
  const MemoryBytes in_idat(idat);
  if (!ItemBytes(location.construction_method == 0 ? file : in_idat, location, exif)) return;
  // The item begins with the offset of the TIFF header after these 4 bytes.
  std::uint64_t tiff = 0;
  if (!Get(exif, 0, 4, tiff) || tiff > exif.size() - 4) return;
  found.exif = exif.substr(4 + static_cast<std::size_t>(tiff));
}

// --- The creation date of an MP4 or MOV --------------------------------------

PhotoDate MovieHeaderDate(std::string_view mvhd) {
  std::uint64_t version = 0;
  std::uint64_t created = 0;
  if (!Get(mvhd, 0, 1, version) || !Get(mvhd, 4, version == 1 ? 8 : 4, created)) return {};
  return FromMovieSeconds(created);
}

// The value of com.apple.quicktime.creationdate in a meta box's keys and
// ilst.
PhotoDate KeysDate(std::string_view meta) {
  // QuickTime's meta has no version and flags, ISO's has; its first child
  // (hdlr) says which.
  if (meta.size() < 8) return {};
  const std::size_t first = meta.substr(4, 4) == "hdlr" ? 0 : 4;
  std::uint64_t wanted = 0;
  PhotoDate date;
  ForEachChild(meta, first, [&](std::uint32_t type, std::string_view child) {
    if (type == FourCc("keys")) {
      std::size_t at = 8;
      std::uint64_t count = 0, size = 0;
      Get(child, 4, 4, count);
      for (std::uint64_t k = 1; k <= count && Get(child, at, 4, size) && size >= 8; ++k) {
        if (at + 8 > child.size() || size - 8 > child.size() - (at + 8)) break;
        if (child.substr(at + 8, size - 8) == "com.apple.quicktime.creationdate") wanted = k;
        at += size;
      }
    } else if (type == FourCc("ilst") && wanted != 0) {
      ForEachChild(child, 0, [&](std::uint32_t index, std::string_view item) {
        if (index != wanted) return true;
        ForEachChild(item, 0, [&](std::uint32_t data_type, std::string_view data) {
          if (data_type != FourCc("data") || data.size() < 8) return true;
          date = ParsePhotoDate(data.substr(8), {}, {}, DateSource::kVideo);
          return false;
        });
        return false;
      });
    }
    return true;
  });
  return date;
}

void ReadMovie(const ByteSource& file, const Box& moov, BmffFindings& found) {
  PhotoDate header;
  PhotoDate keys;
  std::uint64_t at = moov.content;
  Box box;
  std::string content;
  for (int k = 0; k < kMostBoxes && BoxAt(file, at, moov.end, box); ++k, at = box.end) {
    if (box.type == FourCc("mvhd") && Content(file, box, content)) {
      header = MovieHeaderDate(content);
    } else if (box.type == FourCc("meta") && Content(file, box, content)) {
      keys = KeysDate(content);
    }
  }
  found.video = keys.known() ? keys : header;
}

}  // namespace

bool LooksLikeBmff(std::string_view head) {
  if (head.size() < 8) return false;
  const std::string_view type = head.substr(4, 4);
  // An old QuickTime file may begin with any of its top-level atoms.
  return type == "ftyp" || type == "moov" || type == "mdat" || type == "wide" || type == "free" ||
         type == "skip" || type == "pnot";
}

BmffFindings ReadBmff(const ByteSource& file) {
  BmffFindings found;
  std::uint64_t at = 0;
  Box box;
  for (int k = 0; k < kMostBoxes && BoxAt(file, at, file.Size(), box); ++k, at = box.end) {
    if (box.type == FourCc("meta") && found.exif.empty()) ReadItems(file, box, found);
    if (box.type == FourCc("moov")) ReadMovie(file, box, found);
  }
  return found;
}

}  // namespace tramsel::internal
