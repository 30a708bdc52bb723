// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on POSIX: names, directories, renames, times and the own
// executable.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // renameat2
#endif

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "internal/dos_date_time.h"
#include "internal/parallel_for.h"
#include "internal/platform.h"
#include "internal/tuning.h"

namespace tramsel::internal {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

struct DirectoryCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool SameFile(const char* a, const char* b) {
  struct stat first {};
  struct stat second {};
  return lstat(a, &first) == 0 && lstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Letter case aside, the same name: on a directory that ignores case the
// "existing target" is then the file itself.
bool SameNameIgnoringCase(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  }
  return true;
}

RenameResult Failure(Refusal refusal, std::error_code code) { return {refusal, code}; }

RenameResult FromErrno(int error) {
  const std::error_code code(error, std::generic_category());
  switch (error) {
    case EEXIST:
    case ENOTEMPTY:
      return Failure(Refusal::kTargetExists, code);
    case ENOENT:
      return Failure(Refusal::kSourceMissing, code);
    default:
      return Failure(Refusal::kOther, code);
  }
}

// Whether the current directory holds an entry spelt exactly `name`. A
// directory that ignores letter case finds "A" for "a" on lookup, but lists
// only the spelling it stores.
bool ListsExactly(const std::string& name) {
  std::unique_ptr<DIR, DirectoryCloser> dir(opendir("."));
  if (!dir) return true;  // cannot tell: count it as taken
  while (const dirent* entry = readdir(dir.get())) {
    if (name == entry->d_name) return true;
  }
  return false;
}

// For a target that seems to exist: a case-only change of the same file is
// made with a plain rename, which then only changes the spelling. Two hard
// links of one file ("a" and "A" side by side) are two names, though: a
// plain rename would succeed and leave both, so the target counts as taken.
RenameResult RenameOntoExisting(const char* from, const char* to) {
  if (SameNameIgnoringCase(FromUtf8(from), FromUtf8(to)) && SameFile(from, to) &&
      !ListsExactly(to)) {
    if (renameat(AT_FDCWD, from, AT_FDCWD, to) == 0) return {};
    return FromErrno(errno);
  }
  return FromErrno(EEXIST);
}

// Where the file system has no RENAME_NOREPLACE: a hard link never replaces
// either, and unlinking the old name completes the move.
RenameResult RenameByLink(const char* from, const char* to) {
  if (linkat(AT_FDCWD, from, AT_FDCWD, to, 0) == 0) {
    if (unlinkat(AT_FDCWD, from, 0) == 0) return {};
    const int error = errno;
    unlinkat(AT_FDCWD, to, 0);  // undo: the file keeps its old name
    return FromErrno(error);
  }
  const int error = errno;
  if (error == EEXIST) return RenameOntoExisting(from, to);
  if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS) {
    return FromErrno(error);
  }
  // No hard links either (FAT, some network shares): check, then rename.
  // Another process could create the target between the two calls; no call
  // closes that race on such a file system.
  struct stat target {};
  if (fstatat(AT_FDCWD, to, &target, AT_SYMLINK_NOFOLLOW) == 0) {
    return RenameOntoExisting(from, to);
  }
  if (renameat(AT_FDCWD, from, AT_FDCWD, to) == 0) return {};
  return FromErrno(errno);
}

// What of a file's own can make the disk refuse its rename in a directory
// that may be changed.
struct FileRules {
  bool attributes = false;  // immutable or append-only
  bool owners = false;      // a sticky directory of another user
  uid_t user = 0;           // the owner that passes the sticky bit
};

constexpr std::uint64_t kUnchangeable = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;

// The kernel asks the sticky bit first, the attributes after; both give
// EPERM, and the attributes are the reason that no owner can pass by.
RenameResult FileRefusal(const struct statx& file, const FileRules& rules) {
  const std::error_code not_permitted = std::make_error_code(std::errc::operation_not_permitted);
  if (rules.attributes && (file.stx_attributes & file.stx_attributes_mask & kUnchangeable) != 0) {
    return Failure(Refusal::kOther, not_permitted);
  }
  if (rules.owners && (file.stx_mask & STATX_UID) != 0 && file.stx_uid != rules.user) {
    return Failure(Refusal::kStickyDirectory, not_permitted);
  }
  return {};
}

