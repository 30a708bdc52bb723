// SPDX-License-Identifier: GPL-3.0-or-later
// tramsel-cli as a user runs it: the real binary in a real temporary
// directory, its output and exit status, and the directory afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "internal/journal_records.h"
#include "internal/journal_shelf.h"
#include "internal/journal_writer.h"
#include "rename/file_list.h"
#include "rename/journal.h"
#include "support/photo_bytes.h"
#include "support/test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tramsel::testing {
namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;
using NameList = std::vector<Text>;
using testing::BigEndian;
using testing::Box;
using testing::MovieHeader;

// Holds what one run left behind. exit_code is -1 until a run has been made, and a command killed
// by a signal gives -1 as well, so tests compare it with the exact status they expect. out and err
// are the raw bytes of the two streams, kept apart because several tests require one of them to be
// empty.
struct CliRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Makes one argument survive the shell as exactly one word. Between POSIX single quotes nothing is
// special except the quote itself, so that one is closed, escaped and reopened: it's becomes
// 'it'\''s'. An empty argument becomes '' and still reaches the program, which the row that passes
// an empty value to --at depends on.
std::string ShellQuote(const std::string& argument) {
#ifdef _WIN32
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
#else
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
#endif
}

// Turns the result of std::system into an exit code. On POSIX a command that exits with 2 gives
// status 0x0200: the low seven bits are zero, and shifting by eight leaves 2. A std::system that
// itself fails returns -1, whose low bits are all set, so it comes out as -1 too.
int ExitCode(int status) {
#ifdef _WIN32
  return status;
#else
  // std::system returns a wait status: the exit code is in bits 8-15; a
  // process killed by a signal shows as -1.
  return (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
#endif
}

// Opens in binary mode so that line ends arrive untranslated. A file that does not exist reads as
// the empty string rather than as an error, so a check for empty output cannot tell a missing file
// from an empty one.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a dry run prints becomes what a real run prints, if it is right.
std::string AsRealRun(std::string json) {
  // Replaces every occurrence, and goes on searching behind the text just put in. That keeps the
  // loop finite even if the new text contained the old one, and keeps the position right when the
  // lengths differ, as with conflict and failed.
  const auto replace = [&json](const std::string& from, const std::string& to) {
    for (auto at = json.find(from); at != std::string::npos; at = json.find(from, at + to.size())) {
      json.replace(at, from.size(), to);
    }
  };
  // Just the status words are exchanged, with their JSON key around them, so a file name
  // containing "planned" is left alone. Names, order and error texts stay as the dry run printed
  // them, and a comparison with the real output therefore checks all of these.
  replace("\"status\":\"planned\"", "\"status\":\"renamed\"");
  replace("\"status\":\"conflict\"", "\"status\":\"failed\"");
  return json;
}

// Takes the first list by value and extends the copy, so a table row can supply the same base
// arguments first for the dry run and then for the real one.
Arguments With(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The reason shown when a new name is already taken. It is the same in the dry run, in the real
// run and in an undo, and only the word in front of it differs between the first two.
constexpr char kTargetExists[] = "soubor s tímto názvem už existuje";

class CliTest : public TempDirTest {
 protected:
  // The base class goes first because io_ is derived from dir_. On a path, += appends characters
  // without a separator, so /tmp/t becomes /tmp/t-io, a sibling; with /= it would be a folder
  // inside the directory under test.
  void SetUp() override {
    TempDirTest::SetUp();
    io_ = dir_;
    io_ += "-io";  // outside the directory under test
    fs::create_directories(io_);
  }
  // The error_code overload keeps a failed clean-up from throwing out of the test.
  void TearDown() override {
    TempDirTest::TearDown();
    std::error_code ignored;
    fs::remove_all(io_, ignored);
  }

  // Runs tramsel-cli in the fixture's directory; `prefix` goes before it
  // on the shell's command line (setpriv, prlimit, ...).
  CliRun Run(const Arguments& arguments, const std::string& prefix = {}) const {
    std::string command = prefix + ShellQuote(program_.string());
    for (const std::string& argument : arguments) {
      command += ' ' + ShellQuote(argument);
    }
    const fs::path out = io_ / "out";
    const fs::path err = io_ / "err";
    command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
#ifdef _WIN32
    command = '"' + command + '"';  // cmd.exe strips one pair of quotes
#endif
    CliRun run;
#ifdef _WIN32
    // std::system reads the command in the ANSI code page; the names here
    // are UTF-8.
    const std::u8string utf8(command.begin(), command.end());
    run.exit_code = ExitCode(_wsystem(fs::path(utf8).wstring().c_str()));
#else
    run.exit_code = ExitCode(std::system(command.c_str()));
#endif
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  void MakeFiles(const std::vector<const char*>& names) const {
    for (const char* name : names) MakeFile(T(name));
  }
  void Clear() const {
    for (const auto& item : fs::directory_iterator(dir_)) {
      fs::remove_all(item.path());
    }
  }
  // Noon UTC, so that no time zone moves the day.
  void SetLastWrite(const char* name, int year, unsigned month, unsigned day) const {
    using namespace std::chrono;
    const sys_seconds noon =
        sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
        hours{12};
    SetLastWriteTime(Path(T(name)), noon);
  }

#ifndef _WIN32
  // What runs tramsel-cli as a user without privileges (root passes every
  // permission check), or the empty text when the tests run as such a user.
  // Skips the test when it cannot be done.
  std::string Unprivileged() {
    if (geteuid() != 0) return {};
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
      ADD_FAILURE() << "setpriv (util-linux) is needed to run as another user";
      return {};
    }
    fs::permissions(io_, fs::perms::all);  // the shell writes there as root
    // The build may lie in a folder only root can enter (a clone under
    // /root): the other user runs a copy from the shared temporary folder.
    const fs::path copy = io_ / fs::path(TRAMSEL_CLI_PATH).filename();
    fs::copy_file(TRAMSEL_CLI_PATH, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    program_ = copy;
    return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
#endif

  fs::path io_;
  fs::path program_ = TRAMSEL_CLI_PATH;  // what Run runs
};

// --- Bad input --------------------------------------------------------------

struct UsageErrorCase {
  // One refused command line. The same type serves the table of general usage errors and the table
  // for undo and history.
  Arguments arguments;
  std::string named;  // what the message must name
};

TEST_F(CliTest, UsageErrorsNameTheOptionAndRenameNothing) {
  // Every row would rename something if it were accepted.
  const std::vector<UsageErrorCase> cases = {
      {{"--insert", "X", "--bogus"}, "„--bogus“"},
      {{"--insert", "X", "-x"}, "„-x“"},
      {{"--insert", "X", "--replace"}, "„--replace“"},
      {{"--insert", "X", "--mask"}, "„--mask“"},
      {{"--insert", "X", "--delete-front", "abc"}, "„--delete-front“"},
      {{"--insert", "X", "--delete-back", "2147483648"}, "„--delete-back“"},
      {{"--insert", "X", "--at", "-2147483649"}, "„--at“"},
      {{"--insert", "X", "--at", "5 "}, "„--at“"},
      {{"--insert", "X", "--at", ""}, "„--at“"},
      {{"--insert", "X", "--at", "0x"}, "„--at“"},
      {{"--insert", "X", "--add-ext", "abcd"}, "„--add-ext“"},
      {{"--swap-ext", "jpeg", "--to", "png"}, "„--swap-ext“"},
      {{"--swap-ext", "jpg", "--to", "jpeg"}, "„--to“"},
      {{"--insert", "X", "--case", "Upper"}, "„--case“"},
      {{"--insert", "X", "--json=yes"}, "„--json“"},
      {{"--insert", "X", ".", "second"}, "„second“"},
      // Options that the series reset would empty.
      {{"--series", "s", "--replace", "a"}, "„--replace“"},
      {{"--series", "s", "--with", "b"}, "„--with“"},
      {{"--series", "s", "--before-frontback", "_"}, "„--before-frontback“"},
      {{"--case", "lower", "--series", "s"}, "„--case“"},
      {{"--series", "s", "--delete-front", "1"}, "„--delete-front“"},
      {{"--series", "s", "--delete-back", "1"}, "„--delete-back“"},
      {{"--series", "s", "--swap-ext", "txt"}, "„--swap-ext“"},
      {{"--series", "s", "--to", "png"}, "„--to“"},
      // Options that the rename by date would ignore.
      {{"--by-date", "N", "--insert", "X"}, "„--insert“"},
      {{"--by-date", "N", "--at", "1"}, "„--at“"},
      {{"--by-date", "N", "--case", "keep"}, "„--case“"},
      {{"--by-date", "N", "--frontback"}, "„--frontback“"},
      {{"--series", "s", "--by-date", "N"}, "„--series“"},
      {{"--by-date", "N", "--add-ext", "txt"}, "„--add-ext“"},
      {{"--by-date", "N", "--replace", "a"}, "„--replace“"},
      {{"--by-date", "N", "--with", "a"}, "„--with“"},
      {{"--by-date", "N", "--before-frontback", "a"}, "„--before-frontback“"},
      {{"--by-date", "N", "--delete-front", "1"}, "„--delete-front“"},
      {{"--by-date", "N", "--delete-back", "1"}, "„--delete-back“"},
      {{"--by-date", "N", "--swap-ext", "txt"}, "„--swap-ext“"},
      {{"--by-date", "N", "--to", "png"}, "„--to“"},
      // A known option where a value belongs is a forgotten value.
      {{"--insert", "--dry-run"}, "„--insert=--dry-run“"},
      {{"--replace", "a", "--with", "--json"}, "„--with=--json“"},
      {{"--insert", "--mask=*.txt"}, "„--insert=--mask=*.txt“"},
      // Options that would not be read, and options given twice.
      {{"--with", "b"}, "„--with“"},
      {{"--replace", "", "--with", "b"}, "„--with“"},
      {{"--swap-ext", "txt", "--to", "png", "--to", "jpg"}, "„--to“"},
      {{"--to", "png"}, "„--to“"},
      {{"--insert", "X", "--at", "2", "--at", "3"}, "„--at“"},
      {{"--at", "2"}, "„--at“"},
      {{"--insert", "X", "--insert", "Y"}, "„--insert“"},
      {{"--insert", "X", "--dry-run", "--dry-run"}, "„--dry-run“"},
      // An old extension with a capital matches no name: names are compared
      // lower-cased.
      {{"--swap-ext", "JPG", "--to", "png"}, "zadejte ji malými písmeny, „jpg“"},
      {{"--swap-ext", "Txt"}, "„--swap-ext“"},
  };
  MakeFiles({"a_b.txt", "photo.jpg"});
  const NameList before = Names();
  for (const UsageErrorCase& row : cases) {
    std::string shown;
    for (const std::string& argument : row.arguments) shown += argument + ' ';
    SCOPED_TRACE(shown);
    const CliRun run = Run(row.arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tramsel-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(row.named), std::string::npos) << run.err;
    EXPECT_EQ(Names(), before);
  }
}

TEST_F(CliTest, DirectoryThatCannotBeEnteredIsAUsageError) {
  MakeFiles({"a.txt"});
  for (const char* directory : {"missing", "a.txt"}) {
    SCOPED_TRACE(directory);
    const CliRun run = Run({"--insert", "X", directory});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(std::string("do adresáře „") + directory + "“ nelze přejít"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Names(), NameList({T("a.txt")}));
  }
}

#ifndef _WIN32
TEST_F(CliTest, PermissionsAreReportedInCzech) {
  const std::string as_user = Unprivileged();
  ASSERT_FALSE(HasFailure());
  MakeFiles({"a.txt"});
  fs::create_directory(Path(T("closed")));
  fs::create_directory(Path(T("locked")));
  { std::ofstream(Path(T("locked")) / "b.txt") << "b"; }
  fs::permissions(Path(T("closed")), fs::perms::owner_write | fs::perms::owner_exec |
                                         fs::perms::others_write | fs::perms::others_exec);
  fs::permissions(Path(T("locked")),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

  // Can be entered, not listed.
  const CliRun closed = Run({"--insert", "X", "closed"}, as_user);
  EXPECT_EQ(closed.exit_code, 2);
  EXPECT_EQ(closed.err, "tramsel-cli: obsah adresáře „closed“ nelze vypsat: přístup odepřen\n");
  // Listed, but its names cannot change.
  const CliRun locked = Run({"--insert", "X", "locked"}, as_user);
  EXPECT_EQ(locked.exit_code, 1);
  EXPECT_EQ(locked.out,
            "b.txt -> Xb.txt  [selhalo: přístup odepřen]\n"
            "Přejmenováno: 0, beze změny: 0, selhalo: 1.\n");
  EXPECT_TRUE(fs::exists(Path(T("locked")) / "b.txt"));
}
#endif

#ifndef _WIN32
// --- Faults around the renames ----------------------------------------------

// A memory limit leaves AddressSanitizer no room for its shadow memory, and
// its leak check needs a thread of its own at exit.
#ifdef __SANITIZE_ADDRESS__
#define SKIP_UNDER_LIMITS() \
  GTEST_SKIP() << "AddressSanitizer cannot run under a memory or process limit"
#else
#define SKIP_UNDER_LIMITS() static_cast<void>(0)
#endif

// Counts line ends, so a last line without one is not counted.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Checks that a pass over many files still completes when the system refuses to create a thread,
// with the same report and without any word on the error stream.
TEST_F(CliTest, WorksOnWithoutThreadsUnderAProcessLimit) {
  SKIP_UNDER_LIMITS();
  std::string as_user = Unprivileged();
  ASSERT_FALSE(HasFailure());
  // The numbers run from 10000 to 29999. With five digits throughout, alphabetical order is also
  // numerical order, so the first line of the report can be predicted.
  for (int i = 0; i < 20000; ++i) MakeFile(T("f" + std::to_string(10000 + i) + ".txt"));
  if (!as_user.empty()) {
    // The command runs as user 65534, who must be able to write to the directory in order to
    // rename in it. The files may keep their owner, because a rename changes the directory.
    ASSERT_EQ(std::system(("chown 65534:65534 " + ShellQuote(dir_.string())).c_str()), 0);
  }
  // One process and no thread more for this user: the sort keys and the
  // new names are made on the calling thread.
  const CliRun run = Run({"--insert", "_"}, as_user + "prlimit --nproc=1 ");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // 20,000 lines for the renames and one for the summary.
  EXPECT_EQ(Lines(run.out), 20001u);
  EXPECT_EQ(run.out.substr(0, 24), "f10000.txt -> _f10000.tx");
  EXPECT_NE(run.out.find("Přejmenováno: 20000, beze změny: 0, selhalo: 0.\n"), std::string::npos);
  EXPECT_EQ(ReadFile(T("_f29999.txt")), "content of f29999.txt");
}

// Memory runs out in the middle of a pass. What was renamed before that must be listed in full,
// the remaining files must be untouched, and the exit status is 3.
TEST_F(CliTest, MemoryRunningOutListsWhatWasDoneAndExits3) {
  SKIP_UNDER_LIMITS();
  // These are f1000.txt to f3999.txt; with the long name added below there are 3,001 entries, the
  // total named in the message.
  for (int i = 0; i < 3000; ++i) MakeFile(T("f" + std::to_string(1000 + i) + ".txt"));
  // The 1,501st entry grows past the memory the process may have (so large
  // a deletion could shorten it again, so it is made; elsewhere it deletes
  // nothing).
  MakeFile(T("f2500" + std::string(240, 'a') + ".txt"));
  // The long name has 240 letters a, and each is replaced by 130,000 characters, which makes 31.2
  // million. The length also has an upper bound: the whole command goes to sh -c as one argument,
  // and Linux limits a single argument to 131,072 bytes on 4 KiB pages, so about a thousand bytes
  // remain for the paths and the other options.
  const std::string with(130000, 'x');
  // 256 << 20 is 268,435,456 bytes, or 256 MiB of address space. It has to be enough for the
  // program to start and rename the first part, and too little for the long replacement.
  const CliRun run =
      Run({"--insert", "_", "--replace", "a", "--with", with, "--delete-front", "2000000000"},
          "prlimit --as=" + std::to_string(256 << 20) + " ");
  EXPECT_EQ(run.exit_code, 3);
  // The new names were made ahead in parts of 1,024: the first part was
  // renamed, and every rename made has its line.
  EXPECT_EQ(run.err,
            "tramsel-cli: nedostatek paměti; práce se zastavila po 1024 z 3001 souborů, zbylé "
            "zůstaly, jak byly\n");
  // 1,024 renamed files and the summary line.
  EXPECT_EQ(Lines(run.out), 1025u);
  EXPECT_NE(run.out.find("f2023.txt -> _f2023.txt\nPřejmenováno: 1024, beze změny: 0, selhalo: "
                         "0.\n"),
            std::string::npos);
  // Counting from f1000, the 1,024th file is f2023, so f2024 is the first one that must still have
  // its old name.
  EXPECT_EQ(ReadFile(T("_f2023.txt")), "content of f2023.txt");
  EXPECT_EQ(ReadFile(T("f2024.txt")), "content of f2024.txt");
}

// Losing the report must not stop or undo any rename. The rows run one after the other on the same
// two files, and the names at the end show whether both passes went through.
TEST_F(CliTest, ReportThatCannotBeWrittenStopsNoRename) {
  MakeFiles({"a.txt", "b.txt"});
  // A pipe whose reader has already gone: every write fails with EPIPE
  // (and SIGPIPE would end the pass).
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // The reading end is closed before the command starts, so no process holds it any more. The
  // writing end stays open here and is inherited by the shell, which hands it over as standard
  // output under its number.
  close(pipe_ends[0]);
  const std::string cli = ShellQuote(TRAMSEL_CLI_PATH);
  const std::string err = ShellQuote((io_ / "err").string());
  const std::string status = ShellQuote((io_ / "status").string());
  struct Row {
    const char* name;
    std::string command;
    std::string reason;
  };
  // Writing to /dev/full fails as on a full disk. The trailing echo stores the program's exit
  // status in a file, because otherwise std::system would be the sole place to read it; the shell
  // command as a whole then ends with echo's own status, which is 0.
  const Row rows[] = {
      {"full disk", cli + " --insert X >/dev/full 2>" + err + "; echo $? >" + status,
       "na disku není volné místo"},
      {"closed pipe",
       cli + " --insert Y >&" + std::to_string(pipe_ends[1]) + " 2>" + err + "; echo $? >" + status,
       "čtenář výpisu už skončil (přerušená roura)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(std::system(row.command.c_str()), 0);
    EXPECT_EQ(ReadAll(io_ / "status"), "3\n");
    EXPECT_EQ(ReadAll(io_ / "err"), "tramsel-cli: výpis nelze zapsat: " + row.reason +
                                        "; na přejmenování to nemělo vliv, záznam pro vrácení "
                                        "je úplný\n");
  }
  close(pipe_ends[1]);
  // X came from the first row and Y from the second, in front of it. Had either pass stopped
  // early, one of the names would lack a letter.
  EXPECT_EQ(Names(), NameList({T("YXa.txt"), T("YXb.txt")}));
}

// Each of the 2,000 new names is far longer than a file system accepts, so every entry is a
// conflict. The limit of 128 MiB forces the program to work without holding all new names at the
// same time.
TEST_F(CliTest, LongTypedTextsKeepMemoryBounded) {
  SKIP_UNDER_LIMITS();
  for (int i = 0; i < 2000; ++i) MakeFile(T("f" + std::to_string(i) + ".txt"));
  // 2,000 new names of 60,000 characters each would take 480 MB.
  const CliRun run = Run({"--dry-run", "--json", "--insert", std::string(60000, 'x')},
                         "prlimit --as=" + std::to_string(128 << 20) + " ");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // JSON output has one line per file and no summary line, hence exactly 2,000.
  EXPECT_EQ(Lines(run.out), 2000u);
  EXPECT_NE(run.out.find("\"error\":\"název je příliš dlouhý\""), std::string::npos);
}

// The dry run gives the conflicts, with their reasons, that the real run
// then meets.
class UnwritableDirectoryTest : public CliTest {
 protected:
  // Expects a directory d that holds b.txt and is already protected by the caller. The dry run
  // goes first, but since the real run must fail too, both see the same state. The reason is
  // pasted into the JSON as it is, so it must not contain characters that JSON escapes. All checks
  // are non-fatal, so the caller gets control back and can lift the protection even after a
  // mismatch.
  void ExpectForeseen(const std::string& prefix, const std::string& reason) {
    const CliRun dry = Run({"--json", "--dry-run", "--insert", "X", "d"}, prefix);
    const CliRun real = Run({"--json", "--insert", "X", "d"}, prefix);
    EXPECT_EQ(real.exit_code, 1) << real.err;
    EXPECT_EQ(dry.exit_code, 1) << dry.err;
    EXPECT_EQ(real.out, "{\"old\":\"b.txt\",\"new\":\"Xb.txt\",\"status\":\"failed\",\"error\":\"" +
                            reason + "\"}\n");
    EXPECT_EQ(AsRealRun(dry.out), real.out);
    EXPECT_TRUE(fs::exists(Path(T("d")) / "b.txt"));
  }
  // Kept apart from ExpectForeseen because the file has to be written before the directory is made
  // unwritable.
  void MakeDirectory() {
    fs::create_directory(Path(T("d")));
    std::ofstream(Path(T("d")) / "b.txt") << "b";
  }
};

TEST_F(UnwritableDirectoryTest, WithoutWritePermission) {
  const std::string as_user = Unprivileged();
  ASSERT_FALSE(HasFailure());
  MakeDirectory();
  fs::permissions(Path(T("d")), fs::perms::owner_all | fs::perms::others_read |
                                    fs::perms::others_exec | fs::perms::group_read |
                                    fs::perms::group_exec);
  // Without a prefix the command runs as the owner of d, whom the mode still lets write. No rename
  // would be refused then, so there would be nothing to foresee and the test is skipped.
  if (as_user.empty() && access(Path(T("d")).c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user may write to every directory, and setpriv cannot drop that";
  }
  ExpectForeseen(as_user, "přístup odepřen");
}

TEST_F(UnwritableDirectoryTest, OnAReadOnlyMount) {
  MakeDirectory();
  fs::create_directory(Path(T("source")));
  std::ofstream(Path(T("source")) / "b.txt") << "b";
  const std::string d = ShellQuote(Path(T("d")).string());
  // A bind mount does not become read-only in the step that creates it; a second remount sets the
  // flag for this mount point alone. The source directory brings its own b.txt.
  const std::string mount = "mount --bind " + ShellQuote(Path(T("source")).string()) + " " + d +
                            " && mount -o remount,bind,ro " + d;
  // Removed before mounting, so that the b.txt found in d afterwards is the one from the mounted
  // source.
  fs::remove(Path(T("d")) / "b.txt");
  if (std::system((mount + " 2>/dev/null").c_str()) != 0) {
    // Only in case the first mount was made; its status tells nothing here.
    [[maybe_unused]] const int unmounted = std::system(("umount " + d + " 2>/dev/null").c_str());
    GTEST_SKIP() << "no read-only bind mount here (needs root with CAP_SYS_ADMIN)";
  }
  // No change of user here. The command runs with the rights that made the mount possible, so the
  // refusal comes from the read-only mount and not from missing permissions.
  ExpectForeseen("", "systém souborů je jen pro čtení");
  // Has to happen before TearDown, which could not delete anything through a read-only mount.
  EXPECT_EQ(std::system(("umount " + d).c_str()), 0);
}

TEST_F(UnwritableDirectoryTest, ImmutableDirectory) {
  MakeDirectory();
  const std::string d = ShellQuote(Path(T("d")).string());
  if (std::system(("chattr +i " + d + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is refused here (needs CAP_LINUX_IMMUTABLE and a file system "
                    "with the flag)";
  }
  ExpectForeseen("", "operace není povolena (soubor nebo adresář je chráněn proti změnám)");
  EXPECT_EQ(std::system(("chattr -i " + d).c_str()), 0);
}

// In a directory that may be changed, the file itself can still be refused.
TEST_F(UnwritableDirectoryTest, SingleFilesTheDiskRefuses) {
  if (geteuid() != 0) GTEST_SKIP() << "making these files needs root";
  const std::string as_other = Unprivileged();
  ASSERT_FALSE(HasFailure());
  struct Row {
    const char* name;
    const char* setup;   // a shell command beside d, which holds b.txt
    bool as_other;       // run as a user who owns neither d nor b.txt
    std::string reason;  // empty: renamed
  };
  const std::string protected_file =
      "operace není povolena (soubor nebo adresář je chráněn proti změnám)";
  const std::string sticky =
      "soubor patří jinému uživateli a adresář má bit sticky (přejmenovat jej smí jen vlastník)";
  const Row rows[] = {
      {"immutable", "chattr +i d/b.txt", false, protected_file},
      {"append-only", "chattr +a d/b.txt", false, protected_file},
      {"another user's file in a sticky directory", "chmod 1777 d", true, sticky},
      {"own file in a sticky directory", "chmod 1777 d && chown 65534 d/b.txt", true, ""},
      {"another user's file in a sticky directory, as root", "chmod 1777 d", false, ""},
  };
  std::string skipped;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clear();
    MakeDirectory();
    if (std::system((std::string(row.setup) + " 2>/dev/null").c_str()) != 0) {
      skipped += std::string(row.name) + " (chattr needs CAP_LINUX_IMMUTABLE and a file system " +
                 "with the attribute); ";
      continue;
    }
    // No journal: each row's state folder would be another user's for the next.
    const std::string prefix = row.as_other ? as_other : "";
    const CliRun dry = Run({"--json", "--dry-run", "--insert", "X", "d"}, prefix);
    const CliRun real = Run({"--json", "--no-journal", "--insert", "X", "d"}, prefix);
    // Or the directory could not be removed.
    ASSERT_EQ(std::system("chattr -i -a d/b.txt d/Xb.txt 2>/dev/null; true"), 0);
    const int exit_code = row.reason.empty() ? 0 : 1;
    EXPECT_EQ(dry.exit_code, exit_code) << dry.err;
    EXPECT_EQ(real.exit_code, exit_code) << real.err;
    const std::string outcome = row.reason.empty() ? "\"renamed\",\"error\":null"
                                                   : "\"failed\",\"error\":\"" + row.reason + "\"";
    EXPECT_EQ(real.out, "{\"old\":\"b.txt\",\"new\":\"Xb.txt\",\"status\":" + outcome + "}\n");
    EXPECT_EQ(AsRealRun(dry.out), real.out);
    EXPECT_EQ(fs::exists(Path(T("d")) / "b.txt"), !row.reason.empty());
  }
  if (!skipped.empty()) GTEST_SKIP() << "not made here: " << skipped;
}
#endif

// --- Accepted input ---------------------------------------------------------

TEST_F(CliTest, NumbersAreReadAsTheWindowReadsThem) {
  struct Case {
    const char* at;
    const char* renamed_to;  // abc.jpg with X inserted
  };
  // Position 2 means in front of the second character, and both $ and 0X introduce hexadecimal
  // digits. Values outside the name are drawn to its ends: abc.jpg has 7 characters, so 2147483647
  // gives the same abc.jpXg as 7, with X before the last character, and every negative value puts
  // X at the front. Spaces and a plus sign before the digits are accepted.
  const Case cases[] = {
      {" 7", "abc.jpXg"},          {"+2", "aXbc.jpg"}, {"$2", "aXbc.jpg"},
      {"0X2", "aXbc.jpg"},         {"-5", "Xabc.jpg"}, {"2147483647", "abc.jpXg"},
      {"-2147483648", "Xabc.jpg"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.at);
    Clear();
    MakeFiles({"abc.jpg"});
    const CliRun run = Run({"--insert", "X", "--at", row.at});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Names(), NameList({T(row.renamed_to)}));
  }
}

struct RealRunCase {
  const char* label;
  std::vector<const char*> files;
  Arguments arguments;
  // In the order in which Names() lists them, which is not the order of the report: in the mask
  // row XC.JPG stands before Xa.jpg here, while the report has a.jpg before C.JPG.
  NameList after;
  std::string out;
};

TEST_F(CliTest, RenamesAsTheControlsSay) {
  // The rows also fix the order of the steps. In frontback_then_insert, side-b first becomes
  // side-back, and the underscore then goes before the sixth character, giving side-_back. In
  // delete_back_in_hex_and_front, $2 takes gh and 1 takes a from abcdefgh, leaving bcdef with its
  // extension untouched. A file outside the mask is neither listed nor counted as unchanged, and
  // the mask *.jpg also takes C.JPG.
  const std::vector<RealRunCase> cases = {
      {"replace_and_title_case",
       {"my_holiday_photo.jpg", "FOTO.JPG", "Done.txt"},
       {"--replace", "_", "--with", " ", "--case", "title"},
       {T("Done.txt"), T("Foto.jpg"), T("My Holiday Photo.jpg")},
       "Done.txt  [beze změny]\n"
       "FOTO.JPG -> Foto.jpg\n"
       "my_holiday_photo.jpg -> My Holiday Photo.jpg\n"
       "Přejmenováno: 2, beze změny: 1, selhalo: 0.\n"},
      {"czech_upper_case",
       {"žluťoučký kůň.txt"},
       {"--case", "upper"},
       {T("ŽLUŤOUČKÝ KŮŇ.TXT")},
       "žluťoučký kůň.txt -> ŽLUŤOUČKÝ KŮŇ.TXT\n"
       "Přejmenováno: 1, beze změny: 0, selhalo: 0.\n"},
      {"series_with_extension",
       {"b.wav", "a.wav", "readme"},
       {"--series", "track", "--add-ext", "mp3", "--case", "keep"},
       {T("track1.mp3"), T("track2.mp3"), T("track3.mp3")},
       "a.wav -> track1.mp3\n"
       "b.wav -> track2.mp3\n"
       "readme -> track3.mp3\n"
       "Přejmenováno: 3, beze změny: 0, selhalo: 0.\n"},
      {"swap_extension",
       {"x.JPG", "y.jpg", "z.jpeg"},
       {"--swap-ext", "jpg", "--to", "png"},
       {T("x.png"), T("y.png"), T("z.jpeg")},
       "x.JPG -> x.png\n"
       "y.jpg -> y.png\n"
       "z.jpeg  [beze změny]\n"
       "Přejmenováno: 2, beze změny: 1, selhalo: 0.\n"},
      {"frontback_then_insert",
       {"photo 1.jpg", "side-b"},
       {"--frontback", "--insert", "_", "--at", "6"},
       {T("photo_-front.jpg"), T("side-_back")},
       "photo 1.jpg -> photo_-front.jpg\n"
       "side-b -> side-_back\n"
       "Přejmenováno: 2, beze změny: 0, selhalo: 0.\n"},
      {"mask",
       {"a.jpg", "b.txt", "C.JPG"},
       {"--mask", "*.jpg", "--insert", "X"},
       {T("XC.JPG"), T("Xa.jpg"), T("b.txt")},
       "a.jpg -> Xa.jpg\n"
       "C.JPG -> XC.JPG\n"
       "Přejmenováno: 2, beze změny: 0, selhalo: 0.\n"},
      {"delete_back_in_hex_and_front",
       {"abcdefgh.jpg"},
       {"--delete-back", "$2", "--delete-front", "1"},
       {T("bcdef.jpg")},
       "abcdefgh.jpg -> bcdef.jpg\n"
       "Přejmenováno: 1, beze změny: 0, selhalo: 0.\n"},
      {"extension_of_three_czech_letters",
       {"readme"},
       {"--add-ext", "čšř"},
       {T("readme.čšř")},
       "readme -> readme.čšř\n"
       "Přejmenováno: 1, beze změny: 0, selhalo: 0.\n"},
      {"empty_directory",
       {},
       {"--insert", "X"},
       {},
       "Přejmenováno: 0, beze změny: 0, selhalo: 0.\n"},
  };
  for (const RealRunCase& row : cases) {
    SCOPED_TRACE(row.label);
    // All rows share one temporary directory, so the leftovers of the previous row must go before
    // the next files are made.
    Clear();
    MakeFiles(row.files);
    const CliRun run = Run(row.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Names(), row.after);
  }
}

TEST_F(CliTest, RenamesInTheGivenDirectory) {
  fs::create_directory(dir_ / "photos");
  MakeFile(T("photos/a.jpg"), "photo");
  MakeFiles({"b.jpg"});
  const CliRun run = Run({"--insert", "X", "photos"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Comparing the contents shows that the file was moved and not replaced by a new one of that
  // name.
  EXPECT_EQ(ReadAll(dir_ / "photos" / "Xa.jpg"), "photo");
  EXPECT_FALSE(fs::exists(dir_ / "photos" / "a.jpg"));
  // The outer directory is the current one while the command runs; b.jpg keeps its name because
  // the argument moves all the work into photos.
  EXPECT_EQ(Names(), NameList({T("b.jpg"), T("photos")}));

  // A directory that looks like an option, after "--"; a value after "=".
  fs::create_directory(dir_ / "-d");
  MakeFile(T("-d/c.jpg"), "dashed");
  const CliRun dashed = Run({"--insert=Y", "--", "-d"});
  EXPECT_EQ(dashed.exit_code, 0) << dashed.err;
  EXPECT_EQ(ReadAll(dir_ / "-d" / "Yc.jpg"), "dashed");
}

TEST_F(CliTest, ValueAfterEqualsIsTakenLiterally) {
  MakeFiles({"a.jpg"});
  // The replacement comes before the insertion: a.jpg becomes --json.jpg and then
  // --dry-run--json.jpg. No option inside the values takes effect, otherwise the file would have
  // kept its name.
  const CliRun run = Run({"--insert=--dry-run", "--replace=a", "--with=--json"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Names(), NameList({T("--dry-run--json.jpg")}));
  // A word that only looks like an option is a value as before.
  const CliRun unknown = Run({"--replace", "--dry-run", "--with", "--x"});
  EXPECT_EQ(unknown.exit_code, 2);
  // Each of the five hyphens in --dry-run--json.jpg becomes --x, and -h is then put in front of
  // the result. --x is accepted as a value because no such option exists, and -h although it is
  // the short name of one.
  const CliRun plain = Run({"--replace", "-", "--with", "--x", "--insert", "-h"});
  EXPECT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(Names(), NameList({T("-h--x--xdry--xrun--x--xjson.jpg")}));
}

TEST_F(CliTest, PassesOverItsOwnExecutable) {
  // Taken from the path of the binary under test, so the test holds whatever that file is called
  // on the platform.
  const std::string own = fs::path(TRAMSEL_CLI_PATH).filename().string();
  // This is just an ordinary file with the program's name, not the program itself, so being passed
  // over depends on the name.
  MakeFiles({own.c_str(), "x.txt"});
  const CliRun run = Run({"--insert", "X"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // A passed-over file gets its own line and its own count. The last item of the summary appears
  // because there was such a file; the summaries of other passes do without it.
  EXPECT_EQ(run.out, own +
                         "  [vynecháno: vlastní program]\n"
                         "x.txt -> Xx.txt\n"
                         "Přejmenováno: 1, beze změny: 0, selhalo: 0, "
                         "vynecháno: 1.\n");
  EXPECT_EQ(ReadFile(T(own)), "content of " + own);
}

#ifndef _WIN32
// Outside Windows, names that differ in letter case are different files, so just the exact
// spelling is passed over. In JSON such an entry has the status skipped and its old name repeated
// as the new one.
TEST_F(CliTest, OwnNameInOtherLetterCaseIsRenamed) {
  MakeFiles({"tramsel-cli", "Tramsel-cli"});
  const CliRun run = Run({"--insert", "X", "--json"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"old\":\"Tramsel-cli\",\"new\":\"XTramsel-cli\","
            "\"status\":\"renamed\",\"error\":null}\n"
            "{\"old\":\"tramsel-cli\",\"new\":\"tramsel-cli\","
            "\"status\":\"skipped\",\"error\":null}\n");
  EXPECT_EQ(Names(), NameList({T("XTramsel-cli"), T("tramsel-cli")}));
}
#endif

TEST_F(CliTest, WarnsOfForbiddenCharactersAndGoesOn) {
  MakeFiles({"IMG_front.jpg"});
  // The character before front is exchanged for the one given. The warning goes to the error
  // stream and does not stop the pass, which the exit status of 0 confirms where the system allows
  // such a name.
  const CliRun run = Run({"--before-frontback", "|"});
  EXPECT_EQ(run.err, "V názvu souboru nesmí být žádný z těchto znaků: \\/:*?\"<>|\n");
#ifndef _WIN32  // "|" is a plain character in POSIX names
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "IMG_front.jpg -> IMG|front.jpg\n"
            "Přejmenováno: 1, beze změny: 0, selhalo: 0.\n");
  EXPECT_EQ(Names(), NameList({T("IMG|front.jpg")}));
#endif
}

TEST_F(CliTest, MaskWithBlanksOrEmptyWarnsAndListsAsBefore) {
  MakeFiles({"a.jpg", "b.mp3", " c.mp3"});
  struct MaskRun {
    Arguments arguments;
    std::string out;
    std::string err;
  };
  const std::vector<MaskRun> runs = {
      {{"--mask", "*.jpg; *.mp3", "--insert", "X", "-n"},
       " c.mp3 -> X c.mp3\n"
       "a.jpg -> Xa.jpg\n"
       "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: 2, beze změny: 0, "
       "konflikty: 0.\n",
       "tramsel-cli: varování: vzor „ *.mp3“ masky „*.jpg; *.mp3“ začíná mezerou, najde tedy "
       "jen názvy, které mezerou začínají; vzory se oddělují jen znakem „;“\n"},
      {{"--mask", "", "--by-date", "N"},
       "Přejmenováno: 0, beze změny: 0, selhalo: 0.\n",
       "tramsel-cli: varování: prázdná maska nenajde žádný soubor\n"},
      {{"--mask", "*.jpg;*.mp3", "--insert", "X", "-n"},
       " c.mp3 -> X c.mp3\n"
       "a.jpg -> Xa.jpg\n"
       "b.mp3 -> Xb.mp3\n"
       "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: 3, beze změny: 0, "
       "konflikty: 0.\n",
       ""},
  };
  const NameList before = Names();
  for (const MaskRun& row : runs) {
    SCOPED_TRACE(row.arguments[1]);
    const CliRun run = Run(row.arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(Names(), before);
  }
}

// --- Dry run ----------------------------------------------------------------

struct PredictionCase {
  const char* label;
  std::vector<const char*> files;
  std::vector<int> years;  // of last write, one per file, when needed
  Arguments arguments;
  // What the real run must print. The dry run is not spelled out separately: its output is
  // converted with AsRealRun and has to match this.
  std::string real_json;
  int exit_code;
};

// For each row the dry run must leave the directory as it was, and its output must differ from
// that of the real run in nothing but the status words. The exit status has to agree as well, so a
// dry run with conflicts also ends with 1.
TEST_F(CliTest, DryRunRenamesNothingAndPredictsTheRealRun) {
  // The first row shows why a prediction must follow the order of the pass. 1x.txt takes x.txt, so
  // 2x.txt can no longer have it. abcde.txt wants bcde.txt, which is still there at that moment
  // and gets out of the way one step too late. bcde.txt itself then moves to cde.txt without
  // trouble.
  std::vector<PredictionCase> cases = {
      {"two_to_one_and_name_of_a_later_entry",
       {"1x.txt", "2x.txt", "abcde.txt", "bcde.txt"},
       {},
       {"--delete-front", "1"},
       "{\"old\":\"1x.txt\",\"new\":\"x.txt\",\"status\":\"renamed\","
       "\"error\":null}\n"
       "{\"old\":\"2x.txt\",\"new\":\"x.txt\",\"status\":\"failed\","
       "\"error\":\"soubor s tímto názvem už existuje\"}\n"
       "{\"old\":\"abcde.txt\",\"new\":\"bcde.txt\",\"status\":\"failed\","
       "\"error\":\"soubor s tímto názvem už existuje\"}\n"
       "{\"old\":\"bcde.txt\",\"new\":\"cde.txt\",\"status\":\"renamed\","
       "\"error\":null}\n",
       1},
      {"slash_in_the_new_name",
       {"p_q.txt", "r.txt"},
       {},
       {"--replace", "_", "--with", "/"},
       "{\"old\":\"p_q.txt\",\"new\":\"p/q.txt\",\"status\":\"failed\","
       "\"error\":\"nepřípustný název souboru\"}\n"
       "{\"old\":\"r.txt\",\"new\":\"r.txt\",\"status\":\"unchanged\","
       "\"error\":null}\n",
       1},
      {"name_of_an_existing_directory",
       {"a", "b"},
       {},
       {"--replace", "b", "--with", "sub"},
       "{\"old\":\"a\",\"new\":\"a\",\"status\":\"unchanged\","
       "\"error\":null}\n"
       "{\"old\":\"b\",\"new\":\"sub\",\"status\":\"failed\","
       "\"error\":\"soubor s tímto názvem už existuje\"}\n",
       1},
      {"all_succeed",
       {"a", "b"},
       {},
       {"--insert", "X"},
       "{\"old\":\"a\",\"new\":\"Xa\",\"status\":\"renamed\",\"error\":null}\n"
       "{\"old\":\"b\",\"new\":\"Xb\",\"status\":\"renamed\",\"error\":null}\n",
       0},
      {"by_date_onto_a_later_file",
       {"Name1.jpg", "a.jpg", "b.txt"},
       {2012, 2008, 2010},
       {"--by-date", "Name"},
       "{\"old\":\"a.jpg\",\"new\":\"Name1.jpg\",\"status\":\"failed\","
       "\"error\":\"soubor s tímto názvem už existuje\"}\n"
       "{\"old\":\"b.txt\",\"new\":\"Name2.txt\",\"status\":\"renamed\","
       "\"error\":null}\n"
       "{\"old\":\"Name1.jpg\",\"new\":\"Name3.jpg\",\"status\":\"renamed\","
       "\"error\":null}\n",
       1},
  };
#ifndef _WIN32
  // Two stray bytes around the X: without it they are the bytes of "é", so
  // the new name is café.jpg on disk (and in the report) although it
  // differs from it as text.
  cases.push_back({"names_that_only_the_bytes_tell_apart",
                   {"café.jpg", "caf\xC3X\xA9.jpg"},
                   {},
                   {"--replace", "X"},
                   "{\"old\":\"café.jpg\",\"new\":\"café.jpg\",\"status\":\"unchanged\","
                   "\"error\":null}\n"
                   "{\"old\":\"caf\\udcc3X\\udca9.jpg\",\"new\":\"café.jpg\","
                   "\"status\":\"failed\",\"error\":\"soubor s tímto názvem už existuje\"}\n",
                   1});
#endif
  for (const PredictionCase& row : cases) {
    SCOPED_TRACE(row.label);
    Clear();
    // Needed by the row that renames b onto an existing directory. It is made again for each row
    // because Clear removes it, and it is part of the names compared before and after the dry run.
    fs::create_directory(dir_ / "sub");
    MakeFiles(row.files);
    // Does nothing for rows without years. In the row by date, a.jpg of 2008 comes first and fails
    // because Name1.jpg is still in place; its number is used up all the same, so b.txt of 2010
    // gets 2 and the old Name1.jpg of 2012 gets 3.
    for (std::size_t i = 0; i < row.years.size(); ++i) {
      SetLastWrite(row.files[i], row.years[i], 6, 1);
    }
    const NameList before = Names();

    // The dry run has to come first, because the real run changes the names that it would look at.
    const CliRun dry = Run(With(row.arguments, {"--dry-run", "--json"}));
    EXPECT_EQ(Names(), before);
    const CliRun real = Run(With(row.arguments, {"--json"}));

    EXPECT_EQ(real.out, row.real_json);
    EXPECT_EQ(real.exit_code, row.exit_code) << real.err;
    EXPECT_EQ(AsRealRun(dry.out), real.out);
    EXPECT_EQ(dry.exit_code, real.exit_code) << dry.err;
  }
}

// The readable form of the conflicts, with the same four files as in the first prediction row. A
// planned clash is called konflikt and one that happened selhalo, and the summaries differ in the
// same way.
TEST_F(CliTest, ConflictsAreShownInCzech) {
  MakeFiles({"1x.txt", "2x.txt", "abcde.txt", "bcde.txt"});
  const CliRun dry = Run({"--delete-front", "1", "--dry-run"});
  EXPECT_EQ(dry.out, std::string("1x.txt -> x.txt\n"
                                 "2x.txt -> x.txt  [konflikt: ") +
                         kTargetExists +
                         "]\n"
                         "abcde.txt -> bcde.txt  [konflikt: " +
                         kTargetExists +
                         "]\n"
                         "bcde.txt -> cde.txt\n"
                         "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: "
                         "2, beze změny: 0, konflikty: 2.\n");
  const CliRun real = Run({"--delete-front", "1"});
  EXPECT_EQ(real.out, std::string("1x.txt -> x.txt\n"
                                  "2x.txt -> x.txt  [selhalo: ") +
                          kTargetExists +
                          "]\n"
                          "abcde.txt -> bcde.txt  [selhalo: " +
                          kTargetExists +
                          "]\n"
                          "bcde.txt -> cde.txt\n"
                          "Přejmenováno: 2, beze změny: 0, selhalo: 2.\n");
  EXPECT_EQ(real.exit_code, 1);
  // The refused files keep their names and their contents.
  EXPECT_EQ(ReadFile(T("2x.txt")), "content of 2x.txt");
  // The first file to ask for x.txt got it, and the second one did not overwrite it.
  EXPECT_EQ(ReadFile(T("x.txt")), "content of 1x.txt");
  EXPECT_EQ(ReadFile(T("abcde.txt")), "content of abcde.txt");
}

// --- Rename by date ---------------------------------------------------------

TEST_F(CliTest, RenameByDateNumbersOldestFirst) {
  // From oldest to newest the dates give b.jpeg, README, c.txt and a.jpg, whatever the alphabet
  // says. The three-letter extensions are kept while the four letters of jpeg are dropped.
  // skip.gif matches no part of the mask, so it keeps its name and takes up no number.
  MakeFiles({"a.jpg", "b.jpeg", "c.txt", "README", "skip.gif"});
  SetLastWrite("a.jpg", 2010, 1, 1);
  SetLastWrite("b.jpeg", 2008, 3, 1);
  SetLastWrite("c.txt", 2009, 6, 1);
  SetLastWrite("README", 2009, 1, 1);
  const CliRun run = Run({"--by-date", "Name", "--mask", "*.jpg;*.jpeg;*.txt;README"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "b.jpeg -> Name1\n"
            "README -> Name2\n"
            "c.txt -> Name3.txt\n"
            "a.jpg -> Name4.jpg\n"
            "Přejmenováno: 4, beze změny: 0, selhalo: 0.\n");
  EXPECT_EQ(Names(),
            NameList({T("Name1"), T("Name2"), T("Name3.txt"), T("Name4.jpg"), T("skip.gif")}));
  // The contents tell which file received which number; the names alone would look the same if two
  // files had changed places.
  EXPECT_EQ(ReadFile(T("Name1")), "content of b.jpeg");
  EXPECT_EQ(ReadFile(T("Name4.jpg")), "content of a.jpg");
}

// --- Names that a terminal must not see raw ---------------------------------

#ifndef _WIN32  // names with control characters and bytes that are no UTF-8
TEST_F(CliTest, EscapesNamesAndKeepsTheirBytes) {
  struct Case {
    const char* name;
    const char* renamed_to;  // byte 0xFE inserted in front
    std::string line;
    std::string json;
  };
  const Case cases[] = {
      {"a\001b.txt", "\376a\001b.txt", "a\\x01b.txt -> \\xFEa\\x01b.txt\n",
       "{\"old\":\"a\\u0001b.txt\",\"new\":\"\\udcfea\\u0001b.txt\","
       "\"status\":\"renamed\",\"error\":null}\n"},
      {"\377.txt", "\376\377.txt", "\\xFF.txt -> \\xFE\\xFF.txt\n",
       "{\"old\":\"\\udcff.txt\",\"new\":\"\\udcfe\\udcff.txt\","
       "\"status\":\"renamed\",\"error\":null}\n"},
      {"esc\033[2J\n", "\376esc\033[2J\n", "esc\\x1B[2J\\x0A -> \\xFEesc\\x1B[2J\\x0A\n",
       "{\"old\":\"esc\\u001b[2J\\u000a\",\"new\":\"\\udcfeesc\\u001b[2J"
       "\\u000a\",\"status\":\"renamed\",\"error\":null}\n"},
      {"exe\u202Etxt.čš", "\376exe\u202Etxt.čš", "exe\\u202Etxt.čš -> \\xFEexe\\u202Etxt.čš\n",
       "{\"old\":\"exe\\u202etxt.čš\",\"new\":\"\\udcfeexe\\u202etxt.čš\","
       "\"status\":\"renamed\",\"error\":null}\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.line);
    Clear();
    MakeFiles({row.name});
    const CliRun dry = Run({"--insert", "\376", "--dry-run"});
    // The dry run adds a summary, so only the first line is compared. A line break inside a name
    // is printed as \x0A, so the first real one ends the entry.
    EXPECT_EQ(dry.out.substr(0, dry.out.find('\n') + 1), row.line);
    const CliRun real = Run({"--insert", "\376", "--json"});
    EXPECT_EQ(real.out, row.json);
    EXPECT_EQ(Names(), NameList({T(row.renamed_to)}));
  }
}
#endif

// --- Help and version -------------------------------------------------------

TEST_F(CliTest, VersionAndHelpRenameNothing) {
  MakeFiles({"a.txt"});
  // --insert stands in front on purpose: asking for the version or the help wins over a rename
  // requested in the same command, as the unchanged name at the end shows.
  const CliRun version = Run({"--insert", "X", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out,
            "tramsel-cli 3.1.4.23\n"
            "Copyright (C) 2026 The Tramsel developers\n"
            "Licence GPLv3+: GNU GPL verze 3 nebo pozdější <https://gnu.org/licenses/gpl.html>.\n"
            "Toto je svobodný software: smíte jej měnit a dále šířit.\n"
            "Není na něj ŽÁDNÁ ZÁRUKA, nakolik to zákon dovoluje.\n");
  EXPECT_EQ(Run({"-V"}).out, version.out);
  const CliRun help = Run({"--insert", "X", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("Použití: tramsel-cli [VOLBY] [ADRESÁŘ]\n", 0), 0u);
  EXPECT_EQ(Run({"-h"}).out, help.out);
  // The spaces on both sides tie the match to a whole entry of the option list, not to a mention
  // somewhere in the text.
  for (const char* listed : {"  -n, --dry-run ", "  -V, --version ", "  -h, --help "}) {
    EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
  }
  EXPECT_EQ(Names(), NameList({T("a.txt")}));
}

TEST_F(CliTest, ShortNamesAreTheirLongOptions) {
  MakeFiles({"a.txt"});
  const CliRun dry = Run({"--insert", "X", "-n"});
  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  // The two outputs can be compared directly because the first dry run left the file as the second
  // one finds it.
  EXPECT_EQ(dry.out, Run({"--insert", "X", "--dry-run"}).out);
  EXPECT_EQ(Names(), NameList({T("a.txt")}));
  // One option under two names is still given twice.
  const CliRun twice = Run({"--insert", "X", "-n", "--dry-run"});
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_NE(twice.err.find("„--dry-run“ je zadána dvakrát"), std::string::npos) << twice.err;
  // As the value of an option it is a text, as "-h" is.
  ASSERT_EQ(Run({"--insert", "-n"}).exit_code, 0);
  EXPECT_EQ(Names(), NameList({T("-na.txt")}));
}

// --- Journal, undo and history ----------------------------------------------

class CliUndoTest : public CliTest {
 protected:
  // Maps each name to the text in that file. Two equal maps mean that the names are back and that
  // each one belongs to the right file, which a list of names could not show. Every entry is read
  // as a file, so tests with subfolders do not use it.
  std::map<Text, std::string> Contents() const {
    std::map<Text, std::string> contents;
    for (const Text& name : Names()) contents[name] = ReadFile(name);
    return contents;
  }
  // Repeated in this class because the function of the same name above is compiled only outside
  // Windows, while these tests run everywhere.
  static std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

// Walks through a chain: two passes, two undos, then an undo of an undo. A plain --undo steps back
// to the next older pass still in effect; it does not pick the previous undo, which would merely
// go back and forth between two states.
TEST_F(CliUndoTest, EachUndoTakesBackThePassBeforeTheLastOneTakenBack) {
  MakeFiles({"a_b.txt", "photo.jpg", "track3"});
  const std::map<Text, std::string> original = Contents();
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);
  const std::map<Text, std::string> inserted = Contents();
  ASSERT_EQ(Run({"--series", "track"}).exit_code, 0);
  ASSERT_EQ(Run({"--replace", "nothing"}).exit_code, 0);  // renames nothing: no journal

  const CliRun history = Run({"--history"});
  EXPECT_EQ(history.exit_code, 0) << history.err;
  ASSERT_EQ(Lines(history.out), 2u) << history.out;
  EXPECT_NE(history.out.find("  tramsel-cli --series track  přejmenováno: 3\n"), std::string::npos)
      << history.out;
  // The newest pass comes first in the history.
  EXPECT_LT(history.out.find("--series"), history.out.find("--insert X"));

  const CliRun first = Run({"--undo"});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  // Cuts out the last line. Searching backwards from size - 2 steps over the final line break and
  // finds the one before it: in "a\nb\n" that is position 1, and the text from position 2 on is
  // "b\n".
  EXPECT_EQ(first.out.substr(first.out.rfind('\n', first.out.size() - 2) + 1),
            "Vráceno zpět: 3, nelze vrátit: 0, průchod nepřejmenoval: 0.\n");
  EXPECT_EQ(Contents(), inserted);
  EXPECT_EQ(Run({"--undo"}).exit_code, 0);
  EXPECT_EQ(Contents(), original);
  const CliRun nothing = Run({"--undo"});
  EXPECT_EQ(nothing.exit_code, 2);
  EXPECT_NE(nothing.err.find("není žádný zaznamenaný průchod"), std::string::npos) << nothing.err;

  // Undos are passes too: the history shows them, and one can be taken back
  // by its id, which brings its pass back as well.
  const CliRun json = Run({"--history", "--json"});
  // Two passes and the two undos that took them back. The pass that found nothing to rename has
  // left no entry.
  ASSERT_EQ(Lines(json.out), 4u) << json.out;
  EXPECT_EQ(json.out.find("{\"id\":\""), 0u);
  EXPECT_NE(json.out.find("\"command\":\"undo\""), std::string::npos);
  EXPECT_NE(json.out.find("\"arguments\":[\"--insert\",\"X\"],"), std::string::npos);
  std::size_t undone = 0;
  for (std::size_t at = 0; (at = json.out.find("\"undone\":true", at)) != std::string::npos; ++at)
    ++undone;
  EXPECT_EQ(undone, 2u);
  // The text {"id":" is 7 characters long, so the 8 characters of the id begin at position 7. The
  // first line is the newest entry, here the undo that removed the X.
  const std::string newest_id = json.out.substr(7, 8);
  const CliRun redo = Run({"--undo", "--id", newest_id});
  EXPECT_EQ(redo.exit_code, 0) << redo.err;
  EXPECT_EQ(Contents(), inserted);
  // Bringing the pass back has made it undoable again, so a plain --undo finds it once more and
  // restores the first names.
  EXPECT_EQ(Run({"--undo"}).exit_code, 0);
  EXPECT_EQ(Contents(), original);
}

TEST_F(CliUndoTest, UndoLeavesAloneWhatIsNotItsOwnAndDryRunPredictsIt) {
  MakeFiles({"a", "b", "c"});
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);
  MakeFile(T("other"), "another file");
  // The file has to be replaced and not just rewritten: new text written into Xa would leave it
  // the same file. Moving another file over it puts a different one under the name, and that is
  // what the undo must notice.
  fs::rename(Path(T("other")), Path(T("Xa")));  // another file under the new name
  MakeFile(T("b"), "new b");                    // the old name taken
  const std::map<Text, std::string> before = Contents();
  const CliRun dry = Run({"--undo", "--dry-run", "--json"});
  EXPECT_EQ(Contents(), before);
  const CliRun real = Run({"--undo", "--json"});
  // An undo works backwards through the pass, so Xc comes before Xb and Xa. Just c can return: the
  // name b is taken again, and Xa is no longer the file that the pass renamed.
  EXPECT_EQ(real.out,
            "{\"old\":\"Xc\",\"new\":\"c\",\"status\":\"renamed\",\"error\":null}\n"
            "{\"old\":\"Xb\",\"new\":\"b\",\"status\":\"failed\","
            "\"error\":\"soubor s tímto názvem už existuje\"}\n"
            "{\"old\":\"Xa\",\"new\":\"a\",\"status\":\"failed\","
            "\"error\":\"pod tímto názvem je teď jiný soubor\"}\n");
  EXPECT_EQ(real.exit_code, 1);
  EXPECT_EQ(AsRealRun(dry.out), real.out);
  EXPECT_EQ(dry.exit_code, real.exit_code);
  EXPECT_EQ(ReadFile(T("Xa")), "another file");
  EXPECT_EQ(ReadFile(T("Xb")), "content of b");
  EXPECT_EQ(ReadFile(T("c")), "content of c");
}

// A pass that cannot be recorded must not start at all, unless --no-journal accepts that it cannot
// be taken back.
TEST_F(CliUndoTest, NoPassWithoutAJournalUnlessAskedFor) {
  MakeFiles({"a.txt"});
  const fs::path blocked = io_ / "not-a-folder";
  { std::ofstream(blocked) << "x"; }
  // A regular file stands where the state folder is expected, so no journal folder can be created
  // inside it. The usual folder is set again right after the run, before the checks.
  SetStateFolder(blocked);
  const CliRun refused = Run({"--insert", "X"});
  SetStateFolder(state_);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(blocked.filename().string()), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("„--no-journal“"), std::string::npos) << refused.err;
  EXPECT_EQ(Names(), NameList({T("a.txt")}));

  SetStateFolder(blocked);
  const CliRun unjournaled = Run({"--insert", "X", "--no-journal"});
  SetStateFolder(state_);
  EXPECT_EQ(unjournaled.exit_code, 0) << unjournaled.err;
  EXPECT_EQ(Names(), NameList({T("Xa.txt")}));

  // The journal folder itself is never the directory renamed.
  fs::create_directories(JournalFolderPath());
  { std::ofstream(JournalFolderPath() / "a.txt") << "x"; }
  // Refused even though the folder holds a file that the insertion would otherwise rename.
  const CliRun inside = Run({"--insert", "X", JournalFolderPath().string()});
  EXPECT_EQ(inside.exit_code, 2);
  EXPECT_TRUE(fs::exists(JournalFolderPath() / "a.txt"));
}

TEST_F(CliUndoTest, OptionsThatUndoAndHistoryDoNotReadAreRefused) {
  MakeFiles({"a.txt"});
  // Leaves a pass that could be undone. If one of the refused command lines were carried out after
  // all, Xa.txt would turn back into a.txt or receive another name.
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);
  const std::vector<UsageErrorCase> cases = {
      {{"--undo", "--mask", "*.txt"}, "„--mask“"},    {{"--undo", "--insert", "Y"}, "„--insert“"},
      {{"--undo", "--by-date", "N"}, "„--by-date“"},  {{"--history", "--dry-run"}, "„--dry-run“"},
      {{"--history", "--undo"}, "„--undo“"},          {{"--id", "abc"}, "„--id“"},
      {{"--undo", "--id", "ffffffff"}, "„ffffffff“"}, {{"--undo", "--id="}, "„--id“"},
  };
  for (const UsageErrorCase& row : cases) {
    SCOPED_TRACE(row.named);
    const CliRun run = Run(row.arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(row.named), std::string::npos) << run.err;
    EXPECT_EQ(Names(), NameList({T("Xa.txt")}));
  }
}

// A pass that still holds its journal is not taken back, nor is its
// journal marked: the undo waits for its end.
TEST_F(CliUndoTest, PassThatStillRunsIsNotTakenBack) {
  MakeFiles({"a.txt"});
  JournalHeader header;
  header.directory = T(fs::current_path().string());
  ASSERT_FALSE(internal::CurrentDirectoryIdentity(header.directory_identity));
  std::unique_ptr<internal::JournalWriter> running;
  ASSERT_TRUE(internal::JournalWriter::Open(header, running).ok());
  const Text a = T("a.txt"), renamed = T("Xa.txt");
  FileList list;  // the one file, as a pass lists it
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  ASSERT_TRUE(running->Record({{{}, {}, list.Identities().at(0), &a, &renamed}}));
  fs::rename(dir_ / "a.txt", dir_ / "Xa.txt");
  const std::string id = running->Header().id;
  const std::string refused = "průchod " + id + " ještě běží";
  for (const Arguments& arguments :
       std::vector<Arguments>{{"--undo"}, {"--undo", "--id", id}, {"--undo", "--dry-run"}}) {
    SCOPED_TRACE(arguments.back());
    const CliRun undo = Run(arguments);
    EXPECT_EQ(undo.exit_code, 2);
    EXPECT_NE(undo.err.find(refused), std::string::npos) << undo.err;
    EXPECT_EQ(Names(), NameList({T("Xa.txt")}));
  }
  const CliRun history = Run({"--history"});
  EXPECT_NE(history.out.find("ještě běží"), std::string::npos) << history.out;
  ASSERT_FALSE(running->Finish({1, 1, 1, 0, false}));
  const CliRun undo = Run({"--undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(Names(), NameList({T("a.txt")}));
}

TEST_F(CliUndoTest, IdIsMatchedWithoutRegardToLetterCase) {
  MakeFiles({"a.txt"});
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);
  std::string id = Run({"--history", "--json"}).out.substr(7, 8);
  // The cast is needed because toupper is undefined for negative values, and a plain char may be
  // negative.
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const CliRun undo = Run({"--undo", "--id", id});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(Names(), NameList({T("a.txt")}));
}

// "Undone" is a fact per file: each case runs its steps in order, and the
// directory afterwards, the exit status and the words said tell whether the
// journal kept track of what is still out.
struct UndoStep {
  // A step names earlier passes by order instead of by id, since the ids are known only while the
  // test runs.
  Arguments arguments;  // "{N}": the id of the N-th journal the case made
  int exit_code;
  std::vector<const char*> names;  // afterwards, in `where`
  std::vector<std::string> says;   // in the output or the messages ("{N}" as above)
  // Searched for exactly as written; the {N} marks are not replaced in these.
  std::vector<std::string> never_says;
  // Runs just before the command, to put a file in the way, to clear it, or to move folders
  // around. An empty function is skipped.
  std::function<void(const fs::path&)> before = nullptr;  // given the directory
  // Folder relative to the directory under test whose files are compared. Needed where the case
  // works in a subfolder.
  const char* where = ".";
};

struct UndoCase {
  const char* label;
  std::vector<const char*> files;
  std::vector<UndoStep> steps;
};

TEST_F(CliUndoTest, UndoneIsKeptPerFile) {
  const std::string nothing_left = "není žádný zaznamenaný průchod";
  const auto make = [](const char* name) {
    return [name](const fs::path& dir) { std::ofstream(dir / name) << "blocker"; };
  };
  const UndoStep pass_in_sub = {{"--insert", "X", "sub"},
                                0,
                                {"Xa"},
                                {},
                                {},
                                [](const fs::path& dir) {
                                  fs::create_directory(dir / "sub");
                                  std::ofstream(dir / "sub" / "a") << "a";
                                },
                                "sub"};
  const std::vector<UndoCase> cases = {
      {"older_pass_first_names_the_newer_and_is_not_used_up",
       {"a", "b"},
       {{{"--insert", "X"}, 0, {"Xa", "Xb"}, {}, {}},
        {{"--insert", "Y"}, 0, {"YXa", "YXb"}, {}, {}},
        {{"--undo", "--id", "{0}"},
         1,
         {"YXa", "YXb"},
         {"novější průchod jej přejmenoval znovu", "průchod {1}", "--undo --id {1}"},
         {}},
        {{"--undo"}, 0, {"Xa", "Xb"}, {}, {}},
        {{"--undo"}, 0, {"a", "b"}, {}, {}},
        {{"--undo"}, 2, {"a", "b"}, {nothing_left}, {}}}},
      {"partly_renamed_again_takes_back_its_own_then_the_rest",
       {"a.txt", "b.jpg"},
       {{{"--insert", "X"}, 0, {"Xa.txt", "Xb.jpg"}, {}, {}},
        {{"--insert", "Y", "--mask", "*.txt"}, 0, {"YXa.txt", "Xb.jpg"}, {}, {}},
        {{"--undo", "--id", "{0}"}, 1, {"YXa.txt", "b.jpg"}, {"průchod {1}"}, {}},
        {{"--history"},
         0,
         {"YXa.txt", "b.jpg"},
         {"vráceno zpět: 1, nelze vrátit: 1, průchod nepřejmenoval: 0\n",
          "přejmenováno: 2, vráceno zčásti (1 z 2)\n"},
         {}},
        {{"--undo"}, 0, {"Xa.txt", "b.jpg"}, {}, {}},
        {{"--undo"},
         0,
         {"a.txt", "b.jpg"},
         {"Vráceno zpět: 1, nelze vrátit: 0, průchod nepřejmenoval: 0, vráceno už dříve: 1.\n"},
         {}}}},
      {"old_name_taken_then_freed_retries_only_what_is_out",
       {"a", "b"},
       {{{"--insert", "X"}, 0, {"Xa", "Xb"}, {}, {}},
        {{"--undo"}, 1, {"Xa", "a", "b"}, {kTargetExists}, {}, make("a")},
        {{"--undo"},
         0,
         {"a", "b"},
         {"Vráceno zpět: 1, nelze vrátit: 0, průchod nepřejmenoval: 0, vráceno už dříve: 1.\n"},
         {"[vynecháno"},
         [](const fs::path& dir) { fs::remove(dir / "a"); }}}},
      {"pass_that_renamed_nothing_is_neither_listed_nor_undone",
       {"a.txt", "b.txt"},
       {{{"--insert", "X"}, 0, {"Xa.txt", "Xb.txt"}, {}, {}},
        {{"--replace", "Xa", "--with", "Xb"}, 1, {"Xa.txt", "Xb.txt"}, {}, {}},
        {{"--history"}, 0, {"Xa.txt", "Xb.txt"}, {"--insert X  přejmenováno: 2\n"}, {"--replace"}},
        {{"--undo", "--id", "{1}"}, 2, {"Xa.txt", "Xb.txt"}, {"nic nepřejmenoval"}, {}},
        {{"--undo"}, 0, {"a.txt", "b.txt"}, {}, {}}}},
      {"moved_folder_with_a_copy_at_the_old_path",
       {},
       {pass_in_sub,
        {{"--undo", "sub"},
         2,
         {"Xa"},
         {nothing_left},
         {},
         [](const fs::path& dir) {
           fs::rename(dir / "sub", dir / "moved");
           fs::copy(dir / "moved", dir / "sub", fs::copy_options::recursive);
         },
         "sub"},
        {{"--undo", "moved"}, 0, {"a"}, {}, {}, nullptr, "moved"}}},
      // The second entry of a file listed twice finds it gone; its record
      // is no rename to take back.
      {"file_listed_twice_by_date",
       {"a.txt"},
       {{{"--mask", "*.txt;a*", "--by-date", "N"}, 1, {"N1.txt"}, {}, {}},
        {{"--undo"}, 0, {"a.txt"}, {"průchod nepřejmenoval: 1.\n"}, {"selhalo"}},
        {{"--history"}, 0, {"a.txt"}, {"selhalo: 1, vráceno\n"}, {"zčásti"}}}},
      {"file_listed_twice_by_a_pass",
       {"a.txt"},
       {{{"--mask", "*.txt;a*", "--insert", "X"}, 1, {"Xa.txt"}, {}, {}},
        {{"--undo"}, 0, {"a.txt"}, {"průchod nepřejmenoval: 1.\n"}, {"selhalo"}}}},
      // Made while the old one stands, the new directory has a number of
      // its own.
      {"replaced_folder_is_not_the_pass_s",
       {},
       {pass_in_sub,
        {{"--undo", "sub"},
         2,
         {"Xa"},
         {nothing_left},
         {},
         [](const fs::path& dir) {
           fs::rename(dir / "sub", dir / "old");
           fs::create_directory(dir / "sub");
           std::ofstream(dir / "sub" / "Xa") << "new";
           fs::remove_all(dir / "old");
         },
         "sub"},
        {{"--history", "sub"}, 0, {"Xa"}, {"není zaznamenán žádný průchod"}, {}, nullptr, "sub"}}},
  };
  for (const UndoCase& row : cases) {
    SCOPED_TRACE(row.label);
    Clear();
    fs::remove_all(JournalFolderPath());
    MakeFiles(row.files);
    std::vector<std::string> ids;  // of the journals made, oldest first
    const auto with_ids = [&ids](std::string text) {
      for (std::size_t n = 0; n < ids.size(); ++n) {
        const std::string mark = "{" + std::to_string(n) + "}";
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
          text.replace(at, mark.size(), ids[n]);
      }
      return text;
    };
    for (std::size_t s = 0; s < row.steps.size(); ++s) {
      const UndoStep& step = row.steps[s];
      SCOPED_TRACE("step " + std::to_string(s + 1));
      if (step.before) step.before(dir_);
      Arguments arguments;
      for (const std::string& argument : step.arguments) arguments.push_back(with_ids(argument));
      const CliRun run = Run(arguments);
      const std::string said = run.out + run.err;
      EXPECT_EQ(run.exit_code, step.exit_code) << said;
      NameList names;
      for (const auto& item : fs::directory_iterator(dir_ / step.where)) {
        if (!item.is_directory()) names.push_back(T(item.path().filename().string()));
      }
      std::sort(names.begin(), names.end());
      NameList expected;
      for (const char* name : step.names) expected.push_back(T(name));
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected) << said;
      for (const std::string& words : step.says)
        EXPECT_NE(said.find(with_ids(words)), std::string::npos) << with_ids(words) << "\n" << said;
      for (const std::string& words : step.never_says)
        EXPECT_EQ(said.find(words), std::string::npos) << words << "\n" << said;
      std::vector<std::string> made;
      if (fs::exists(JournalFolderPath())) {
        for (const auto& item : fs::directory_iterator(JournalFolderPath())) {
          made.push_back(item.path().filename().string());
        }
      }
      std::sort(made.begin(), made.end());
      for (const std::string& name : made) {
        const std::string id = name.substr(23, 8);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      }
    }
  }
}

#ifndef _WIN32
TEST_F(CliUndoTest, AnswersThatCannotBeWrittenExit3) {
  MakeFiles({"a.txt"});
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);  // something for the history to say
  const std::string cli = ShellQuote(TRAMSEL_CLI_PATH);
  const fs::path err = io_ / "err";
  const fs::path status = io_ / "status";
  for (const char* option : {"--help", "--version", "--history"}) {
    SCOPED_TRACE(option);
    ASSERT_EQ(std::system((cli + " " + option + " >/dev/full 2>" + ShellQuote(err.string()) +
                           "; echo $? >" + ShellQuote(status.string()))
                              .c_str()),
              0);
    EXPECT_EQ(ReadAll(status), "3\n");
    EXPECT_EQ(ReadAll(err), "tramsel-cli: výpis nelze zapsat: na disku není volné místo\n");
  }
}

// A command started without one of its standard streams: no journal may
// take the stream's place, or the lines written there would land in it and
// the undo would refuse it as damaged.
TEST_F(CliUndoTest, ClosedStandardStreamsLeaveEveryJournalWhole) {
  for (int i = 0; i < 20000; ++i) MakeFile(T("f" + std::to_string(i)));
  const std::map<Text, std::string> original = Contents();
  const std::string cli = ShellQuote(TRAMSEL_CLI_PATH);
  const std::string status = ShellQuote((io_ / "status").string());
  constexpr char kQuiet[] = " >/dev/null 2>/dev/null";
  // Each row runs a pass and then its undo, with one stream closed in one of the two. The statuses
  // are kept as text with the line break, just as the shell's echo writes them.
  struct Row {
    const char* name;
    std::string pass;  // arguments and streams
    std::string undo;  // streams
    const char* pass_status;
    const char* undo_status;
  };
  // A closed stream leaves its number free, and the system gives a newly opened file the lowest
  // free number. A journal could thus become number 1 or 2 and receive the report or the warnings.
  // With standard output closed, the exit status is 3 although the renames are complete.
  const Row rows[] = {
      // The report cannot be written: exit 3, as to a full disk.
      {"pass without standard output", " --insert X >&- 2>/dev/null", kQuiet, "3\n", "0\n"},
      // The warning of the forbidden character goes nowhere.
      {"pass without error stream", " --insert X --before-frontback '?' 2>&- >/dev/null", kQuiet,
       "0\n", "0\n"},
      {"undo without standard output", std::string(" --insert X") + kQuiet, " >&- 2>/dev/null",
       "0\n", "3\n"},
      {"undo without error stream", std::string(" --insert X") + kQuiet, " 2>&- >/dev/null", "0\n",
       "0\n"},
  };
  // The exit status, as the shell says it.
  const auto status_of = [&](std::string command) {
    // The shell writes the status to a file, which keeps it apart from the result of std::system
    // itself.
    command += "; echo $? >";
    command += status;
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadAll(io_ / "status");
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(status_of(cli + row.pass), row.pass_status);
    EXPECT_EQ(status_of(cli + " --undo" + row.undo), row.undo_status);
    // Each row has to end where it began, since the next one starts from the same files.
    // EXPECT_TRUE with == avoids printing two maps of 20,000 entries on a mismatch.
    EXPECT_TRUE(Contents() == original);
    // Every journal, the undo's too, is read as whole.
    const CliRun history = Run({"--history"});
    // A damaged journal would be mentioned here, so an empty error stream covers the pass and the
    // undo of this row and those of the rows before.
    EXPECT_EQ(history.err, "");
    EXPECT_EQ(history.exit_code, 0);
  }
}

// The state home may be open to everyone (/tmp): what stands there under
// the journal folder's name is used only when it is the user's own folder
// that nobody else can write into. Nothing is changed in what is refused,
// whichever command meets it.
TEST_F(CliUndoTest, JournalFolderThatIsNotSafeIsRefusedAndLeftAsItIs) {
  MakeFiles({"a.txt"});
  const fs::path home = io_ / "shared-state";
  const fs::path folder = home / "tramsel";
  const fs::path victim = io_ / "victim";
  fs::create_directories(victim);
  // Sets mode 0755 explicitly, independent of the umask. The first row expects the same value:
  // 0777 without the write bits for group and others.
  fs::permissions(victim, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  constexpr fs::perms kOpen = fs::perms::all;
  struct Row {
    const char* name;
    const char* plant;  // a shell command in the state home
    fs::path checked;   // what must stay as it was
    fs::perms mode;
    const char* reason;
  };
  const Row rows[] = {
      {"link to another folder", "ln -s ../victim tramsel", victim,
       kOpen & ~(fs::perms::group_write | fs::perms::others_write),
       "je to symbolický odkaz a ten se nesleduje"},
      {"folder open to all", "mkdir tramsel && chmod 0777 tramsel", folder, kOpen,
       "mohou do ní zapisovat i jiní uživatelé"},
      {"folder of another user", "mkdir tramsel && chmod 0700 tramsel && chown 65534 tramsel",
       folder, fs::perms::owner_all, "patří jinému uživateli"},
  };
  SetStateFolder(home);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Just root can give a folder to another user, so that row is left out for everyone else.
    if (geteuid() != 0 && std::string(row.plant).find("chown") != std::string::npos) continue;
    // Starts each row with an empty state home. If a link was planted, remove_all deletes the link
    // and not the folder it points to.
    fs::remove_all(home);
    fs::create_directories(home);
    // Mode 1777, as on /tmp: everyone may create entries, but the sticky bit keeps users from
    // removing those of others.
    fs::permissions(home, kOpen | fs::perms::sticky_bit);
    ASSERT_EQ(std::system(("cd " + ShellQuote(home.string()) + " && " + row.plant).c_str()), 0);
    // A pass, the history and an undo must all refuse the folder, including the history, which
    // would merely read it.
    for (const Arguments& arguments :
         {Arguments{"--insert", "X"}, Arguments{"--history"}, Arguments{"--undo"}}) {
      SCOPED_TRACE(arguments[0]);
      const CliRun run = Run(arguments);
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_NE(run.err.find("„" + folder.string() + "“"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
    }
    // The mode must not have been corrected, and the folder must still be empty: the refusal comes
    // before anything is written, also through the link.
    EXPECT_EQ(fs::status(row.checked).permissions(), row.mode);
    EXPECT_TRUE(fs::is_empty(row.checked));
    EXPECT_EQ(Names(), NameList({T("a.txt")}));
  }
  SetStateFolder(state_);
}

// Reading the history makes nothing and changes nothing in the state home.
TEST_F(CliUndoTest, HistoryChangesNothingInTheStateHome) {
  const std::string as_user = Unprivileged();
  ASSERT_FALSE(HasFailure());
  MakeFiles({"a.txt"});
  // A read-only state home without a journal folder: no pass is recorded.
  fs::create_directories(state_);
  if (!as_user.empty()) {
    // Owned by the user the command runs as, because the next mode grants access to the owner
    // alone.
    ASSERT_EQ(std::system(("chown 65534:65534 " + ShellQuote(state_.string())).c_str()), 0);
  }
  // Readable but not writable, so any attempt to create the journal folder would fail and show up
  // in the error stream or the exit status.
  fs::permissions(state_, fs::perms::owner_read | fs::perms::owner_exec);
  const CliRun empty = Run({"--history"}, as_user);
  EXPECT_EQ(empty.exit_code, 0) << empty.err;
  // An empty history is not an error: the status is 0, and the remark goes to the error stream.
  EXPECT_EQ(empty.err, "V adresáři „" + dir_.string() + "“ není zaznamenán žádný průchod.\n");
  EXPECT_FALSE(fs::exists(JournalFolderPath()));

  // A folder of the user's that others may read keeps its mode.
  fs::permissions(state_, fs::perms::owner_all);
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);
  constexpr fs::perms kReadable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
  fs::permissions(JournalFolderPath(), kReadable);
  const CliRun history = Run({"--history"});
  EXPECT_EQ(history.exit_code, 0) << history.err;
  EXPECT_NE(history.out.find("--insert X"), std::string::npos);
  EXPECT_EQ(fs::status(JournalFolderPath()).permissions(), kReadable);
}

// An undo that takes the files back but cannot note it in the pass's
// journal says so, and how to note it later.
TEST_F(CliUndoTest, UndoThatCannotMarkItsPassExits3) {
  // The undo works in both rows; what differs is whether it can note that in the journal of the
  // pass. Without the note the pass would still count as not taken back, hence exit 3 and a hint
  // with the id.
  const std::string as_user = Unprivileged();
  ASSERT_FALSE(HasFailure());
  struct Row {
    const char* name;
    fs::perms journal_mode;
    int exit_code;
    const char* said;  // in the error stream, or in the history after
  };
  const Row rows[] = {
      {"journal made read-only", fs::perms::owner_read, 3, "nelze označit jako vrácený"},
      // Others may read it, nobody else write: it is read as the user's, so
      // it is marked as the user's too.
      {"journal others may read",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::others_read,
       0, ", vráceno"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Clear();
    MakeFiles({"a.txt"});
    // Leaves no older journals, so the loop that changes modes further down affects the journal of
    // this row's pass alone.
    fs::remove_all(state_);
    fs::create_directories(state_);
    if (!as_user.empty()) {
      ASSERT_EQ(std::system(("chown -R 65534:65534 " + ShellQuote(state_.string()) + " " +
                             ShellQuote(dir_.string()))
                                .c_str()),
                0);
    }
    // Run as the same user as the undo below, so that the journal belongs to that user and the
    // mode set on it decides whether it can be written.
    ASSERT_EQ(Run({"--insert", "X"}, as_user).exit_code, 0);
    for (const auto& item : fs::directory_iterator(JournalFolderPath())) {
      fs::permissions(item.path(), row.journal_mode);
    }
    const CliRun undo = Run({"--undo"}, as_user);
    EXPECT_EQ(undo.exit_code, row.exit_code) << undo.err;
    EXPECT_EQ(Names(), NameList({T("a.txt")}));
    if (row.exit_code == 3) {
      EXPECT_NE(undo.err.find(row.said), std::string::npos) << undo.err;
      EXPECT_NE(undo.err.find("„tramsel-cli --undo --id "), std::string::npos) << undo.err;
    } else {
      EXPECT_NE(Run({"--history"}, as_user).out.find(row.said), std::string::npos);
    }
  }
}

// An undo whose own journal cannot grow (a full disk, here a file size
// limit) stops before its next renames, and says what would go on.
TEST_F(CliUndoTest, UndoThatCannotWriteItsJournalNamesNoJournal) {
  for (int i = 0; i < 2000; ++i) MakeFile(T("f" + std::to_string(i)));
  const std::map<Text, std::string> original = Contents();
  ASSERT_EQ(Run({"--insert", "X"}).exit_code, 0);
  // A process that exceeds the file size limit is normally killed by SIGXFSZ. The empty trap makes
  // the shell ignore that signal, and the programs it starts inherit this, so the write fails with
  // an error the program can report. The limit of 8,192 bytes is too small for a journal of 2,000
  // renames.
  const CliRun stopped = Run({"--undo"}, "trap '' XFSZ; prlimit --fsize=8192 ");
  EXPECT_EQ(stopped.exit_code, 2);
  EXPECT_NE(stopped.err.find("nelze dál zapisovat: soubor by byl větší, než je dovoleno"),
            std::string::npos)
      << stopped.err;
  // The count of 0 shows that no rename was made before its journal entry could be written. The
  // message offers --no-journal because a second attempt with a journal would meet the same limit.
  EXPECT_NE(stopped.out.find("Vracení zastaveno po 0 z 2000 přejmenování. Zbytek vrátí "
                             "„tramsel-cli --undo --no-journal“"),
            std::string::npos)
      << stopped.out;
  const CliRun rest = Run({"--undo", "--no-journal"});
  EXPECT_EQ(rest.exit_code, 0) << rest.err;
  EXPECT_TRUE(Contents() == original);
}

// A signal that was ignored when the command started (nohup, a background
// job of a script) stays ignored: the pass runs to its end.
TEST_F(CliUndoTest, SignalIgnoredAtTheStartStaysIgnored) {
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; ++i) MakeFile(T("f" + std::to_string(i)));
  struct Row {
    int signal_number;
    const char* prefix;
  };
  for (const Row& row : {Row{SIGHUP, "H"}, Row{SIGINT, "I"}}) {
    const int signal_number = row.signal_number;
    const Text prefix = T(row.prefix);
    SCOPED_TRACE(signal_number);
    // Held back until the child ignores it: one that came before would end
    // the child before it runs the command.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, signal_number);
    sigset_t previous;
    // The child inherits the blocked signal, so one that arrives early just waits.
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &held, &previous), 0);
    const pid_t child = fork();
    if (child == 0) {
      // An ignored signal stays ignored across execl, while a handler would be reset. Setting this
      // before the mask is lifted also discards a signal that is already waiting.
      signal(signal_number, SIG_IGN);
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(TRAMSEL_CLI_PATH, TRAMSEL_CLI_PATH, "--insert", row.prefix,
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child at once, without running the parent's
      // exit handlers or flushing its buffers a second time.
      _exit(127);
    }
    // Restored before the check on fork, so that a failing assertion does not leave the signal
    // blocked for the tests that follow.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_GE(child, 0);
    // Again and again until it ends, so that some come while it renames.
    int status = 0;
    pid_t waited = 0;
    // With WNOHANG, waitpid returns 0 as long as the child is running. The child is not reaped
    // before the loop ends, so its process number cannot pass to another process while signals are
    // being sent.
    while ((waited = waitpid(child, &status, WNOHANG)) == 0) {
      kill(child, signal_number);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(waited, child);
    // An exit in the regular way shows that no signal ended the process; status 0 and the full
    // count of prefixed names show that none cut the pass short either.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const NameList names = Names();
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const Text& name) { return name.starts_with(prefix); }),
              kFiles);
  }
}

// A pass stopped at a random point: by SIGINT it reports exactly the files
// that moved; by SIGKILL it reports nothing. Either way one --undo brings
// the directory back, names and contents.
TEST_F(CliUndoTest, StoppedOrKilledPassIsTakenBackWhole) {
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; ++i) MakeFile(T("f" + std::to_string(i)));
  const std::map<Text, std::string> original = Contents();
  std::mt19937 random(20261221);
  int interrupted = 0;
  for (const int signal_number : {SIGINT, SIGINT, SIGKILL, SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    const fs::path out = io_ / "out";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(TRAMSEL_CLI_PATH, TRAMSEL_CLI_PATH, "--insert", "X_", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 250)(random)));
    kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::set<Text> moved;
    for (const Text& name : Names()) {
      if (name.starts_with(U"X_")) moved.insert(name);
    }
    if (signal_number != SIGKILL && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      ++interrupted;
      EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
      const std::string report = ReadAll(out);
      std::set<Text> reported;
      for (std::size_t at = 0; (at = report.find(" -> ", at)) != std::string::npos; ++at) {
        const std::size_t end = report.find('\n', at);
        reported.insert(T(report.substr(at + 4, end - at - 4)));
      }
      EXPECT_EQ(reported, moved);
      EXPECT_NE(report.find("Průchod zastaven po " + std::to_string(moved.size()) + " z " +
                            std::to_string(kFiles) + " souborů."),
                std::string::npos);
    }
    const CliRun undo = Run({"--undo"});
    if (moved.empty()) {
      EXPECT_EQ(undo.exit_code, 2) << undo.err;  // killed before its first rename
    } else {
      EXPECT_EQ(undo.exit_code, 0) << undo.err;
    }
    EXPECT_TRUE(Contents() == original);
  }
  EXPECT_GT(interrupted, 0);
}

// Starts tramsel-cli without waiting for it, its output thrown away.
pid_t Start(const Arguments& arguments) {
  std::vector<std::string> words{TRAMSEL_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(TRAMSEL_CLI_PATH, argv.data());
    _exit(127);
  }
  return child;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Passes started all at once, in folders of their own and, as many as a
// folder keeps, in the folder of a pass that is still running, whose
// journal is then the oldest one there: the journals that every pass
// prunes on its start leave each pass, the running one too, to be taken
// back whole.
TEST_F(CliUndoTest, PassesInParallelLeaveEveryPassToBeTakenBack) {
  constexpr int kLongFiles = 20000;
  constexpr int kOwnFolders = 30;
  for (int i = 0; i < kLongFiles; ++i) MakeFile(T("f" + std::to_string(i)));
  const std::map<Text, std::string> original = Contents();
  const fs::path journals = JournalFolderPath();
  const auto journal_files = [&journals] {
    std::set<fs::path> files;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(journals, error)) files.insert(item.path());
    return files;
  };
  // Held still as soon as its journal is there: a pass holds its journal
  // from its start to its end.
  const pid_t running = Start({"--insert", "L_", dir_.string()});
  ASSERT_GE(running, 0);
  while (journal_files().empty()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  ASSERT_EQ(kill(running, SIGSTOP), 0);
  int status = 0;
  ASSERT_EQ(waitpid(running, &status, WUNTRACED), running);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::set<fs::path> first = journal_files();
  ASSERT_EQ(first.size(), 1u);
  const fs::path running_journal = *first.begin();
  const std::string running_id = running_journal.stem().string().substr(23);
  const NameList listed = Names();
  ASSERT_GT(std::count_if(listed.begin(), listed.end(),
                          [](const Text& name) { return !name.starts_with(U"L_"); }),
            0)
      << "the pass ended before it was held";

  // Files the running pass did not list, one for each short pass here.
  std::vector<pid_t> passes;
  for (std::size_t k = 0; k < kJournalsKept; ++k) {
    const std::string name = "m" + std::to_string(k) + ".s";
    MakeFile(T(name));
    passes.push_back(Start({"--mask", name, "--insert", "S_", dir_.string()}));
  }
  std::vector<fs::path> own;
  for (int k = 0; k < kOwnFolders; ++k) {
    own.push_back(io_ / ("own" + std::to_string(k)));
    fs::create_directories(own.back());
    std::ofstream(own.back() / "a") << k;
    passes.push_back(Start({"--insert", "O_", own.back().string()}));
  }
  for (const pid_t pass : passes) EXPECT_EQ(ExitCodeOf(pass), 0);
  EXPECT_TRUE(fs::exists(running_journal));
  ASSERT_EQ(kill(running, SIGCONT), 0);
  EXPECT_EQ(ExitCodeOf(running), 0);

  // Without a journal of its own, the undo prunes nothing first: the
  // running pass, now the oldest beyond those kept, is still there.
  const CliRun undone = Run({"--undo", "--no-journal", "--id", running_id});
  EXPECT_EQ(undone.exit_code, 0) << undone.err;
  for (std::size_t k = 0; k < kJournalsKept; ++k) {
    const CliRun undo = Run({"--undo"});
    EXPECT_EQ(undo.exit_code, 0) << undo.err;
  }
  std::map<Text, std::string> expected = original;
  for (std::size_t k = 0; k < kJournalsKept; ++k) {
    const Text name = T("m" + std::to_string(k) + ".s");
    expected[name] = "content of " + ToUtf8(name);
  }
  EXPECT_TRUE(Contents() == expected);
  for (int k = 0; k < kOwnFolders; ++k) {
    SCOPED_TRACE(own[k].string());
    const CliRun undo = Run({"--undo", own[k].string()});
    EXPECT_EQ(undo.exit_code, 0) << undo.err;
    EXPECT_EQ(ReadAll(own[k] / "a"), std::to_string(k));
  }
}

// An undo killed halfway (SIGKILL: nothing at its end runs) has marked in
// the pass's journal what it took back so far: the next --undo counts those
// as back already and retries only the rest, and every name comes home.
TEST_F(CliUndoTest, KilledUndoLeavesMarksAndTheNextRetriesTheRest) {
  constexpr std::size_t kFiles = 20000;
  for (std::size_t i = 0; i < kFiles; ++i) MakeFile(T("f" + std::to_string(i)));
  const std::map<Text, std::string> original = Contents();
  ASSERT_EQ(Run({"--insert", "X_"}).exit_code, 0);
  const auto back_now = [this] {
    const NameList names = Names();
    return static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [](const Text& name) { return !name.starts_with(U"X_"); }));
  };
  // Held still now and then to count, and killed once a good share is back.
  const pid_t undo = Start({"--undo"});
  ASSERT_GE(undo, 0);
  std::size_t back = 0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(kill(undo, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(undo, &status, WUNTRACED), undo);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the undo ended before it was killed";
    back = back_now();
    if (back >= kFiles / 4) break;
    ASSERT_EQ(kill(undo, SIGCONT), 0);
  }
  ASSERT_LT(back, kFiles) << "the undo was done before it was killed";
  ASSERT_EQ(kill(undo, SIGKILL), 0);
  EXPECT_EQ(ExitCodeOf(undo), -1);

  const CliRun again = Run({"--undo"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  // "Vráceno zpět: R, nelze vrátit: 0, průchod nepřejmenoval: S, vráceno už
  // dříve: E.": E marked by the killed undo, S taken back after its last mark.
  const std::size_t summary = again.out.rfind("Vráceno zpět: ");
  ASSERT_NE(summary, std::string::npos) << again.out.substr(again.out.size() - 300);
  std::size_t renamed = 0, failed = 0, skipped = 0, earlier = 0;
  ASSERT_EQ(std::sscanf(again.out.c_str() + summary,
                        "Vráceno zpět: %zu, nelze vrátit: %zu, průchod nepřejmenoval: %zu, "
                        "vráceno už dříve: %zu.",
                        &renamed, &failed, &skipped, &earlier),
            4)
      << again.out.substr(summary);
  EXPECT_GT(earlier, 0u);
  EXPECT_EQ(earlier + skipped, back);
  EXPECT_EQ(renamed, kFiles - back);
  EXPECT_EQ(failed, 0u);
  EXPECT_TRUE(Contents() == original);
  EXPECT_NE(Run({"--undo"}).exit_code, 0);  // nothing is left to take back
}
// Holds a running undo still (SIGSTOP) once `back()` counts at least
// `enough`; what it counts then, or 0 when the undo ended first.
std::size_t StopOnceBack(pid_t undo, const std::function<std::size_t()>& back, std::size_t enough) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (kill(undo, SIGSTOP) != 0) return 0;
    int status = 0;
    if (waitpid(undo, &status, WUNTRACED) != undo || !WIFSTOPPED(status)) return 0;
    const std::size_t now = back();
    if (now >= enough) return now;
    kill(undo, SIGCONT);
  }
}

// An undo keeps its pass: a stopped undo's pass stays though others were
// pruned meanwhile, and a pass that was the folder's 101st because it ran
// while others ended is not pruned by its own undo. The next --undo
// finishes each.
TEST_F(CliUndoTest, UndoKeepsItsPassWhilePassesArePruned) {
  constexpr std::size_t kFiles = 20000;
  const auto files_back = [this] {
    const NameList names = Names();
    return static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [](const Text& name) { return name.starts_with(U"f"); }));
  };
  std::size_t small = 0;
  const auto small_passes = [&](std::size_t count) {
    for (std::size_t k = 0; k < count; ++k, ++small) {
      const std::string name = "m" + std::to_string(small) + ".s";
      MakeFile(T(name));
      ASSERT_EQ(Run({"--mask", name, "--insert", "S_"}).exit_code, 0);
    }
  };
  struct Case {
    const char* label;
    // Makes the pass, with kJournalsKept or more passes after it; its id.
    std::function<std::string()> make;
  };
  const std::vector<Case> cases = {
      {"undo_stopped_while_a_pass_prunes",
       [&] {
         for (std::size_t i = 0; i < kFiles; ++i) MakeFile(T("f" + std::to_string(i)));
         EXPECT_EQ(Run({"--insert", "X_"}).exit_code, 0);
         std::string id = Run({"--history", "--json"}).out.substr(7, 8);
         small_passes(kJournalsKept - 1);
         const pid_t undo = Start({"--undo", "--id", id});
         EXPECT_GT(StopOnceBack(undo, files_back, kFiles / 4), 0u);
         small_passes(1);  // the folder's 101st
         kill(undo, SIGTERM);
         kill(undo, SIGCONT);
         EXPECT_EQ(ExitCodeOf(undo), 143);
         EXPECT_LT(files_back(), kFiles);
         return id;
       }},
      {"pass_that_ran_while_others_ended",
       [&] {
         MakeFile(T("f.txt"));
         JournalHeader header;
         header.directory = T(fs::current_path().string());
         EXPECT_FALSE(internal::CurrentDirectoryIdentity(header.directory_identity));
         std::unique_ptr<internal::JournalWriter> running;
         EXPECT_TRUE(internal::JournalWriter::Open(header, running).ok());
         const Text old_name = T("f.txt"), new_name = T("Xf.txt");
         FileList list;
         EXPECT_EQ(list.Create(), ReadResult::kRead);
         EXPECT_TRUE(running->Record({{{}, {}, list.Identities().at(0), &old_name, &new_name}}));
         fs::rename(dir_ / "f.txt", dir_ / "Xf.txt");
         small_passes(kJournalsKept + 5);
         EXPECT_FALSE(running->Finish({1, 1, 1, 0, false}));
         return running->Header().id;
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    Clear();
    fs::remove_all(JournalFolderPath());
    small = 0;
    const std::string id = row.make();
    ASSERT_EQ(id.size(), 8u);
    const CliRun undo = Run({"--undo", "--id", id});
    EXPECT_EQ(undo.exit_code, 0) << undo.err;
    EXPECT_EQ(undo.err.find("nelze označit"), std::string::npos) << undo.err;
    const NameList names = Names();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const Text& name) { return name.starts_with(U"X"); }),
              0);
    const std::string history = "\n" + Run({"--history"}).out;
    const std::size_t line = history.find("\n" + id + "  ");
    ASSERT_NE(line, std::string::npos) << history;
    EXPECT_TRUE(history.substr(line, history.find('\n', line + 1) - line).ends_with(", vráceno"))
        << history.substr(line, 200);
  }
}

// A retry after an undo that could not mark its pass, or that was killed,
// counts the files that came back before it as such, in its summary and in
// the history, and none as a file the pass never renamed.
TEST_F(CliUndoTest, RetryCountsWhatCameBackBefore) {
  const std::string as_user = Unprivileged();
  ASSERT_FALSE(HasFailure());
  constexpr std::size_t kFiles = 20000;
  const auto files_back = [this] {
    const NameList names = Names();
    return static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [](const Text& name) { return !name.starts_with(U"X_"); }));
  };
  struct Case {
    const char* label;
    bool as_other_user;  // where the tests run as root: it would pass every check
    std::function<void()> first_undo;
  };
  std::string user;  // the row's
  const std::vector<Case> cases = {
      {"after_an_undo_that_could_not_mark", true,
       [&] {
         for (const auto& item : fs::directory_iterator(JournalFolderPath())) {
           fs::permissions(item.path(), fs::perms::owner_read);
         }
         const CliRun undo = Run({"--undo"}, user);
         EXPECT_EQ(undo.exit_code, 3);
         EXPECT_NE(undo.err.find("nelze označit jako vrácený"), std::string::npos) << undo.err;
         for (const auto& item : fs::directory_iterator(JournalFolderPath())) {
           fs::permissions(item.path(), fs::perms::owner_read | fs::perms::owner_write);
         }
       }},
      {"after_a_killed_undo", false,
       [&] {
         const pid_t undo = Start({"--undo"});
         EXPECT_GT(StopOnceBack(undo, files_back, kFiles / 4), 0u);
         kill(undo, SIGKILL);
         EXPECT_EQ(ExitCodeOf(undo), -1);
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    Clear();
    fs::remove_all(state_);
    fs::create_directories(state_);
    for (std::size_t i = 0; i < kFiles; ++i) MakeFile(T("f" + std::to_string(i)));
    user = row.as_other_user ? as_user : std::string();
    if (!user.empty()) {
      ASSERT_EQ(std::system(("chown -R 65534:65534 " + ShellQuote(state_.string()) + " " +
                             ShellQuote(dir_.string()))
                                .c_str()),
                0);
    }
    const std::map<Text, std::string> original = Contents();
    ASSERT_EQ(Run({"--insert", "X_"}, user).exit_code, 0);
    row.first_undo();
    const std::size_t back = files_back();
    ASSERT_GT(back, 0u);

    const CliRun again = Run({"--undo"}, user);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    const std::string figures =
        "vrátit: 0, průchod nepřejmenoval: 0, vráceno už dříve: " + std::to_string(back);
    EXPECT_NE(again.out.find("Vráceno zpět: " + std::to_string(kFiles - back) + ", nelze " +
                             figures + ".\n"),
              std::string::npos)
        << again.out.substr(again.out.size() - std::min<std::size_t>(again.out.size(), 300));
    EXPECT_TRUE(Contents() == original);
    const std::string history = Run({"--history"}, user).out;
    if (back < kFiles) {
      // The retry took files back: its journal counts as it reported.
      EXPECT_NE(history.find(figures + "\n"), std::string::npos) << history;
    }
    EXPECT_EQ(history.find("průchod nepřejmenoval: " + std::to_string(back)), std::string::npos)
        << history;
  }
}
#endif

// --- Photo mode -------------------------------------------------------------

// Movies written byte by byte (our own reader, in every build), a sidecar
// and a file with no date of its own but its last write.
class CliPhotoTest : public CliUndoTest {
 protected:
  void SetUp() override {
    CliUndoTest::SetUp();
    const std::string ftyp = Box("ftyp", std::string("qt  ") + BigEndian(0, 4) + "qt  ");
    constexpr std::uint64_t kSince1904 = 2082844800;
    WriteBytes("clip_b.mov", ftyp + Box("moov", MovieHeader(0, kSince1904 + 1610280010)));
    WriteBytes("clip_a.MOV", ftyp + Box("moov", MovieHeader(1, kSince1904 + 1591005600)));
    WriteBytes("CLIP_A.xmp", "<x:xmpmeta/>");
    MakeFiles({"note.txt"});
    SetLastWrite("note.txt", 2019, 1, 1);
  }
  void WriteBytes(const char* name, const std::string& bytes) const {
    std::ofstream(Path(T(name)), std::ios::binary) << bytes;
  }
};

struct PhotoOutputCase {
  Arguments arguments;
  std::string out;
};

TEST_F(CliPhotoTest, ShowsEachFilesDateSourceAndShot) {
  const PhotoOutputCase cases[] = {
      {{"--by-date", "N", "--photos", "--dry-run"},
       "note.txt -> N1.txt  (2019-01-01 13:00:00 soubor; snímek 1)\n"
       "clip_a.MOV -> N2.MOV  (2020-06-01 12:00:00 video; snímek 2)\n"
       "CLIP_A.xmp -> N2.xmp  (2020-06-01 12:00:00 video; snímek 2, doprovodný soubor)\n"
       "clip_b.mov -> N3.mov  (2021-01-10 13:00:10 video; snímek 3)\n"
       "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: 4, beze změny: 0, "
       "konflikty: 0.\n"},
      {{"--by-date", "N", "--photos", "--dry-run", "--mask", "*.mov"},
       "clip_a.MOV -> N1.MOV  (2020-06-01 12:00:00 video; snímek 1)\n"
       "CLIP_A.xmp -> N1.xmp  (2020-06-01 12:00:00 video; snímek 1, doprovodný soubor)\n"
       "clip_b.mov -> N2.mov  (2021-01-10 13:00:10 video; snímek 2)\n"
       "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: 3, beze změny: 0, "
       "konflikty: 0.\n"},
      {{"--by-date", "N", "--photos", "--dry-run", "--json", "--mask", "clip_b*;note*"},
       "{\"old\":\"note.txt\",\"new\":\"N1.txt\",\"status\":\"planned\",\"error\":null,"
       "\"date\":\"2019-01-01T12:00:00Z\",\"source\":\"soubor\",\"shot\":1,\"sidecar\":false,"
       "\"note\":null}\n"
       "{\"old\":\"clip_b.mov\",\"new\":\"N2.mov\",\"status\":\"planned\",\"error\":null,"
       "\"date\":\"2021-01-10T12:00:10Z\",\"source\":\"video\",\"shot\":2,\"sidecar\":false,"
       "\"note\":null}\n"},
      // Off, the lines are the rename by date's as ever.
      {{"--by-date", "N", "--dry-run", "--mask", "*.mov;*.txt"},
       "note.txt -> N1.txt\n"
       "clip_b.mov -> N2.mov\n"
       "clip_a.MOV -> N3.MOV\n"
       "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: 3, beze změny: 0, "
       "konflikty: 0.\n"},
  };
  SetLastWrite("clip_b.mov", 2019, 6, 1);
  SetLastWrite("clip_a.MOV", 2019, 7, 1);
  for (const PhotoOutputCase& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exit_code, 0) << c.arguments.back() << run.err;
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
  }
  EXPECT_EQ(Names(), NameList({T("CLIP_A.xmp"), T("clip_a.MOV"), T("clip_b.mov"), T("note.txt")}));
}

TEST_F(CliPhotoTest, PhotosGoWithByDateOnly) {
  const UsageErrorCase cases[] = {
      {{"--photos"}, "„--photos“"},
      {{"--photos", "--replace", "a"}, "„--photos“"},
      {{"--undo", "--photos"}, "„--photos“"},
      {{"--history", "--photos"}, "„--photos“"},
      {{"--by-date", "N", "--photos", "--insert", "X"}, "„--insert“"},
  };
  const std::map<Text, std::string> before = Contents();
  for (const UsageErrorCase& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments.front();
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Contents(), before);
}

TEST_F(CliPhotoTest, HistoryShowsThePhotoPassAndUndoTakesItBackExactly) {
  const std::map<Text, std::string> before = Contents();
  const CliRun pass = Run({"--by-date", "N", "--photos"});
  ASSERT_EQ(pass.exit_code, 0) << pass.err;
  EXPECT_EQ(Names(), NameList({T("N1.txt"), T("N2.MOV"), T("N2.xmp"), T("N3.mov")}));
  EXPECT_EQ(ReadFile(T("N2.xmp")), "<x:xmpmeta/>");

  const CliRun history = Run({"--history"});
  EXPECT_NE(history.out.find("  tramsel-cli --by-date N --photos  přejmenováno: 4\n"),
            std::string::npos)
      << history.out;
  const CliRun undo = Run({"--undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(Contents(), before);
  // Taken back whole: a second undo finds nothing left of it.
  EXPECT_EQ(Run({"--undo", "--dry-run"}).exit_code, 2);
}

}  // namespace
}  // namespace tramsel::testing
