// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by every GoogleTest target: readable names in failures, real
// temporary directories, file times, a control set with every field filled.
// Portable C++ only (std::filesystem), so the same tests run on Windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "rename/file_system.h"
#include "rename/outcome.h"
#include "rename/text.h"
#include "support/control_sets.h"

namespace tramsel {

// Failures show names, not code points.
inline void PrintTo(const Text& text, std::ostream* os) { *os << '"' << ToUtf8(text) << '"'; }

inline const char* KindName(OutcomeKind kind) {
  constexpr const char* kNames[] = {"planned", "renamed", "unchanged", "skipped", "failed"};
  return kNames[static_cast<int>(kind)];
}
inline const char* RefusalName(Refusal refusal) {
  constexpr const char* kNames[] = {"none",           "target exists", "unacceptable name",
                                    "source missing", "other",         "not the same file",
                                    "not renamed",    "renamed again", "sticky directory",
                                    "shot kept"};
  return kNames[static_cast<int>(refusal)];
}
inline void PrintTo(OutcomeKind kind, std::ostream* os) { *os << KindName(kind); }
inline void PrintTo(Refusal refusal, std::ostream* os) { *os << RefusalName(refusal); }

inline Text T(const char* utf8) { return FromUtf8(utf8); }
inline Text T(const std::string& utf8) { return FromUtf8(utf8); }

}  // namespace tramsel

namespace tramsel::testing {

inline void SetLastWriteTime(const std::filesystem::path& path, std::chrono::sys_seconds time) {
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

// A fresh directory that is also the current one while the test runs; the
// previous current directory comes back and the tree is removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("tramsel-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    // Journals go to a folder of the test's own, beside the directory, never
    // to the user's.
    state_ = dir_;
    state_ += "-state";
    SetStateFolder(state_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    std::filesystem::remove_all(state_, ignored);
  }

  // Where the journal folder is looked for (XDG_STATE_HOME, LOCALAPPDATA).
  static void SetStateFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
    _wputenv_s(L"LOCALAPPDATA", folder.wstring().c_str());
#else
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
#endif
  }
  // The journal folder inside the state folder.
  std::filesystem::path JournalFolderPath() const {
#ifdef _WIN32
    return state_ / "Tramsel";
#else
    return state_ / "tramsel";
#endif
  }

  std::filesystem::path Path(const Text& name) const {
#ifdef _WIN32
    return dir_ / std::filesystem::path(name);
#else
    return dir_ / std::filesystem::path(ToUtf8(name));  // native bytes
#endif
  }
  // Each file gets its own content, so a test can tell where it went.
  void MakeFile(const Text& name, const std::string& content = {}) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << (content.empty() ? "content of " + ToUtf8(name) : content);
  }
  // Last-write time as seconds since 1970 (UTC); the core's tests run in the
  // time zone Europe/Prague (tests/core/pinned_environment.cpp).
  void SetLastWrite(const Text& name, std::int64_t unix_seconds) const {
    SetLastWriteTime(Path(name), std::chrono::sys_seconds{std::chrono::seconds{unix_seconds}});
  }
  std::string ReadFile(const Text& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The directory's file names, sorted by code point.
  std::vector<Text> Names() const {
    std::vector<Text> names;
    for (const auto& item : std::filesystem::directory_iterator(dir_))
#ifdef _WIN32
      names.push_back(item.path().filename().u32string());
#else
      names.push_back(FromUtf8(item.path().filename().string()));
#endif
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
  std::filesystem::path state_;
  std::filesystem::path previous_;
};

}  // namespace tramsel::testing
