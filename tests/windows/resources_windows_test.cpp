// SPDX-License-Identifier: GPL-3.0-or-later
// The built tramsel-cli.exe as Windows sees it: its version record, icon and
// manifest read back through the system's own calls, and a dry run in a
// directory that ignores letter case.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "windows/wine_paths.h"

#ifndef TRAMSEL_CLI_PATH
#error "TRAMSEL_CLI_PATH names the tramsel-cli executable under test"
#endif

namespace tramsel {
namespace {

// Checks the built executable in two ways: its version record, icon and manifest are read back
// without running it, and its rename commands are run as child processes on real files. The
// version tests work on a buffer that SetUp fills before each of them, while the icon and manifest
// tests map the program as plain data and copy the resource bytes out. The command-line tests
// create files, start the program through RunCli in the inherited current directory, and compare
// the JSON lines of its output and the names left on disk.
std::wstring CliPath() { return testing::BuildTreePath(TRAMSEL_CLI_PATH); }

std::string Narrow(const std::wstring& wide) { return ToUtf8(Text(wide.begin(), wide.end())); }

// --- Version record ---------------------------------------------------------

class VersionRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    // The first call only asks how many bytes the record needs; 0 means failure. A failed ASSERT
    // in SetUp also keeps the test body from running, so no test queries an empty buffer.
    const DWORD size = GetFileVersionInfoSizeW(CliPath().c_str(), &ignored);
    ASSERT_GT(size, 0u) << Narrow(CliPath()) << " has no version record";
    record_.assign(size, 0);
    ASSERT_TRUE(GetFileVersionInfoW(CliPath().c_str(), 0, size, record_.data()));
  }

  // The value under key, or nullopt-like false when the look-up finds none.
  bool Query(const wchar_t* key, std::wstring& value) {
    void* data = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(record_.data(), key, &data, &length)) return false;
    // The pointer leads into record_ itself and is not a copy, so the text is copied into value
    // before returning.
    const auto* text = static_cast<const wchar_t*>(data);
    // Up to the terminating zero, which the length may or may not count.
    value.assign(text, length);
    value = value.c_str();
    return true;
  }

  // Holds the whole version block; the pointers that VerQueryValueW gives are valid only while
  // this buffer stays unchanged.
  std::vector<unsigned char> record_;
};

TEST_F(VersionRecordTest, FixedPartHoldsTheProjectVersion) {
  void* data = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record_.data(), L"\\", &data, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // 3.1.4.23
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00030001u);
  // Each half holds two 16-bit numbers, the higher first: 0x0004 is 4 and 0x0017 is 23.
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00040017u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00030001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00040017u);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionRecordTest, CzechBlockHoldsEveryKey) {
  const std::pair<const wchar_t*, const char*> values[] = {
      {L"FileVersion", "3.1.4.23"},
      {L"FileDescription", "Program pro hromadný přepis názvů souborů"},
      {L"ProductVersion", "1.0.0.0"},
      {L"CompanyName", ""},
      {L"InternalName", ""},
      {L"OriginalFilename", ""},
      {L"ProductName", ""},
      {L"Comments", ""},
      {L"LegalCopyright", ""},
      {L"LegalTrademarks", ""},
  };
  for (const auto& [key, expected] : values) {
    std::wstring value;
    // The block is named by language and code page in hexadecimal: 0405 is Czech and 04E2 is 1250.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040504E2\\") + key;
    // The look-up is checked apart from the text, because a missing key would leave value empty
    // and so match the keys expected to be empty.
    EXPECT_TRUE(Query(path.c_str(), value)) << Narrow(key);
    EXPECT_EQ(Narrow(value), expected) << Narrow(key);
  }
  std::wstring missing;
  EXPECT_FALSE(Query(L"\\StringFileInfo\\040904B0\\FileVersion", missing));
}

