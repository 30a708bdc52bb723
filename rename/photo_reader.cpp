// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_reader.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "internal/parallel_for.h"
#include "internal/photo_bmff.h"
#include "internal/platform.h"
#include "internal/tuning.h"
#if TRAMSEL_PHOTO_EXIF
#include "internal/photo_exif.h"
#endif
#if TRAMSEL_PHOTO_TAKEOUT
#include "internal/photo_takeout.h"
#endif

namespace tramsel::internal {

namespace {

struct KindOfExtension {
  std::string_view extension;  // lower case, without the dot
  FileKind kind;
};

constexpr KindOfExtension kKinds[] = {
    {"3fr", FileKind::kRaw},
    {"arw", FileKind::kRaw},
    {"cr2", FileKind::kRaw},
    {"cr3", FileKind::kRaw},
    {"crw", FileKind::kRaw},
    {"dng", FileKind::kRaw},
    {"erf", FileKind::kRaw},
    {"iiq", FileKind::kRaw},
    {"kdc", FileKind::kRaw},
    {"mos", FileKind::kRaw},
    {"mrw", FileKind::kRaw},
    {"nef", FileKind::kRaw},
    {"nrw", FileKind::kRaw},
    {"orf", FileKind::kRaw},
    {"pef", FileKind::kRaw},
    {"raf", FileKind::kRaw},
    {"raw", FileKind::kRaw},
    {"rw2", FileKind::kRaw},
    {"rwl", FileKind::kRaw},
    {"sr2", FileKind::kRaw},
    {"srf", FileKind::kRaw},
    {"srw", FileKind::kRaw},
    {"x3f", FileKind::kRaw},
    {"avif", FileKind::kHeif},
    {"heic", FileKind::kHeif},
    {"heif", FileKind::kHeif},
    {"hif", FileKind::kHeif},
    {"jpe", FileKind::kJpeg},
    {"jpeg", FileKind::kJpeg},
    {"jpg", FileKind::kJpeg},
    {"3gp", FileKind::kVideo},
    {"avi", FileKind::kVideo},
    {"m2ts", FileKind::kVideo},
    {"m4v", FileKind::kVideo},
    {"mov", FileKind::kVideo},
    {"mp4", FileKind::kVideo},
    {"mts", FileKind::kVideo},
    {"xmp", FileKind::kXmpSidecar},
    {"json", FileKind::kTakeoutSidecar},
    {"aae", FileKind::kSidecar},
    {"dop", FileKind::kSidecar},
    {"pp3", FileKind::kSidecar},
    {"thm", FileKind::kSidecar},
};

PhotoDate FromImage(const ByteSource& file, std::string_view head) {
#if TRAMSEL_PHOTO_EXIF
  if (head.substr(0, 3) == "\xFF\xD8\xFF") return DateFromJpeg(head);
  // TIFF and the RAWs built on it.
  if (head.substr(0, 4) == std::string_view("II*\0", 4) ||
      head.substr(0, 4) == std::string_view("MM\0*", 4)) {
    return DateFromTiff(head);
  }
#endif
  if (!LooksLikeBmff(head)) return {};
  const BmffFindings found = ReadBmff(file);
#if TRAMSEL_PHOTO_EXIF
  if (!found.exif.empty()) {
    const PhotoDate date = DateFromTiff(found.exif);
    if (date.known()) return date;
  }
#endif
  return found.video;
}

// A sidecar is read whole, up to what no sidecar reaches.
PhotoDate FromSidecar(const ByteSource& file, std::string_view head, FileKind kind) {
  std::string whole;
  std::string_view bytes = head;
  if (file.Size() > head.size()) {
    if (!file.Read(0, kMostPhotoPieceBytes, whole)) return {};
    bytes = whole;
  }
#if TRAMSEL_PHOTO_EXIF
  if (kind == FileKind::kXmpSidecar) return DateFromXmp(bytes);
#endif
#if TRAMSEL_PHOTO_TAKEOUT
  if (kind == FileKind::kTakeoutSidecar) return DateFromTakeout(bytes);
#endif
  (void)bytes;
  (void)kind;
  return {};
}

}  // namespace

FileKind KindOfName(NativeView name) {
  const std::size_t dot = name.rfind(NativeChar('.'));
  if (dot == NativeView::npos || dot == 0 || name.size() - dot > 5) return FileKind::kOther;
  std::string extension;
  for (std::size_t k = dot + 1; k < name.size(); ++k) {
    const auto c = static_cast<std::make_unsigned_t<NativeChar>>(name[k]);
    if (c >= 0x80) return FileKind::kOther;
    extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  for (const KindOfExtension& known : kKinds) {
    if (known.extension == extension) return known.kind;
  }
  return FileKind::kOther;
}

PhotoDate TakenDateOf(const ByteSource& file, std::string_view head, FileKind kind) {
  if (kind == FileKind::kSidecar) return {};
  if (IsSidecar(kind)) return FromSidecar(file, head, kind);
  return FromImage(file, head);
}

FileDates ReadFileDates(NativeView name) {
  FileHead head;
  if (head.Open(name)) return {};
  FileDates dates;
  dates.written = {head.File().LastWriteSeconds(), head.File().LastWriteNanoseconds(),
                   DateSource::kFile};
  dates.taken = TakenDateOf(head, head.Head(), KindOfName(name));
  return dates;
}

void ReadFileDates(const NativeNames& names, const std::vector<std::uint32_t>& which,
                   std::vector<FileDates>& dates) {
#if TRAMSEL_PHOTO_EXIF
  PrepareExifDecoder();
#endif
  dates.assign(which.size(), {});
  ParallelForRanges(which.size(), kPhotosPerThread, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) dates[k] = ReadFileDates(names.Native(which[k]));
  });
}

}  // namespace tramsel::internal
