// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h before shellapi.h.
#include <shellapi.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <ctime>

namespace tramsel::cli {

namespace {

// Lock-free, so a signal handler may set them.
std::atomic<bool> stop_flag{false};
std::atomic<int> stop_signal{0};

void RequestStop(int signal_number) {
  int none = 0;
  stop_signal.compare_exchange_strong(none, signal_number);
  stop_flag.store(true);
}

}  // namespace

const std::atomic<bool>& StopFlag() { return stop_flag; }

int StopSignal() { return stop_signal.load(); }

#ifdef _WIN32

namespace {

// Windows hands a program its arguments as UTF-16; argv would be squeezed
// through the ANSI code page and lose every character outside it. A lone
// surrogate (possible in NTFS names) becomes U+FFFD here.
std::string WideToUtf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();  // the terminating NUL
  return bytes;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RequestStop(2);
      return TRUE;
    case CTRL_CLOSE_EVENT:
      RequestStop(1);
      // The system ends the process when this returns: give the pass a
      // moment to stop and write how it ended.
      Sleep(2000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  // Lines end in "\n" on every system, so JSON lines and scripts reading the
  // output see the same bytes on Windows as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

namespace {

void OnStopSignal(int signal_number) { RequestStop(signal_number); }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A system call that the signal interrupts goes on: the rename in flight
  // completes and the report is written whole.
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // One ignored when the program started stays ignored: nohup, or a
    // background job of a shell script, asked for the command to go on.
    struct sigaction inherited {};
    if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
      continue;
    sigaction(signal_number, &action, nullptr);
  }
  // A reader that went away (head, a closed pipe) must not end the renames
  // halfway: the write fails with EPIPE instead, and the pass goes on.
  signal(SIGPIPE, SIG_IGN);
}

void PrepareConsole() {}

#endif

}  // namespace tramsel::cli
