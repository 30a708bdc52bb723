// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's files on Windows. The folder under %LOCALAPPDATA% is the
// user's alone by its inherited access rights, as the profile is.
#include <algorithm>
#include <string>

#include "internal/journal_store.h"
#include "internal/wide_text.h"
#include "internal/win32.h"

namespace tramsel::internal {

namespace {

// Keeps journals as plain Win32 files in one folder under the local profile: finds or makes that
// folder, then creates, appends to, reads, lists and removes the files in it. JournalFile stores
// its handle as an integer, with -1 for closed, and this cast turns it back for each system call.
// Opening a file replaces whatever the object held, and closing twice does no harm. The share
// modes serve as the locks: a journal open for writing can be read by others, but not written or
// deleted. Paths come in as Text and are widened just before each call.
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Closes its handle on every return path. A returned LastError() is computed before this
// destructor runs, so closing cannot change the error reported.
struct ClosedAtEnd {
  HANDLE handle;
  ~ClosedAtEnd() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

std::error_code IdentityOfHandle(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return LastError();
  // The volume serial and the 64-bit file index together tell whether two paths lead to the same
  // item. The index comes in halves: high 1 and low 2 give 4294967298.
  identity = {
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return {};
}

// Asks only for attributes and shares everything, so an item that others hold open can still be
// identified. Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened at all. The
// caller's flags decide whether a link is followed.
std::error_code IdentityOfPath(const std::wstring& path, DWORD flags, FileIdentity& identity) {
  const ClosedAtEnd file{CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) return LastError();
  return IdentityOfHandle(file.handle, identity);
}

}  // namespace

void OpenStandardDescriptors() {}

std::error_code JournalFolder(Text& folder, FolderUse use) {
  // An environment value has at most 32767 characters, so one more leaves room for the terminator.
  // On success the length returned leaves the terminator out; a length that reaches the buffer's
  // size means the value did not fit.
  std::wstring base(32768, L'\0');
  const DWORD length =
      GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), static_cast<DWORD>(base.size()));
  if (length == 0 || length >= base.size()) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  // Trailing separators go as well, so that "D:\Local\" and "D:\Local" give the same journal
  // folder.
  base.resize(length);
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  const std::wstring path = base + L"\\Tramsel";
  folder = FromWide(path);
  // The folder's path is already set here, so a caller can name it when a later step fails. Only a
  // writer creates anything; for other uses a missing folder is reported as
  // no_such_file_or_directory below.
  if (use == FolderUse::kWrite) {
    // A fresh profile may not have made its local folder yet.
    CreateDirectoryW(base.c_str(), nullptr);
    // That something of this name exists is no failure yet: it may be a file or a link, which the
    // attribute checks below tell apart.
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return LastError();
    }
  }
  // These are the attributes of the item itself, not of a link's target. A junction also carries
  // the directory bit, so the link test has to come before the directory test.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // The first code means the last part of the path is missing, the second that a folder above it
    // is. Callers get one portable error for both.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return std::make_error_code(std::errc::no_such_file_or_directory);
    return Win32Error(error);
  }
  // A junction or a link would lead the journals elsewhere.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return JournalFolderError::kLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

Text JoinPath(const Text& folder, const Text& name) {
  if (!folder.empty() && (folder.back() == U'\\' || folder.back() == U'/')) return folder + name;
  return folder + U'\\' + name;
}

// Identifies a link itself, not what it points to.
std::error_code IdentityOf(const Text& name, FileIdentity& identity) {
  return IdentityOfPath(Wide(name), FILE_FLAG_OPEN_REPARSE_POINT, identity);
}

// Follows links, unlike IdentityOf: a folder reached through a junction gets its target's
// identity. JournalWriter::Open relies on this when it compares the journal folder with the listed
// directory.
std::error_code DirectoryIdentity(const Text& path, FileIdentity& identity) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::make_error_code(std::errc::not_a_directory);
  }
  return IdentityOfPath(wide, 0, identity);
}