// A sticky directory lets its owner and the owners of its files rename them.
bool StickyForOthers(const struct statx& directory, uid_t user) {
  return (directory.stx_mask & (STATX_MODE | STATX_UID)) == (STATX_MODE | STATX_UID) &&
         (directory.stx_mode & S_ISVTX) != 0 && directory.stx_uid != user;
}

// EPERM alone does not say why: asked only after a refusal, so that a rename
// costs nothing more.
RenameResult WhyNotPermitted(const char* from, RenameResult refused) {
  constexpr unsigned kModeAndOwner = STATX_MODE | STATX_UID;
  struct statx directory {};
  struct statx file {};
  if (statx(AT_FDCWD, ".", AT_STATX_DONT_SYNC, kModeAndOwner, &directory) != 0 ||
      statx(AT_FDCWD, from, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, kModeAndOwner, &file) != 0) {
    return refused;
  }
  FileRules rules;
  rules.attributes = true;
  rules.user = geteuid();
  rules.owners = StickyForOthers(directory, rules.user);
  const RenameResult reason = FileRefusal(file, rules);
  return reason.ok() ? refused : reason;
}

RenameResult TryRenamePaths(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return {};
  const int error = errno;
  if (error == EEXIST) return RenameOntoExisting(from, to);
  // The flag is not supported by this file system (or kernel).
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) return RenameByLink(from, to);
  return FromErrno(error);
}

RenameResult RenamePaths(const char* from, const char* to) {
  const RenameResult result = TryRenamePaths(from, to);
  if (result.refusal == Refusal::kOther &&
      result.system_error == std::errc::operation_not_permitted) {
    return WhyNotPermitted(from, result);
  }
  return result;
}

// Whether this process may rename other users' files in a sticky directory
// (CAP_FOWNER, which root usually has).
bool PassesStickyDirectories() {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return geteuid() == 0;
  return (data[CAP_FOWNER / 32].effective & (1U << (CAP_FOWNER % 32))) != 0;
}

// A name with its terminating NUL for a system call; names of a directory
// entry's length need no allocation.
class PathArgument {
 public:
  explicit PathArgument(std::string_view name) {
    if (name.size() < sizeof small_) {
      name.copy(small_, name.size());
      small_[name.size()] = '\0';
      path_ = small_;
    } else {
      large_.assign(name);
      path_ = large_.c_str();
    }
  }
  const char* c_str() const { return path_; }

 private:
  char small_[512];
  std::string large_;
  const char* path_;
};

}  // namespace

bool IsAcceptableNewName(const Text& name) {
  if (name.empty() || name == U"." || name == U"..") return false;
  return name.find(U'/') == Text::npos && name.find(U'\0') == Text::npos;
}

bool IsAcceptableNewName(NativeView name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Two scans for one byte each: find_first_of searches the set per byte.
  return name.find('/') == NativeView::npos && name.find('\0') == NativeView::npos;
}

RenameResult RefusalOfNewName(NativeView name) {
  if (IsAcceptableNewName(name)) return {};
  return {Refusal::kUnacceptableName, std::make_error_code(std::errc::invalid_argument)};
}

bool IsCaseStepName(NativeView name) {
  (void)name;  // every rename here is one step
  return false;
}

bool TakesCaseSteps() { return false; }

Text NameKey(const Text& name) { return name; }

void NameKeyBytes(const Text& name, std::string& key) { ToNative(name, key); }

void NameKeyBytes(NativeView name, std::string& key) { key.assign(name); }

std::string_view NameKeyView(NativeView name, std::string& scratch) {
  (void)scratch;
  return name;
}

bool NameKeyIsTheName() { return true; }

bool FitsDirectoryEntry(const Text& name) { return ToUtf8(name).size() <= kLongestName; }

Text FileNamePart(const Text& path) {
  const std::size_t slash = path.rfind(U'/');
  return slash == Text::npos ? path : path.substr(slash + 1);
}

std::error_code CurrentDirectory(Text& directory) {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return LastError();
    buffer.resize(buffer.size() * 2);
  }
  directory = FromUtf8(buffer.c_str());
  return {};
}

std::error_code ChangeDirectory(const Text& directory) {
  if (chdir(ToUtf8(directory).c_str()) != 0) return LastError();
  return {};
}