TEST_F(VersionRecordTest, TranslationIsCzechInCodePage1250) {
  void* data = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record_.data(), L"\\VarFileInfo\\Translation", &data, &length));
  // Four bytes are exactly one pair of 16-bit words, language then code page; a second translation
  // would make it eight.
  ASSERT_EQ(length, 4u);
  const auto* pair = static_cast<const WORD*>(data);
  EXPECT_EQ(pair[0], 0x0405);
  EXPECT_EQ(pair[1], 0x04E2);
}

// --- Icon and manifest ------------------------------------------------------

struct ModuleFree {
  // unique_ptr skips the deleter for null, so a failed load is never passed to FreeLibrary.
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// Loaded as data, the program runs no code and its imports are not resolved. The result is null on
// failure, which callers check first.
Module LoadAsData(const std::wstring& path) {
  return Module(LoadLibraryExW(path.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// Returns a copy, so the bytes may outlive the module. LockResource needs no matching unlock; null
// from it gives an empty string, which the callers' checks then reject.
std::string ResourceBytes(HMODULE module, HRSRC resource) {
  const HGLOBAL loaded = LoadResource(module, resource);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(module, resource));
}

// The sublanguage sits above the ten bits of the primary language: 1 << 10 | 5 is 1029, or 0x0405.
constexpr WORD kCzech = MAKELANGID(LANG_CZECH, SUBLANG_CZECH_CZECH_REPUBLIC);

TEST(ExecutableResources, VersionAndIconAreCzechResources) {
  static_assert(kCzech == 1029);
  const Module module = LoadAsData(CliPath());
  ASSERT_TRUE(module) << Narrow(CliPath());
  // The resource types are given as numbers through MAKEINTRESOURCEW because the RT_ macros change
  // their pointer type with the UNICODE setting.
  EXPECT_NE(FindResourceExW(module.get(), MAKEINTRESOURCEW(16) /* RT_VERSION */,
                            MAKEINTRESOURCEW(VS_VERSION_INFO), kCzech),
            nullptr);

  const HRSRC group =
      FindResourceExW(module.get(), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, L"MAINICON", kCzech);
  ASSERT_NE(group, nullptr);
  // GRPICONDIR: reserved, type 1, count; then one 14-byte entry per image.
  const std::string bytes = ResourceBytes(module.get(), group);
  ASSERT_GE(bytes.size(), 6u + 14u);
  // Reads a little-endian 16-bit value, so bytes 18 00 (hexadecimal) give 24. Without the unsigned
  // char casts a byte of 0x80 or more could be sign-extended and spoil the upper bits.
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  EXPECT_EQ(word(2), 1u);                               // an icon, not a cursor
  EXPECT_EQ(word(4), 1u);                               // a single image
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 32);  // width
  EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 32);  // height
  // The entry starts at byte 6, and its bit count lies six bytes further, after width, height,
  // colour count, a reserved byte and the two-byte plane count.
  EXPECT_EQ(word(6 + 6), 24u);                          // bits per pixel
}

TEST(ExecutableResources, ManifestAsksForCommonControls6AsInvoker) {
  const Module module = LoadAsData(CliPath());
  ASSERT_TRUE(module);
  const HRSRC resource =
      FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
  ASSERT_NE(resource, nullptr);
  const std::string manifest = ResourceBytes(module.get(), resource);
  // These are plain substring searches, so quoting and spacing in the manifest must match exactly.
  for (const char* part :
       {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"", "level=\"asInvoker\"", "uiAccess=\"false\""}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

// --- The CLI on a directory that ignores letter case -----------------------

struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleClose>;

struct CliRun {
  // Stays at this value when the pipe or the process could not be created, so the expected codes 0
  // and 1 both fail then.
  DWORD exit_code = 0xFFFFFFFF;
  std::string out;
};

// Runs tramsel-cli.exe in the current directory; arguments are ASCII here,
// so plain quoting is enough.
CliRun RunCli(const std::vector<std::wstring>& arguments) {
  std::wstring command = L"\"" + CliPath() + L"\"";
  // An argument with a quote inside or a backslash at its end would need escaping as well.
  for (const std::wstring& argument : arguments) command += L" \"" + argument + L"\"";

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  CliRun run;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return run;
  OwnedHandle reader(read_end);
  OwnedHandle writer(write_end);
  // Both ends were created inheritable; the child should receive only the write end.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  // STARTF_USESTDHANDLES replaces all three streams, so input and errors are passed on from the
  // test process. Only standard output lands in run.out.
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return run;
  }
  OwnedHandle process_handle(process.hProcess);
  OwnedHandle thread_handle(process.hThread);
  // While the test kept its own write end open, ReadFile would never see the end of the pipe and
  // the loop below would hang.
  writer.reset();  // the child holds the only write end now
  char buffer[4096];
  DWORD got = 0;
  // Output is drained before waiting for the exit: a child blocked on a full pipe would never end.
  while (ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    run.out.append(buffer, got);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.exit_code);
  return run;
}

// Keeps the lines that start with a brace and drops the others. getline splits at the line feed,
// so the carriage return of a Windows line end is removed here.
std::vector<std::string> JsonLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("{")) lines.push_back(line);
  }
  return lines;
}