// An error from closing is lost here, so whoever needs it calls Close first, as
// JournalWriter::Finish does.
JournalFile::~JournalFile() { Close(); }

bool JournalFile::IsOpen() const { return handle_ != -1; }

// CREATE_NEW never opens an existing journal. A taken name comes back as file_exists, the one
// error on which JournalWriter::Open tries again with a new id.
std::error_code JournalFile::Create(const Text& path) {
  Close();
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_EXISTS) return std::make_error_code(std::errc::file_exists);
    return LastError();
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return {};
}

std::error_code JournalFile::OpenForAppend(const Text& path) {
  Close();
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  // Stored before the seek, so that the handle is still closed by Close or the destructor if the
  // seek fails.
  handle_ = reinterpret_cast<std::intptr_t>(file);
  LARGE_INTEGER end{};
  if (!SetFilePointerEx(file, end, nullptr, FILE_END)) return LastError();
  return {};
}

// Success with `unwritable` set means the journal is held, but for reading only. MarkRecords
// returns that error instead of trying to write.
std::error_code JournalFile::Hold(const Text& path, std::error_code& unwritable) {
  Close();
  unwritable.clear();
  // Without FILE_SHARE_DELETE nothing removes it while it is held, and
  // without FILE_SHARE_WRITE no other undo or pass takes it.
  const std::wstring wide = Wide(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    unwritable = LastError();
    file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) {
    // Someone else has the journal open in a way that conflicts, which callers can tell from a
    // real failure by this code.
    if (GetLastError() == ERROR_SHARING_VIOLATION)
      return std::make_error_code(std::errc::operation_would_block);
    return LastError();
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION information{};
  std::error_code error;
  LARGE_INTEGER end{};
  if (!GetFileInformationByHandle(file, &information)) {
    error = LastError();
  } else if ((information.dwFileAttributes &
              (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    error = std::make_error_code(std::errc::permission_denied);
  } else if (!SetFilePointerEx(file, end, nullptr, FILE_END)) {
    error = LastError();
  }
  // The error was taken before this, since closing may replace the thread's last error. A failed
  // Hold leaves the object closed.
  if (error) Close();
  return error;
}

std::error_code JournalFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so a large block goes in parts of at most 1 GiB: 2.5 GiB takes
    // writes of 1, 1 and 0.5. After a failure, earlier parts may already be in the file;
    // WriteLines cuts them off with Truncate.
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes.data(), part, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return {};
}

// SetEndOfFile cuts at the file pointer, so the pointer moves first. It stays there, and the next
// Write continues at the new end, as MarkRecords needs after removing a cut line.
std::error_code JournalFile::Truncate(std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(AsHandle(handle_)))
    return LastError();
  return {};
}

// The writer's sync thread calls this while blocks are being written, with no lock around handle_.
// The handle must therefore stay open until that thread is joined; Finish stops it before closing.
std::error_code JournalFile::DataSync() {
  if (!FlushFileBuffers(AsHandle(handle_))) return LastError();
  return {};
}

std::error_code JournalFile::Close() {
  if (handle_ == -1) return {};
  const BOOL closed = CloseHandle(AsHandle(handle_));
  // Cleared even when closing failed, so the same handle value is never closed twice.
  handle_ = -1;
  if (!closed) return LastError();
  return {};
}

// Success alone does not mean there is a journal: a link or folder returns no error, empty bytes
// and kNotRegular. Callers must look at `check` too.
std::error_code ReadJournalFile(const Text& path, std::string& bytes, JournalFileCheck& check) {
  bytes.clear();
  check = JournalFileCheck::kForeign;
  const std::wstring wide = Wide(path);
  // Shared for writing too: an undo reads the journal it is about to mark.
  const ClosedAtEnd file{CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.handle, &information)) return LastError();
  // A link or a folder in the journal folder was not put there by us.
  if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
      0) {
    check = JournalFileCheck::kNotRegular;
    return {};
  }
  check = JournalFileCheck::kOwn;
  const std::uint64_t size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.handle, bytes.data() + done, part, &got, nullptr)) return LastError();
    // The size was taken once, after opening. If the file has shrunk since, reading ends early and
    // the resize below drops the unread rest: 80 bytes got of 100 leave 80. Bytes appended
    // meanwhile are not read.
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return {};
}