std::error_code AbsolutePath(const Text& path, Text& absolute) {
  if (!path.empty() && path.front() == U'/') {
    absolute = path;
    return {};
  }
  Text current;
  if (const std::error_code error = CurrentDirectory(current)) return error;
  if (path.empty() || path == U".") {
    absolute = current;
  } else {
    absolute = current + (current.back() == U'/' ? U"" : U"/") + path;
  }
  return {};
}

std::error_code ListCurrentDirectory(DirectoryListing& listing) {
  std::unique_ptr<DIR, DirectoryCloser> dir(opendir("."));
  if (!dir) return LastError();
  const int fd = dirfd(dir.get());
  NativeNames::Builder names;
  std::vector<bool> is_directories;
  std::vector<FileIdentity> identities;
  // d_ino comes with the read for free; the device is the directory's.
  // Where d_ino is not the number that stat gives (some overlay file
  // systems), each item is asked instead: the identity must be what an
  // undo will find.
  struct stat directory {};
  if (fstat(fd, &directory) != 0) return LastError();
  const auto device = static_cast<std::uint64_t>(directory.st_dev);
  // A directory's size is a fair guess of its items: 20 bytes an item on
  // tmpfs, 40 or more on ext4. Room made from it spares the copies and the
  // page faults of growing, and room never written costs no memory.
  constexpr off_t kLargestGuess = off_t{1} << 30;
  if (directory.st_size > 0 && directory.st_size <= kLargestGuess) {
    const auto items = static_cast<std::size_t>(directory.st_size) / kLeastBytesPerItem;
    names.Reserve(items, static_cast<std::size_t>(directory.st_size) * 2);
    is_directories.reserve(items);
    identities.reserve(items);
    if (listing.order_maker != nullptr) listing.order_maker->Expect(items);
  }
  enum class Numbers { kUnchecked, kFromRead, kFromStat } numbers = Numbers::kUnchecked;
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    bool is_directory = entry->d_type == DT_DIR;
    // A link counts by what it points to; a broken link is no directory.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat target {};
      is_directory = fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    FileIdentity identity{device, static_cast<std::uint64_t>(entry->d_ino)};
    if (numbers != Numbers::kFromRead) {
      struct stat item {};
      if (fstatat(fd, name, &item, AT_SYMLINK_NOFOLLOW) == 0) {
        const FileIdentity stated{static_cast<std::uint64_t>(item.st_dev),
                                  static_cast<std::uint64_t>(item.st_ino)};
        if (numbers == Numbers::kUnchecked) {
          numbers = stated == identity ? Numbers::kFromRead : Numbers::kFromStat;
        }
        identity = stated;
      }
    }
    names.Append(name);
    if (listing.order_maker != nullptr) listing.order_maker->Add(name);
    is_directories.push_back(is_directory);
    identities.push_back(identity);
    errno = 0;
  }
  if (errno != 0) return LastError();
  listing.names = names.Build();
  listing.is_directory = std::move(is_directories);
  listing.identities = std::move(identities);
  return {};
}

RenameResult RenameNoReplace(const Text& old_name, const Text& new_name) {
  if (!IsAcceptableNewName(new_name)) {
    return Failure(Refusal::kUnacceptableName, std::make_error_code(std::errc::invalid_argument));
  }
  if (old_name == new_name) return {};
  return RenamePaths(ToUtf8(old_name).c_str(), ToUtf8(new_name).c_str());
}

struct FileRefusals::State {
  int directory = -1;
  FileRules rules;
  ~State() {
    if (directory >= 0) close(directory);
  }
};

