// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/host_shell.h"

#include <map>
#include <mutex>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#else
#include <sys/wait.h>

#include <cstdlib>
#endif

namespace tramsel::testing {

#ifdef _WIN32

namespace {

namespace fs = std::filesystem;

// Slow tools on a machine busy with other test programs still end well
// within this.
constexpr auto kMostCommandTime = std::chrono::seconds(180);
constexpr auto kMostToolTime = std::chrono::seconds(170);  // then the tool is killed
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Exported by Wine's kernel32 only; the name is allocated on the process heap.
using UnixFileNameFunction = char*(CDECL*)(const WCHAR*);

UnixFileNameFunction WineUnixFileName() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return nullptr;
  return reinterpret_cast<UnixFileNameFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")));
}

struct ProcessHeapFree {
  void operator()(char* memory) const { HeapFree(GetProcessHeap(), 0, memory); }
};

std::string UnixPath(const fs::path& path) {
  const UnixFileNameFunction convert = WineUnixFileName();
  if (convert == nullptr) return {};
  const std::unique_ptr<char, ProcessHeapFree> unix_name(convert(path.c_str()));
  return unix_name ? std::string(unix_name.get()) : std::string();
}

std::wstring Widen(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The folder of one command: its script and the status the script leaves.
class CommandFolder {
 public:
  CommandFolder() {
    static std::atomic<unsigned> count{0};
    path_ = fs::temp_directory_path() / ("tramsel-host-" + std::to_string(GetCurrentProcessId()) +
                                         "-" + std::to_string(++count));
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    fs::create_directories(path_);
  }
  CommandFolder(const CommandFolder&) = delete;
  CommandFolder& operator=(const CommandFolder&) = delete;
  ~CommandFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Started, not waited for: Wine lets a Unix process run on its own.
std::string StartShell(const std::string& script) {
  std::wstring command_line = L"/bin/sh \"" + Widen(script) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return "the host's /bin/sh could not be started (Windows error " +
           std::to_string(GetLastError()) + ")";
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

}  // namespace

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string WhyNoHostShell() {
  if (!RunningUnderWine()) {
    return "Windows itself has no host shell to make the fixtures with (they are made under "
           "Wine)";
  }
  if (WineUnixFileName() == nullptr)
    return "this Wine gives no Unix paths (wine_get_unix_file_name)";
  return {};
}

HostCommandResult RunHostCommand(const std::string& command) {
  if (std::string why = WhyNoHostShell(); !why.empty()) return {-1, why};
  const CommandFolder folder;
  const std::string script = UnixPath(folder.Path() / "run.sh");
  if (script.empty()) return {-1, "no Unix path for " + folder.Path().string()};
  // Binary: the shell would take a carriage return for part of the command.
  // The command has a file of its own, so that a syntax error in it, or a
  // tool that hangs (killed short of the wait's end), still gives a status;
  // the status file appears whole or not at all.
  std::ofstream(folder.Path() / "command.sh", std::ios::binary) << command << "\n";
  std::ofstream(folder.Path() / "run.sh", std::ios::binary)
      << "timeout " << kMostToolTime.count() << " sh \"${0%run.sh}command.sh\" </dev/null\n"
      << "echo $? >\"$0.status.tmp\" && mv \"$0.status.tmp\" \"$0.status\"\n";
  if (std::string failure = StartShell(script); !failure.empty()) return {-1, failure};

  const fs::path status_file = folder.Path() / "run.sh.status";
  const auto deadline = std::chrono::steady_clock::now() + kMostCommandTime;
  while (!fs::exists(status_file)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return {-1, "the host's shell gave no exit status within " +
                      std::to_string(kMostCommandTime.count()) + " s"};
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  std::ifstream in(status_file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  int status = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
  const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (error != std::errc() || end == text.data() || rest != "\n") {
    return {-1, "the host's shell left the exit status '" + text + "'"};
  }
  return {status, {}};
}

#else

bool RunningUnderWine() { return false; }

std::string WhyNoHostShell() { return {}; }

HostCommandResult RunHostCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1) return {-1, "the shell could not be started"};
  if (!WIFEXITED(status)) return {-1, "the shell ended without an exit status"};
  return {WEXITSTATUS(status), {}};
}

#endif

bool HasHostTool(const std::string& tool) {
  static std::mutex lock;
  static std::map<std::string, bool> found;
  const std::lock_guard<std::mutex> hold(lock);
  const auto known = found.find(tool);
  if (known != found.end()) return known->second;
  const HostCommandResult run = RunHostCommand("command -v '" + tool + "' >/dev/null 2>&1");
  return found[tool] = run.failure.empty() && run.exit_status == 0;
}

}  // namespace tramsel::testing