// The whole file, cut: the history's speed is measured on POSIX.
std::error_code ReadJournalFileEnds(const Text& path, std::size_t head_size, std::size_t tail_size,
                                    std::string& head, std::string& tail, std::uint64_t& size,
                                    JournalFileCheck& check) {
  tail.clear();
  if (const std::error_code error = ReadJournalFile(path, head, check)) return error;
  size = head.size();
  // With both sizes 10, a file of 25 bytes gives head bytes 0 to 9 and tail bytes 15 to 24. One of
  // 20 or fewer stays whole in head, and the tail is empty. The tail is copied first, because the
  // resize discards it.
  if (head.size() > head_size + tail_size) {
    tail = head.substr(head.size() - tail_size);
    head.resize(head_size);
  }
  return {};
}

// The bare names of the items in the journal folder.
static std::error_code ListJournalFolder(const Text& folder, std::vector<Text>& names) {
  names.clear();
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW((Wide(folder) + L"\\*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    // Nothing matched, which counts as an empty list. A missing folder gives another code and is
    // returned as an error.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    return LastError();
  }
  do {
    // Leaves out "." and "..", and with them each name that starts with a dot.
    if (data.cFileName[0] != L'.') names.push_back(FromWide(data.cFileName));
  } while (FindNextFileW(find, &data));
  // Read before FindClose, which could replace it. Running out of files is the normal end of the
  // loop; with another error, the names found so far stay in the list.
  const DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) return Win32Error(error);
  return {};
}

// The caller's own JournalFile has to be closed first, since its handle does not share deletion
// either.
std::error_code RemoveJournalFile(const Text& path) {
  if (!DeleteFileW(Wide(path).c_str())) return LastError();
  return {};
}

// A running pass holds its journal open without FILE_SHARE_DELETE: the
// system itself refuses to remove it then.
// No lock to ask about: a running pass's journal is open without sharing
// its deletion, and the removal fails.
OpenedJournalFolder::~OpenedJournalFolder() = default;

// Must come before the other calls: they join bare names to the folder kept here. Only the path is
// kept, not a handle, so each call looks the folder up again.
std::error_code OpenedJournalFolder::OpenAndList(const Text& folder, std::vector<Text>& names) {
  folder_ = folder;
  return ListJournalFolder(folder, names);
}

std::error_code OpenedJournalFolder::ReadFile(const Text& name, std::string& bytes,
                                              JournalFileCheck& check) const {
  return ReadJournalFile(JoinPath(folder_, name), bytes, check);
}

std::error_code OpenedJournalFolder::ReadFileEnds(const Text& name, std::size_t head_size,
                                                  std::size_t tail_size, std::string& head,
                                                  std::string& tail, std::uint64_t& size,
                                                  JournalFileCheck& check) const {
  return ReadJournalFileEnds(JoinPath(folder_, name), head_size, tail_size, head, tail, size,
                             check);
}

std::error_code OpenedJournalFolder::RemoveUnlocked(const Text& name) const {
  return RemoveJournalFile(JoinPath(folder_, name));
}

// A running pass writes its journal and lets others only read it, as
// OpenForAppend does: an open that lets nobody else write is refused then.
bool JournalFileHeld(const Text& path) {
  const ClosedAtEnd file{CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
  // Only a sharing conflict counts as held; a missing file or denied access gives false. The
  // answer describes the moment of the call, as the probe's handle is closed on return.
  return file.handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace tramsel::internal
