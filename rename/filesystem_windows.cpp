// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Windows: names, directories, renames, times and the own
// executable.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "internal/dos_date_time.h"
#include "internal/platform.h"
#include "internal/wide_text.h"
#include "internal/win32.h"
#include "internal/windows_names.h"

namespace tramsel::internal {

namespace {

RenameResult FromWin32(DWORD error) {
  switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return {Refusal::kTargetExists, Win32Error(error)};
    case ERROR_FILE_NOT_FOUND:
      return {Refusal::kSourceMissing, Win32Error(error)};
    default:
      return {Refusal::kOther, Win32Error(error)};
  }
}

bool IsTargetExistsError(DWORD error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// Win32 drops trailing dots and blanks from the last part of a path, so
// "photo." names the file photo.
Text WithoutTrailingDotsAndBlanks(const Text& name) {
  const std::size_t end = name.find_last_not_of(U". ");
  return end == Text::npos ? Text() : name.substr(0, end + 1);
}

// A handle that the call which goes with it closes: CloseHandle for a file,
// FindClose for a directory search.
template <BOOL(WINAPI* Close)(HANDLE)>
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() {
    if (valid()) Close(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

using Handle = ScopedHandle<CloseHandle>;
using FindHandle = ScopedHandle<FindClose>;

// Opens for reading attributes only: works on files in use and on
// directories, and follows a symbolic link to its target.
Handle OpenForAttributes(const std::wstring& name) {
  return Handle(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  const Handle first = OpenForAttributes(a);
  const Handle second = OpenForAttributes(b);
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION other{};
  return first.valid() && second.valid() && GetFileInformationByHandle(first.get(), &one) &&
         GetFileInformationByHandle(second.get(), &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// The spelling under which the directory stores the file that name finds.
bool StoredSpelling(const std::wstring& name, std::wstring& spelling) {
  WIN32_FIND_DATAW data{};
  const FindHandle find(
      FindFirstFileExW(name.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (!find.valid()) return false;
  spelling = data.cFileName;
  return true;
}

bool Move(const std::wstring& from, const std::wstring& to) {
  // No MOVEFILE_REPLACE_EXISTING: an existing target makes the call fail.
  return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
}

// Whether another file than `from` answers to the name `to` where the
// directory tells letter case apart: Win32 finds one of the two for either
// spelling. A name without wildcards finds only one, so the search asks for
// the name's length with its first character free and keeps those of its
// key. Asked only before a temporary name is taken, since it reads the
// whole directory.
bool HasCaseTwin(const std::wstring& from, const std::wstring& to) {
  const Text key = NameKey(FromWide(to));
  const std::wstring pattern = L"?" + to.substr(1);
  WIN32_FIND_DATAW data{};
  const FindHandle find(
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (!find.valid()) return false;
  do {
    const std::wstring found = data.cFileName;
    if (found != from && NameKey(FromWide(found)) == key) return true;
  } while (FindNextFileW(find.get(), &data));
  return false;
}

// Some file systems (and Wine) report success for a change of letter case
// alone without storing the new spelling. Two renames reach it; when the
// second fails the first is undone, so the file does not stay under the
// temporary name. A case twin would keep both the new spelling and the way
// back out of reach (the old one finds the twin): callers ask HasCaseTwin
// first.
RenameResult RenameThroughTemporaryName(const std::wstring& from, const std::wstring& to) {
  constexpr int kAttempts = 64;
  const std::wstring stem = L"~tramsel-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  std::wstring temporary;
  bool moved = false;
  for (int attempt = 0; attempt < kAttempts && !moved; ++attempt) {
    temporary = stem + std::to_wstring(attempt) + L".tmp";
    moved = Move(from, temporary);
    if (!moved && !IsTargetExistsError(GetLastError())) {
      return FromWin32(GetLastError());
    }
  }
  if (!moved) return FromWin32(ERROR_ALREADY_EXISTS);
  if (Move(temporary, to)) return {};
  const DWORD error = GetLastError();
  Move(temporary, from);
  return FromWin32(error);
}

}  // namespace

bool IsAcceptableNewName(const Text& name) {
  if (name.find_first_of(Text(U"\\/:\0", 4)) != Text::npos) return false;
  // Win32 drops trailing dots and blanks when it stores a name: "a. " would
  // become "a", a name the user never asked for, and dots and blanks alone
  // the directory itself. Such a name is one the file system cannot hold.
  return !name.empty() && name.back() != U'.' && name.back() != U' ';
}

RenameResult RefusalOfNewName(const Text& name) {
  if (!IsAcceptableNewName(name) && (name.find_first_of(Text(U"\\/:\0", 4)) != Text::npos ||
                                     WithoutTrailingDotsAndBlanks(name).empty())) {
    return {Refusal::kUnacceptableName, std::make_error_code(std::errc::invalid_argument)};
  }
  if (const std::error_code broken = BrokenWindowsNameRule(name)) {
    return {Refusal::kUnacceptableName, broken};
  }
  return {};
}

RenameResult RefusalOfNewName(NativeView name) { return RefusalOfNewName(FromNative(name)); }

bool TakesCaseSteps() { return true; }

bool IsCaseStepName(NativeView name) {
  constexpr std::wstring_view kStart = L"~tramsel-";
  constexpr std::wstring_view kEnd = L".tmp";
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  const NativeView middle = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const std::size_t dash = middle.find(L'-');
  const auto digits = [](NativeView part) {
    return !part.empty() && part.find_first_not_of(L"0123456789") == NativeView::npos;
  };
  return dash != NativeView::npos && digits(middle.substr(0, dash)) &&
         digits(middle.substr(dash + 1));
}

Text NameKey(const Text& name) {
  // Names differ for the file system only when they differ after the
  // locale-independent upper-casing NTFS applies (and Win32's trimming).
  const std::wstring stored = Wide(WithoutTrailingDotsAndBlanks(name));
  if (stored.empty()) return {};
  std::wstring upper(stored.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, stored.data(),
                                   static_cast<int>(stored.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length != static_cast<int>(stored.size())) {
    return FromWide(stored);
  }
  return FromWide(upper);
}

void NameKeyBytes(const Text& name, std::string& key) {
  key.clear();
  for (const char16_t unit : ToUtf16(NameKey(name))) {
    key += static_cast<char>(unit & 0xFF);
    key += static_cast<char>(unit >> 8);
  }
}

void NameKeyBytes(NativeView name, std::string& key) { NameKeyBytes(FromNative(name), key); }

std::string_view NameKeyView(NativeView name, std::string& scratch) {
  NameKeyBytes(name, scratch);
  return scratch;
}

bool NameKeyIsTheName() { return false; }

bool IsAcceptableNewName(NativeView name) { return IsAcceptableNewName(FromNative(name)); }

RenameResult RenameNoReplace(NativeView old_name, NativeView new_name) {
  return RenameNoReplace(FromNative(old_name), FromNative(new_name));
}

std::int32_t LastWriteDosDateTime(NativeView name) {
  return LastWriteDosDateTime(FromNative(name));
}

bool FitsDirectoryEntry(const Text& name) {
  std::size_t units = 0;
  for (const char32_t c : name) units += c > 0xFFFF ? 2 : 1;
  return units <= kLongestName;
}

Text FileNamePart(const Text& path) {
  const std::size_t separator = path.find_last_of(U"\\/:");
  return separator == Text::npos ? path : path.substr(separator + 1);
}

std::error_code CurrentDirectory(Text& directory) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return LastError();
    if (length < buffer.size()) {
      directory = FromWide({buffer.data(), length});
      return {};
    }
    buffer.resize(length);  // the size needed, terminator included
  }
}

std::error_code ChangeDirectory(const Text& directory) {
  if (!SetCurrentDirectoryW(Wide(directory).c_str())) return LastError();
  return {};
}

std::error_code AbsolutePath(const Text& path, Text& absolute) {
  if (path.empty()) return CurrentDirectory(absolute);
  const std::wstring wide = Wide(path);
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return LastError();
    if (length < buffer.size()) {
      absolute = FromWide({buffer.data(), length});
      return {};
    }
    buffer.resize(length);
  }
}

std::error_code ListCurrentDirectory(DirectoryListing& listing) {
  NativeNames::Builder names;
  std::vector<bool> is_directories;
  std::vector<FileIdentity> identities;
  const auto done = [&] {
    listing.names = names.Build();
    listing.is_directory = std::move(is_directories);
    listing.identities = std::move(identities);
    return std::error_code();
  };
  // One handle on the directory gives the names and each file's ID with
  // them, and the volume they are on: the identity costs no extra call.
  const Handle directory(CreateFileW(L".", FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory.valid()) return LastError();
  BY_HANDLE_FILE_INFORMATION volume{};
  if (!GetFileInformationByHandle(directory.get(), &volume)) return LastError();
  // DWORD-aligned, as the records in it are.
  std::vector<DWORD> buffer(64 * 1024 / sizeof(DWORD));
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(directory.get(), kind, buffer.data(), size)) {
      if (GetLastError() == ERROR_NO_MORE_FILES) return done();
      return LastError();
    }
    kind = FileIdBothDirectoryInfo;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (std::size_t at = 0;;) {
      const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
      const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(WCHAR));
      if (name != L"." && name != L"..") {
        // A link to a directory carries the directory attribute itself.
        const bool is_directory = (record->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const FileIdentity identity{volume.dwVolumeSerialNumber,
                                    static_cast<std::uint64_t>(record->FileId.QuadPart)};
        names.Append(name);
        is_directories.push_back(is_directory);
        identities.push_back(identity);
      }
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
  }
}

RenameResult RenameNoReplace(const Text& old_name, const Text& new_name) {
  if (RenameResult refused = RefusalOfNewName(new_name); !refused.ok()) return refused;
  if (old_name == new_name) return {};
  const std::wstring from = Wide(old_name);
  const std::wstring to = Wide(new_name);
  const bool same_key = NameKey(old_name) == NameKey(new_name);
  if (Move(from, to)) {
    if (!same_key) return {};
    // A change of letter case: make sure the new spelling is the stored one.
    const std::wstring wanted = Wide(WithoutTrailingDotsAndBlanks(new_name));
    std::wstring stored;
    if (!StoredSpelling(to, stored) || stored == wanted) return {};
    if (HasCaseTwin(stored, to)) return {Refusal::kTargetExists, WindowsNameRule::kCaseTwin};
    return RenameThroughTemporaryName(stored, to);
  }
  const DWORD error = GetLastError();
  // Where the directory ignores letter case, the "existing target" of a
  // case-only change is the file itself.
  if (same_key && (IsTargetExistsError(error) || error == ERROR_ACCESS_DENIED)) {
    if (HasCaseTwin(from, to)) return {Refusal::kTargetExists, WindowsNameRule::kCaseTwin};
    if (SameFile(from, to)) return RenameThroughTemporaryName(from, to);
  }
  return FromWin32(error);
}

std::int32_t LastWriteDosDateTime(const Text& name) {
  const std::wstring wide = Wide(name);
  DWORD attributes = 0;
  FILETIME written{};
  const Handle file = OpenForAttributes(wide);
  BY_HANDLE_FILE_INFORMATION information{};
  if (file.valid() && GetFileInformationByHandle(file.get(), &information)) {
    attributes = information.dwFileAttributes;
    written = information.ftLastWriteTime;
  } else {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return -1;
    attributes = data.dwFileAttributes;
    written = data.ftLastWriteTime;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return -1;
  // Local time with the offset in force on that date, as on Linux; the
  // shortcut FileTimeToLocalFileTime would apply today's offset and move a
  // summer date by an hour whenever it is read in winter. The packing is
  // the core's own: Wine's FileTimeToDosDateTime wraps years after 2107
  // round to 1980 instead of failing.
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&written, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return -1;
  }
  return PackDosDateTime(
      {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond});
}

// Windows renames read-only files, and its access checks cannot be asked
// for beforehand as cheaply: the dry run foresees none of these refusals,
// and finds no single file refused either (no FileRefusals is made here).
DirectoryWriteProblems CurrentDirectoryWriteProblems() { return {}; }

struct FileRefusals::State {};

FileRefusals::FileRefusals(std::unique_ptr<State> state) : state_(std::move(state)) {}

FileRefusals::~FileRefusals() = default;

std::vector<std::pair<std::uint32_t, RenameResult>> FileRefusals::Find(
    const NativeNames& names, std::size_t per_thread) const {
  (void)names;
  (void)per_thread;
  return {};
}

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::error_code ReadOnlyFile::Open(NativeView name) {
  // Shared every way: a photo open in another program is read all the same.
  const HANDLE file = CreateFileW(std::wstring(name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Win32Error(GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return Win32Error(GetLastError());
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      GetFileType(file) != FILE_TYPE_DISK) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  size_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  // 100-nanosecond steps since 1601.
  const std::uint64_t ticks = (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                              information.ftLastWriteTime.dwLowDateTime;
  constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
  const std::int64_t since_1970 = static_cast<std::int64_t>(ticks) - kTicksFrom1601To1970;
  constexpr std::int64_t kTicksPerSecond = 10000000;
  last_write_seconds_ = since_1970 / kTicksPerSecond;
  std::int64_t rest = since_1970 % kTicksPerSecond;
  if (rest < 0) {
    rest += kTicksPerSecond;
    --last_write_seconds_;
  }
  last_write_nanoseconds_ = static_cast<std::uint32_t>(rest * 100);
  return {};
}

std::error_code ReadOnlyFile::ReadAt(std::uint64_t offset, std::size_t count,
                                     std::string& out) const {
  out.resize(count);
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1 << 30));
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out.data() + done, want, &got, &at)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      out.resize(done);
      return Win32Error(error);
    }
    if (got == 0) break;
    done += got;
  }
  out.resize(done);
  return {};
}

bool LocalToUniversal(int year, int month, int day, int hour, int minute, int second,
                      std::int64_t& seconds) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(year);
  local.wMonth = static_cast<WORD>(month);
  local.wDay = static_cast<WORD>(day);
  local.wHour = static_cast<WORD>(hour);
  local.wMinute = static_cast<WORD>(minute);
  local.wSecond = static_cast<WORD>(second);
  SYSTEMTIME universal{};
  FILETIME file_time{};
  // The rules in force on that date, as LastWriteDosDateTime applies them.
  if (year < 1601 || year > 30827 ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) ||
      !SystemTimeToFileTime(&universal, &file_time)) {
    return false;
  }
  const std::uint64_t ticks =
      (std::uint64_t{file_time.dwHighDateTime} << 32) | file_time.dwLowDateTime;
  seconds = (static_cast<std::int64_t>(ticks) - 116444736000000000) / 10000000;
  return true;
}

Text OwnExecutablePath() {
  // Long paths exceed MAX_PATH; the call cuts the path to the buffer and
  // says so only by filling it.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return FromWide({buffer.data(), length});
    if (buffer.size() >= 0x10000) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tramsel::internal
