// SPDX-License-Identifier: GPL-3.0-or-later
// The photo mode of the rename by date against the plain one, on the same
// kind of folder; bench/photos times it from outside.
//
//   photo_bench make TEMPLATE DIR N   N copies of a JPEG whose EXIF holds
//                                     "2021:01:10 12:00:00", each given its
//                                     own date, in an order unlike the names'
//   photo_bench run DIR plain|photos  the rename by date of every file of DIR
//   photo_bench read FILE             the bytes read to date one file
//
// Exit status 1 when a rename failed or a date was not found.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "internal/photo_reader.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/rename_by_date.h"

namespace {

int Make(const char* template_path, const std::filesystem::path& directory, long count) {
  std::ifstream in(template_path, std::ios::binary);
  const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
  const std::size_t at = jpeg.find("2021:01:10 12:00:00");
  if (at == std::string::npos) return 1;
  std::filesystem::create_directories(directory);
  for (long i = 0; i < count; ++i) {
    // A step of 7919 minutes through 10^6: dates in an order unlike the names'.
    const long minute = (i * 7919) % 1000000;
    char date[32];
    std::snprintf(date, sizeof date, "%04ld:%02ld:%02ld %02ld:%02ld:00", 2000 + minute / 50000,
                  1 + minute / 4000 % 12, 1 + minute / 140 % 28, minute / 60 % 24, minute % 60);
    std::string copy = jpeg;
    copy.replace(at, 19, date);
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06ld.JPG", i);
    std::ofstream(directory / name, std::ios::binary) << copy;
  }
  return 0;
}

int Run(const char* directory, bool photos) {
  std::filesystem::current_path(directory);
  tramsel::FileList list;
  if (list.Create() != tramsel::ReadResult::kRead) return 2;
  tramsel::DiskFileSystem disk;
  const tramsel::PhotoMode mode{photos, &list.OtherNames()};
  const tramsel::RenameByDateResult result =
      tramsel::RunRenameByDate(list.Entries(), tramsel::AsciiText("Name"),
                               tramsel::AsciiText("photo_bench"), disk, tramsel::PassHooks{}, mode);
  return result.failed == 0 ? 0 : 1;
}

// What the process has read so far, as the kernel counts it.
long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

int Read(const char* file) {
  const long before = BytesRead();
  const tramsel::FileDates dates = tramsel::internal::ReadFileDates(file);
  const long after = BytesRead();
  std::printf("%ld bytes read of %ju\n", after - before,
              static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  return dates.taken.known() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "make") == 0)
    return Make(argv[2], argv[3], std::atol(argv[4]));
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) {
    return Run(argv[2], std::strcmp(argv[3], "photos") == 0);
  }
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
  std::fprintf(stderr,
               "usage: photo_bench make TEMPLATE DIR N | run DIR plain|photos | read FILE\n");
  return 2;
}