DirectoryWriteProblems CurrentDirectoryWriteProblems() {
  DirectoryWriteProblems problems;
  struct statvfs file_system {};
  // Also a read-only bind mount of a writable file system.
  if (statvfs(".", &file_system) == 0 && (file_system.f_flag & ST_RDONLY) != 0) {
    problems.read_only = std::make_error_code(std::errc::read_only_file_system);
  }
  // The check the kernel makes before a rename: write and search the
  // directory, as the effective user; an immutable directory gives EPERM.
  if (faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) != 0 && errno != EROFS) {
    problems.not_writable = LastError();
  }
  struct statx directory {};
  if (problems.not_writable ||
      statx(AT_FDCWD, ".", AT_STATX_DONT_SYNC, STATX_MODE | STATX_UID, &directory) != 0) {
    return problems;
  }
  if ((directory.stx_attributes & kUnchangeable) != 0) {
    problems.not_writable = std::make_error_code(std::errc::operation_not_permitted);
    return problems;
  }
  if (problems.read_only) return problems;
  // Files are asked only for what can refuse them here: the attributes
  // where the file system has them, the owners where the sticky bit counts.
  FileRules rules;
  rules.attributes = (directory.stx_attributes_mask & kUnchangeable) != 0;
  rules.user = geteuid();
  rules.owners = StickyForOthers(directory, rules.user) && !PassesStickyDirectories();
  if (!rules.attributes && !rules.owners) return problems;
  auto state = std::make_unique<FileRefusals::State>();
  state->directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (state->directory < 0) return problems;
  state->rules = rules;
  problems.files = std::make_unique<FileRefusals>(std::move(state));
  return problems;
}

FileRefusals::FileRefusals(std::unique_ptr<State> state) : state_(std::move(state)) {}

FileRefusals::~FileRefusals() = default;

std::vector<std::pair<std::uint32_t, RenameResult>> FileRefusals::Find(
    const NativeNames& names, std::size_t per_thread) const {
  using Refused = std::vector<std::pair<std::uint32_t, RenameResult>>;
  const unsigned mask = state_->rules.owners ? STATX_UID : 0;
  const std::size_t count = names.size();
  const std::size_t shares = SharesFor(count, per_thread);
  const std::size_t share = (count + shares - 1) / shares;
  std::vector<Refused> found(shares);
  ParallelFor(shares, [&](std::size_t part) {
    const std::size_t end = std::min(count, (part + 1) * share);
    for (std::size_t i = part * share; i < end; ++i) {
      struct statx file {};
      // A file that cannot be asked is left to the rename, which says why.
      if (statx(state_->directory, PathArgument(names.Native(i)).c_str(),
                AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, mask, &file) != 0) {
        continue;
      }
      if (const RenameResult reason = FileRefusal(file, state_->rules); !reason.ok()) {
        found[part].emplace_back(static_cast<std::uint32_t>(i), reason);
      }
    }
  });
  Refused all;
  for (Refused& part : found) all.insert(all.end(), part.begin(), part.end());
  return all;
}

RenameResult RenameNoReplace(NativeView old_name, NativeView new_name) {
  if (!IsAcceptableNewName(new_name)) {
    return Failure(Refusal::kUnacceptableName, std::make_error_code(std::errc::invalid_argument));
  }
  if (old_name == new_name) return {};
  return RenamePaths(PathArgument(old_name).c_str(), PathArgument(new_name).c_str());
}

std::int32_t LastWriteDosDateTime(const Text& name) { return LastWriteDosDateTime(ToUtf8(name)); }

std::int32_t LastWriteDosDateTime(NativeView name) {
  struct stat status {};
  if (stat(PathArgument(name).c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return -1;
  struct tm local {};
  if (localtime_r(&status.st_mtime, &local) == nullptr) return -1;
  return PackDosDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec});
}

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

std::error_code ReadOnlyFile::Open(NativeView name) {
  // O_NONBLOCK: a FIFO's open would wait for a writer.
  const int descriptor =
      open(PathArgument(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return LastError();
  handle_ = descriptor;
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return LastError();
  if (!S_ISREG(status.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  size_ = static_cast<std::uint64_t>(status.st_size);
  last_write_seconds_ = status.st_mtim.tv_sec;
  last_write_nanoseconds_ = static_cast<std::uint32_t>(status.st_mtim.tv_nsec);
  return {};
}

std::error_code ReadOnlyFile::ReadAt(std::uint64_t offset, std::size_t count,
                                     std::string& out) const {
  out.resize(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(static_cast<int>(handle_), out.data() + done, count - done,
                              static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out.resize(done);
      return LastError();
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  out.resize(done);
  return {};
}

bool LocalToUniversal(int year, int month, int day, int hour, int minute, int second,
                      std::int64_t& seconds) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // the rules of that date say
  const time_t universal = mktime(&local);
  // -1 is also 1969-12-31 23:59:59 UTC; a photo of then is not to be had.
  if (universal == static_cast<time_t>(-1)) return false;
  seconds = universal;
  return true;
}

Text OwnExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size())
      return FromUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tramsel::internal