class CliWindowsTest : public testing::TempDirTest {};

// Two names that differ in case only are one name here: the dry run foresees
// the second rename failing, and the real run does exactly that.
TEST_F(CliWindowsTest, DryRunForeseesTheCaseInsensitiveCollision) {
  // The leading x and y keep the two names apart until --delete-front 1 removes them, leaving
  // photo.jpg and PHOTO.JPG.
  MakeFile(T("xphoto.jpg"), "first");
  MakeFile(T("yPHOTO.JPG"), "second");
  const std::vector<std::wstring> arguments = {L"--delete-front", L"1", L"--json"};

  std::vector<std::wstring> dry = arguments;
  dry.push_back(L"--dry-run");
  const CliRun planned = RunCli(dry);
  EXPECT_EQ(planned.exit_code, 1u) << planned.out;
  EXPECT_EQ(
      JsonLines(planned.out),
      (std::vector<std::string>{
          R"({"old":"xphoto.jpg","new":"photo.jpg","status":"planned","error":null})",
          R"({"old":"yPHOTO.JPG","new":"PHOTO.JPG","status":"conflict","error":"soubor s tímto názvem už existuje"})"}));
  // The dry run must leave both files under their old names, which also gives the real run the
  // same start.
  EXPECT_EQ(Names(), (std::vector<Text>{T("xphoto.jpg"), T("yPHOTO.JPG")}));

  const CliRun real = RunCli(arguments);
  EXPECT_EQ(real.exit_code, 1u) << real.out;
  EXPECT_EQ(
      JsonLines(real.out),
      (std::vector<std::string>{
          R"({"old":"xphoto.jpg","new":"photo.jpg","status":"renamed","error":null})",
          R"({"old":"yPHOTO.JPG","new":"PHOTO.JPG","status":"failed","error":"soubor s tímto názvem už existuje"})"}));
  EXPECT_EQ(Names(), (std::vector<Text>{T("photo.jpg"), T("yPHOTO.JPG")}));
  // The contents show that the refused rename did not overwrite the first file.
  EXPECT_EQ(ReadFile(T("photo.jpg")), "first");
  EXPECT_EQ(ReadFile(T("yPHOTO.JPG")), "second");
}

// In such a directory the target name already resolves to the file being renamed, and that must
// not count as a collision.
TEST_F(CliWindowsTest, CaseOnlyRenameThroughTheCli) {
  MakeFile(T("photo.jpg"), "picture");
  const CliRun run = RunCli({L"--case", L"upper", L"--json"});
  EXPECT_EQ(run.exit_code, 0u) << run.out;
  EXPECT_EQ(JsonLines(run.out),
            (std::vector<std::string>{
                R"({"old":"photo.jpg","new":"PHOTO.JPG","status":"renamed","error":null})"}));
  EXPECT_EQ(Names(), (std::vector<Text>{T("PHOTO.JPG")}));
  EXPECT_EQ(ReadFile(T("PHOTO.JPG")), "picture");
}

}  // namespace
}  // namespace tramsel
