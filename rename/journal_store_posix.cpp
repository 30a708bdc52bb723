// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's files on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "internal/journal_store.h"

namespace tramsel::internal {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// What makes a journal the user's own: a regular file of the user's that
// nobody else can write.
JournalFileCheck CheckOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return JournalFileCheck::kNotRegular;
  if (status.st_uid != geteuid() || (status.st_mode & 022) != 0) return JournalFileCheck::kForeign;
  return JournalFileCheck::kOwn;
}

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

struct ClosedAtEnd {
  int fd;
  ~ClosedAtEnd() {
    if (fd >= 0) close(fd);
  }
};

// Makes every missing folder of `path` with mode 0700, as the XDG base
// directory rules ask of the state folder.
std::error_code MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
    if (slash == std::string::npos) return {};
  }
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

constexpr char kFolderName[] = "tramsel";

// The state home holds the journal folder. It is the user's to set up, a
// link included: only the journal folder itself is never followed.
std::error_code StateHome(std::string& base) {
  // A relative XDG_STATE_HOME is to be ignored, as the XDG rules say.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    base = state;
  } else {
    base = HomeFolder();
    if (base.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    base += "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return {};
}

// Opens `name` in the folder `base` as the journal folder and checks it on
// the open descriptor, so that nothing can be swapped in between; with
// kWrite it is made when missing and its mode set through the descriptor.
// In a state home that others can write into, anyone could have put a
// link or a folder of theirs there.
std::error_code OpenJournalFolderAt(const std::string& base, const char* name, FolderUse use,
                                    int& fd) {
  const int base_fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base_fd < 0) return LastError();
  const ClosedAtEnd base_closer{base_fd};
  if (use == FolderUse::kWrite && mkdirat(base_fd, name, 0700) != 0 && errno != EEXIST)
    return LastError();
  const int folder = openat(base_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    const std::error_code error = LastError();
    struct stat item {};
    if (fstatat(base_fd, name, &item, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(item.st_mode))
      return JournalFolderError::kLink;
    return error;
  }
  struct stat status {};
  std::error_code error;
  if (fstat(folder, &status) != 0) {
    error = LastError();
  } else if (status.st_uid != geteuid()) {
    error = JournalFolderError::kOtherOwner;
  } else if ((status.st_mode & 022) != 0) {
    error = JournalFolderError::kOthersCanWrite;
  }
  // File names can be private: nobody else may even look in.
  if (!error && use == FolderUse::kWrite && (status.st_mode & 077) != 0 &&
      fchmod(folder, 0700) != 0)
    error = LastError();
  if (error) {
    close(folder);
    return error;
  }
  fd = folder;
  return {};
}

// The journal folder of a path made by JournalFolder (folder, or folder and
// file name), opened and checked anew, with the file's name in it.
struct OpenedFolder {
  int fd = -1;
  std::string name;
  ~OpenedFolder() {
    if (fd >= 0) close(fd);
  }
};

std::error_code OpenFolderOf(const std::string& path, bool has_file_name, OpenedFolder& opened) {
  std::string folder = path;
  if (has_file_name) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash + 1 == folder.size())
      return std::make_error_code(std::errc::invalid_argument);
    opened.name = folder.substr(slash + 1);
    folder.resize(slash);
  }
  const std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos || slash + 1 == folder.size())
    return std::make_error_code(std::errc::invalid_argument);
  const std::string base = slash == 0 ? std::string("/") : folder.substr(0, slash);
  return OpenJournalFolderAt(base, folder.c_str() + slash + 1, FolderUse::kRead, opened.fd);
}

}  // namespace

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Open the wrong way round: a write to a stream that was closed still
    // fails (EBADF), and is reported as it was.
    const int opened = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

std::error_code JournalFolder(Text& folder, FolderUse use) {
  std::string base;
  if (const std::error_code error = StateHome(base)) return error;
  folder = FromUtf8(base + '/' + kFolderName);
  if (use == FolderUse::kWrite) {
    if (const std::error_code error = MakeFolders(base)) return error;
  }
  int fd = -1;
  if (const std::error_code error = OpenJournalFolderAt(base, kFolderName, use, fd)) return error;
  close(fd);
  return {};
}

Text JoinPath(const Text& folder, const Text& name) {
  if (!folder.empty() && folder.back() == U'/') return folder + name;
  return folder + U'/' + name;
}

