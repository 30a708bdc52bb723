// SPDX-License-Identifier: GPL-3.0-or-later
// The host's shell from under Wine, which the photo tests make their
// fixtures with: Wine does not wait for a Unix process, so the exit status
// has to come back by another way, and only once the command has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/host_shell.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

class HostShellTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (const std::string why = testing::WhyNoHostShell(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_F(HostShellTest, GivesTheExitStatusOnceTheCommandHasEnded) {
  struct Case {
    const char* command;
    int status;
  };
  const Case cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"false; exit 255", 255},
      // Its status exists only after the sleep.
      {"sleep 1; exit 7", 7},
      {"no-such-tool-of-tramsel 2>/dev/null", 127},
      // The shell refuses the command, and still gives a status.
      {"if then fi 2>/dev/null", 2},
  };
  for (const Case& c : cases) {
    const testing::HostCommandResult run = testing::RunHostCommand(c.command);
    EXPECT_EQ(run.failure, "") << c.command;
    EXPECT_EQ(run.exit_status, c.status) << c.command;
  }
}

TEST_F(HostShellTest, RunsInTheCurrentDirectoryWithWhatItWrote) {
  // A name beyond any ANSI code page, as the photo tests' own names.
  const std::filesystem::path folder = Path(T("složka 😀"));
  std::filesystem::create_directory(folder);
  std::filesystem::current_path(folder);
  const testing::HostCommandResult run =
      testing::RunHostCommand("sleep 1; printf '%s\\n' \"${PWD##*/}\" >here.txt");
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(run.exit_status, 0);
  std::ifstream in(folder / "here.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "složka 😀\n")
      << "written whole before the status came back";
}

TEST_F(HostShellTest, FindsTheHostsTools) {
  EXPECT_TRUE(testing::HasHostTool("sh"));
  EXPECT_FALSE(testing::HasHostTool("no-such-tool-of-tramsel"));
}

}  // namespace
}  // namespace tramsel