std::error_code IdentityOf(const Text& name, FileIdentity& identity) {
  struct stat status {};
  if (fstatat(AT_FDCWD, ToUtf8(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return LastError();
  identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return {};
}

std::error_code DirectoryIdentity(const Text& path, FileIdentity& identity) {
  struct stat status {};
  if (stat(ToUtf8(path).c_str(), &status) != 0) return LastError();
  if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return {};
}

JournalFile::~JournalFile() { Close(); }

bool JournalFile::IsOpen() const { return handle_ >= 0; }

std::error_code JournalFile::Create(const Text& path) {
  Close();
  OpenedFolder folder;
  if (const std::error_code error = OpenFolderOf(ToUtf8(path), true, folder)) return error;
  const int fd = openat(folder.fd, folder.name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return LastError();
  handle_ = fd;
  // Held while the pass runs: pruning leaves a locked journal alone. It
  // comes before the first byte, and a new journal is the newest of its
  // directory, which pruning never takes.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const std::error_code error = LastError();
    Close();
    unlinkat(folder.fd, folder.name.c_str(), 0);
    return error;
  }
  return {};
}

std::error_code JournalFile::OpenForAppend(const Text& path) {
  Close();
  OpenedFolder folder;
  if (const std::error_code error = OpenFolderOf(ToUtf8(path), true, folder)) return error;
  const int fd =
      openat(folder.fd, folder.name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LastError();
  handle_ = fd;
  struct stat status {};
  if (fstat(fd, &status) != 0) return LastError();
  // The check of a read: a journal that is read as the user's is marked too.
  if (CheckOf(status) != JournalFileCheck::kOwn) {
    Close();
    return std::make_error_code(std::errc::permission_denied);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const std::error_code error = LastError();
    Close();
    return error;
  }
  return {};
}

std::error_code JournalFile::Hold(const Text& path, std::error_code& unwritable) {
  Close();
  unwritable.clear();
  OpenedFolder folder;
  if (const std::error_code error = OpenFolderOf(ToUtf8(path), true, folder)) return error;
  constexpr int kHow = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = openat(folder.fd, folder.name.c_str(), O_WRONLY | O_APPEND | kHow);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // Held all the same: the files come back, and only their marks fail.
    unwritable = LastError();
    fd = openat(folder.fd, folder.name.c_str(), O_RDONLY | kHow);
  }
  if (fd < 0)
    return errno == ELOOP ? std::make_error_code(std::errc::permission_denied) : LastError();
  handle_ = fd;
  struct stat status {};
  const bool own = fstat(fd, &status) == 0 && CheckOf(status) == JournalFileCheck::kOwn;
  if (!own || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A failed fstat leaves no mode: refused as a file that is not the user's.
    const std::error_code error =
        own ? LastError() : std::make_error_code(std::errc::permission_denied);
    Close();
    return error;
  }
  return {};
}

std::error_code JournalFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(Descriptor(handle_), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code JournalFile::Truncate(std::uint64_t size) {
  if (ftruncate(Descriptor(handle_), static_cast<off_t>(size)) != 0) return LastError();
  return {};
}

std::error_code JournalFile::DataSync() {
  if (fdatasync(Descriptor(handle_)) != 0) return LastError();
  return {};
}

std::error_code JournalFile::Close() {
  if (handle_ < 0) return {};
  const int result = close(Descriptor(handle_));
  handle_ = -1;
  if (result != 0 && errno != EINTR) return LastError();
  return {};
}

namespace {

// A journal file of the folder `folder_fd` open for reading once it is
// known to be the user's: fd stays -1 for one that is not.
std::error_code OpenJournalToReadAt(int folder_fd, const char* name, int& fd, std::uint64_t& size,
                                    JournalFileCheck& check) {
  fd = -1;
  size = 0;
  check = JournalFileCheck::kForeign;
  const int opened = openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (opened < 0) {
    // A link in the journal folder was not put there by us.
    if (errno == ELOOP) {
      check = JournalFileCheck::kNotRegular;
      return {};
    }
    return LastError();
  }
  ClosedAtEnd closer{opened};
  struct stat status {};
  if (fstat(opened, &status) != 0) return LastError();
  check = CheckOf(status);
  if (check != JournalFileCheck::kOwn) return {};
  size = static_cast<std::uint64_t>(status.st_size);
  fd = opened;
  closer.fd = -1;
  return {};
}

// Up to bytes.size() bytes from `offset`; `bytes` keeps what was there.
std::error_code ReadAt(int fd, std::uint64_t offset, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return {};
}

}  // namespace

namespace {

std::error_code ReadJournalFileAt(int folder_fd, const char* name, std::string& bytes,
                                  JournalFileCheck& check) {
  bytes.clear();
  int fd = -1;
  std::uint64_t size = 0;
  if (const std::error_code error = OpenJournalToReadAt(folder_fd, name, fd, size, check))
    return error;
  if (fd < 0) return {};
  const ClosedAtEnd closer{fd};
  bytes.resize(static_cast<std::size_t>(size));
  return ReadAt(fd, 0, bytes);
}

std::error_code ReadJournalFileEndsAt(int folder_fd, const char* name, std::size_t head_size,
                                      std::size_t tail_size, std::string& head, std::string& tail,
                                      std::uint64_t& size, JournalFileCheck& check) {
  head.clear();
  tail.clear();
  int fd = -1;
  if (const std::error_code error = OpenJournalToReadAt(folder_fd, name, fd, size, check))
    return error;
  if (fd < 0) return {};
  const ClosedAtEnd closer{fd};
  if (size <= head_size + tail_size) {
    head.resize(static_cast<std::size_t>(size));
    return ReadAt(fd, 0, head);
  }
  head.resize(head_size);
  if (const std::error_code error = ReadAt(fd, 0, head)) return error;
  tail.resize(tail_size);
  return ReadAt(fd, size - tail_size, tail);
}

// The names of the folder `folder_fd`, which stays open.
std::error_code ListFolderAt(int folder_fd, std::vector<Text>& names) {
  names.clear();
  const int fd = fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return LastError();
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const std::error_code error = LastError();
    close(fd);
    return error;
  }
  // A duplicate shares the offset of the folder's reads.
  rewinddir(dir);
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.push_back(FromUtf8(entry->d_name));
    errno = 0;
  }
  const int error = errno;
  closedir(dir);
  if (error != 0) return {error, std::generic_category()};
  return {};
}

std::error_code RemoveUnlockedAt(int folder_fd, const char* name) {
  const int fd = openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return LastError();
  const ClosedAtEnd closer{fd};
  // The lock is kept until the name is gone: a pass cannot take it between.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return LastError();
  if (unlinkat(folder_fd, name, 0) != 0) return LastError();
  return {};
}

}  // namespace

std::error_code ReadJournalFile(const Text& path, std::string& bytes, JournalFileCheck& check) {
  bytes.clear();
  check = JournalFileCheck::kForeign;
  OpenedFolder folder;
  if (const std::error_code error = OpenFolderOf(ToUtf8(path), true, folder)) return error;
  return ReadJournalFileAt(folder.fd, folder.name.c_str(), bytes, check);
}

std::error_code ReadJournalFileEnds(const Text& path, std::size_t head_size, std::size_t tail_size,
                                    std::string& head, std::string& tail, std::uint64_t& size,
                                    JournalFileCheck& check) {
  head.clear();
  tail.clear();
  size = 0;
  check = JournalFileCheck::kForeign;
  OpenedFolder folder;
  if (const std::error_code error = OpenFolderOf(ToUtf8(path), true, folder)) return error;
  return ReadJournalFileEndsAt(folder.fd, folder.name.c_str(), head_size, tail_size, head, tail,
                               size, check);
}

OpenedJournalFolder::~OpenedJournalFolder() {
  if (handle_ >= 0) close(Descriptor(handle_));
}

std::error_code OpenedJournalFolder::OpenAndList(const Text& folder, std::vector<Text>& names) {
  names.clear();
  if (handle_ >= 0) close(Descriptor(handle_));
  handle_ = -1;
  folder_ = folder;
  OpenedFolder opened;
  if (const std::error_code error = OpenFolderOf(ToUtf8(folder), false, opened)) return error;
  handle_ = opened.fd;
  opened.fd = -1;
  return ListFolderAt(Descriptor(handle_), names);
}

std::error_code OpenedJournalFolder::ReadFile(const Text& name, std::string& bytes,
                                              JournalFileCheck& check) const {
  return ReadJournalFileAt(Descriptor(handle_), ToUtf8(name).c_str(), bytes, check);
}

std::error_code OpenedJournalFolder::ReadFileEnds(const Text& name, std::size_t head_size,
                                                  std::size_t tail_size, std::string& head,
                                                  std::string& tail, std::uint64_t& size,
                                                  JournalFileCheck& check) const {
  return ReadJournalFileEndsAt(Descriptor(handle_), ToUtf8(name).c_str(), head_size, tail_size,
                               head, tail, size, check);
}

std::error_code OpenedJournalFolder::RemoveUnlocked(const Text& name) const {
  return RemoveUnlockedAt(Descriptor(handle_), ToUtf8(name).c_str());
}

std::error_code RemoveJournalFile(const Text& path) {
  OpenedFolder folder;
  if (const std::error_code error = OpenFolderOf(ToUtf8(path), true, folder)) return error;
  if (unlinkat(folder.fd, folder.name.c_str(), 0) != 0) return LastError();
  return {};
}

bool JournalFileHeld(const Text& path) {
  OpenedFolder folder;
  if (OpenFolderOf(ToUtf8(path), true, folder)) return false;
  const int fd =
      openat(folder.fd, folder.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const ClosedAtEnd closer{fd};
  // Shared: two that only look do not hold each other off.
  return flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace tramsel::internal
