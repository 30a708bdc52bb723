// SPDX-License-Identifier: GPL-3.0-or-later
// Content tracking on real directories: every file is created with its own
// content, so after a pass we can tell where each one went. After every
// pass and rename by date on disk, each content must be found exactly once,
// under the name its outcome gives, nothing may have left the listed
// directory, and the dry run over a simulated copy must have predicted the
// very same outcomes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "internal/journal_shelf.h"
#include "internal/journal_writer.h"
#include "internal/platform.h"
#include "rename/controls.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/outcome.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "rename/text.h"
#include "rename/undo.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

namespace fs = std::filesystem;

fs::path NativeName(const Text& name) {
#ifdef _WIN32
  return fs::path(name);
#else
  return fs::path(ToUtf8(name));  // the very bytes, valid UTF-8 or not
#endif
}

Text NameOf(const fs::path& path) {
#ifdef _WIN32
  return path.filename().u32string();
#else
  return FromUtf8(path.filename().string());
#endif
}

std::string Describe(const Outcome& outcome) {
  return ToUtf8(outcome.old_name) + " -> " + ToUtf8(outcome.new_name) + ": " +
         KindName(outcome.kind) +
         (outcome.refusal == Refusal::kNone ? "" : std::string("/") + RefusalName(outcome.refusal));
}

std::vector<std::string> Describe(const std::vector<Outcome>& outcomes) {
  std::vector<std::string> lines;
  for (const Outcome& outcome : outcomes) lines.push_back(Describe(outcome));
  return lines;
}

// A directory as the tests see it: each file's content under its name.
struct Snapshot {
  std::map<Text, std::string> files;
  std::set<Text> directories;

  // "name: content" lines, readable in a failure.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& [name, content] : files) lines.push_back(ToUtf8(name) + ": " + content);
    for (const Text& name : directories) lines.push_back(ToUtf8(name) + "/");
    return lines;
  }
};

Snapshot Take(const fs::path& directory) {
  Snapshot snapshot;
  for (const auto& item : fs::directory_iterator(directory)) {
    const Text name = NameOf(item.path());
    if (item.is_directory()) {
      snapshot.directories.insert(name);
    } else {
      std::ifstream in(item.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      snapshot.files[name] = content.str();
    }
  }
  return snapshot;
}

enum class Command { kPass, kByDate };

struct Record {
  std::vector<Outcome> outcomes;
  Snapshot before;
  Snapshot after;
};

// The sandbox holds the listed directory and nothing else, and the listed
// directory holds an empty subdirectory "a": a new name such as "a/b" or
// "../b" would move a file there, and the tests would see it.
class TrackingTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    listed_ = dir_ / "listed";
    fs::create_directory(listed_);
    fs::current_path(listed_);
    // Thousands of journals, each put on disk when it ends: in memory where
    // there is a memory file system (/dev/shm, under Wine Z:\dev\shm).
#ifdef _WIN32
    const fs::path memory = "Z:\\dev\\shm";
#else
    const fs::path memory = "/dev/shm";
#endif
    std::error_code error;
    if (fs::is_directory(memory, error)) {
      memory_state_ = memory / dir_.filename();
      memory_state_ += "-state";
      SetStateFolder(memory_state_);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    if (!memory_state_.empty()) fs::remove_all(memory_state_, ignored);
    TempDirTest::TearDown();
  }
  fs::path memory_state_;

  // Empties the listed directory, then makes the files, each with its own
  // content, and the directories.
  void Populate(const std::vector<Text>& files,
                const std::vector<Text>& directories = {AsciiText("a")}) {
    for (const auto& item : fs::directory_iterator(listed_)) fs::remove_all(item.path());
    int number = 0;
    for (const Text& name : files) {
      std::ofstream out(listed_ / NativeName(name), std::ios::binary);
      out << "content " << ++number;
    }
    for (const Text& name : directories) fs::create_directory(listed_ / NativeName(name));
  }

  // Last-write time at a fixed moment, seconds after 2000-01-01 UTC.
  void SetTime(const Text& name, std::int64_t seconds_from_2000) {
    using namespace std::chrono;
    const sys_seconds moment =
        sys_seconds{sys_days{year{2000} / 1 / 1}} + seconds{seconds_from_2000};
    testing::SetLastWriteTime(listed_ / NativeName(name), moment);
  }

  // Runs the command twice on the same directory, first as a dry run over a
  // simulated copy, then on disk, and checks everything it can.
  Record RunChecked(Command command, const ControlValues& controls,
                    const Text& NameS = AsciiText("Name"),
                    const Text& OwnExeName = AsciiText("tramsel-cli")) {
    Record run;
    run.before = Take(listed_);
#ifdef _WIN32
    FileList list(listed_.u32string());
#else
    FileList list(FromUtf8(listed_.string()));
#endif
    EXPECT_EQ(list.Create(), ReadResult::kRead);
    const std::vector<Text> entries = list.Entries();
    EXPECT_EQ(entries.size(), run.before.files.size());

    std::unique_ptr<SimulatedFileSystem> simulated;
    if (SimulatedFileSystem::FromCurrentDirectory(simulated) || !simulated) {
      ADD_FAILURE() << "cannot read the directory for the dry run";
      return run;
    }
    DiskFileSystem disk;
    // The real run is journaled, so that it can be taken back below.
    JournalHeader header;
    if (command == Command::kPass) {
      header = RenamePassHeader(list.Directory(), {}, controls, list.Mask());
    } else {
      header.command = JournalCommand::kRenameByDate;
      header.directory = list.Directory();
      header.NameS = NameS;
    }
    EXPECT_FALSE(internal::CurrentDirectoryIdentity(header.directory_identity));
    std::unique_ptr<internal::JournalWriter> journal;
    EXPECT_TRUE(internal::JournalWriter::Open(header, journal).ok());
    PassHooks hooks;
    hooks.identities = &list.Identities();
    hooks.journal = journal.get();
    std::vector<Outcome> planned;
    if (command == Command::kPass) {
      ControlValues dry = controls;
      ControlValues real = controls;
      planned = RunRenamePass(entries, dry, OwnExeName, *simulated).outcomes;
      run.outcomes = RunRenamePass(entries, real, OwnExeName, disk, hooks).outcomes;
      EXPECT_EQ(run.outcomes.size(), entries.size());
    } else {
      planned = RunRenameByDate(entries, NameS, OwnExeName, *simulated).outcomes;
      const RenameByDateResult result = RunRenameByDate(entries, NameS, OwnExeName, disk, hooks);
      run.outcomes = result.outcomes;
      int failed = 0;
      int skipped = 0;
      for (const Outcome& outcome : result.outcomes) {
        failed += outcome.kind == OutcomeKind::kFailed;
        skipped += outcome.kind == OutcomeKind::kSkipped;
      }
      EXPECT_EQ(result.failed, failed);
      EXPECT_EQ(result.numbered + skipped, static_cast<int>(entries.size()));
    }
    EXPECT_EQ(Describe(planned), Describe(run.outcomes))
        << "the dry run did not predict the real run";
    run.after = Take(listed_);
    CheckTracked(run, entries, OwnExeName);
    if (journal != nullptr) CheckUndo(run, *journal, entries.size());
    return run;
  }

  // The undo brings back the directory as it was before, names and
  // contents; the undo of that undo brings back the pass's result.
  void CheckUndo(const Record& run, internal::JournalWriter& journal, std::size_t total) {
    PassTally tally{run.outcomes.size(), total, 0, 0, false};
    for (const Outcome& outcome : run.outcomes) {
      tally.renamed += outcome.kind == OutcomeKind::kRenamed;
      tally.failed += outcome.kind == OutcomeKind::kFailed;
    }
    const bool recorded = journal.Recorded() > 0;
    EXPECT_FALSE(journal.Finish(tally));
    if (!recorded) {
      EXPECT_EQ(run.after.Lines(), run.before.Lines());
      return;
    }
    Text path = journal.Path();
    for (const Snapshot* expected : {&run.before, &run.after}) {
      Journal pass;
      JournalProblem problem;
      ASSERT_EQ(Journal::Read(path, pass, problem), JournalDefect::kNone) << problem.line;
      JournalHeader header;
      header.command = JournalCommand::kUndo;
      header.directory = pass.Entry().header.directory;
      header.directory_identity = pass.Entry().header.directory_identity;
      header.undoes = pass.Entry().header.id;
      std::unique_ptr<internal::JournalWriter> undo_journal;
      ASSERT_TRUE(internal::JournalWriter::Open(header, undo_journal).ok());
      PassHooks hooks;
      hooks.journal = undo_journal.get();
      DiskFileSystem disk;
      const UndoResult undone = RunUndo(pass, disk, hooks);
      for (const Outcome& outcome : undone.outcomes) {
        EXPECT_NE(outcome.kind, OutcomeKind::kFailed)
            << Describe(outcome) << "\n"
            << ::testing::PrintToString(Describe(run.outcomes));
      }
      EXPECT_EQ(Take(listed_).Lines(), expected->Lines())
          << (expected == &run.before ? "the undo" : "the undo of the undo");
      const bool undo_recorded = undo_journal->Recorded() > 0;
      EXPECT_FALSE(
          undo_journal->Finish({undone.outcomes.size(), undone.total, undone.asked, 0, false}));
      // An undo that renamed nothing leaves no journal: the pass had changed
      // nothing either.
      if (!undo_recorded) {
        EXPECT_EQ(run.after.Lines(), run.before.Lines());
        return;
      }
      path = undo_journal->Path();
    }
  }

  // Replays the outcomes on the snapshot taken before, checking that each one
  // is true to the directory as the earlier ones left it; the result must be
  // exactly what is on disk now.
  void CheckTracked(const Record& run, const std::vector<Text>& entries, const Text& OwnExeName) {
    std::map<Text, std::string> files = run.before.files;
    auto taken_by_another = [&](const Text& name, const Text& self) {
      const Text key = internal::NameKey(name);
      if (key == internal::NameKey(self)) return false;
      for (const auto& [present, content] : files)
        if (internal::NameKey(present) == key) return true;
      for (const Text& present : run.before.directories)
        if (internal::NameKey(present) == key) return true;
      return false;
    };
    std::multiset<Text> seen;
    for (const Outcome& outcome : run.outcomes) {
      SCOPED_TRACE(Describe(outcome));
      seen.insert(outcome.old_name);
      EXPECT_EQ(outcome.kind == OutcomeKind::kSkipped, outcome.old_name == OwnExeName);
      switch (outcome.kind) {
        case OutcomeKind::kPlanned:
          ADD_FAILURE() << "a rename the file system never answered";
          break;
        case OutcomeKind::kRenamed: {
          EXPECT_TRUE(internal::IsAcceptableNewName(outcome.new_name));
          EXPECT_FALSE(taken_by_another(outcome.new_name, outcome.old_name))
              << "a rename replaced another file";
          auto source = files.find(outcome.old_name);
          ASSERT_NE(source, files.end()) << "renamed a file that was not there";
          const std::string content = source->second;
          files.erase(source);
          files[outcome.new_name] = content;
          break;
        }
        case OutcomeKind::kUnchanged:
          EXPECT_EQ(outcome.new_name, outcome.old_name);
          break;
        case OutcomeKind::kSkipped:
          break;
        case OutcomeKind::kFailed:
          if (outcome.refusal == Refusal::kTargetExists) {
            EXPECT_TRUE(taken_by_another(outcome.new_name, outcome.old_name));
          }
          if (outcome.refusal == Refusal::kUnacceptableName) {
            EXPECT_FALSE(internal::IsAcceptableNewName(outcome.new_name));
          }
          if (outcome.refusal == Refusal::kSourceMissing) {
            EXPECT_EQ(files.count(outcome.old_name), 0u);
          }
          EXPECT_NE(outcome.refusal, Refusal::kNone);
          break;
      }
    }
    EXPECT_EQ(seen, std::multiset<Text>(entries.begin(), entries.end()))
        << "one outcome for every entry";

    Snapshot expected;
    expected.files = files;
    expected.directories = run.before.directories;
    EXPECT_EQ(run.after.Lines(), expected.Lines())
        << "every content exactly once, under the name its outcome gives";
    // Nothing left the listed directory, nothing went into a subdirectory.
    std::vector<Text> sandbox;
    for (const auto& item : fs::directory_iterator(dir_)) sandbox.push_back(NameOf(item.path()));
    EXPECT_EQ(sandbox, std::vector<Text>{AsciiText("listed")});
    for (const Text& name : run.before.directories)
      EXPECT_TRUE(fs::is_empty(listed_ / NativeName(name))) << ToUtf8(name);
  }

  // Where each original content ended up: "old -> new" for every file.
  static std::vector<std::string> Moves(const Record& run) {
    std::map<std::string, Text> name_of_content;
    for (const auto& [name, content] : run.after.files) name_of_content[content] = name;
    std::vector<std::string> moves;
    for (const auto& [name, content] : run.before.files)
      moves.push_back(ToUtf8(name) + " -> " + ToUtf8(name_of_content[content]));
    return moves;
  }

  fs::path listed_;
};

ControlValues TypicalPass() {
  ControlValues controls;
  controls.CoNahradit = T("_");
  controls.CimNahradit = T(" ");
  controls.RadioGroup1 = 3;
  return controls;
}

TEST_F(TrackingTest, TypicalPassMovesEveryContentToItsNewName) {
  Populate({T("my_holiday_photo.jpg"), T("IMG_0001.JPG"), T("track-2.mp3"), T("README"),
            T("žluťoučký_kůň.txt"), T("tramsel-cli")});
  const Record run = RunChecked(Command::kPass, TypicalPass());
  EXPECT_EQ(Moves(run), (std::vector<std::string>{
                            "IMG_0001.JPG -> Img 0001.jpg",
                            "README -> Readme",
                            "my_holiday_photo.jpg -> My Holiday Photo.jpg",
                            "track-2.mp3 -> Track-2.mp3",
                            "tramsel-cli -> tramsel-cli",
                            "žluťoučký_kůň.txt -> Žluťoučký Kůň.txt",
                        }));
}

TEST_F(TrackingTest, CollisionsLeaveTheLaterFileUntouched) {
  struct Case {
    const char* name;
    std::vector<Text> files;
    const char* replace;
    const char* with;
    std::vector<std::string> moves;
  };
  const Case cases[] = {
      {"two entries to one name: the first in list order wins",
       {T("b_x.jpg"), T("bx_.jpg")},
       "_",
       "",
       {"b_x.jpg -> bx.jpg", "bx_.jpg -> bx_.jpg"}},
      {"the new name is a file still to come",
       {T("a.txt"), T("b.txt")},
       "a",
       "b",
       {"a.txt -> a.txt", "b.txt -> b.txt"}},
      {"the new name is a file already passed",
       {T("a.txt"), T("b.txt")},
       "b",
       "a",
       {"a.txt -> a.txt", "b.txt -> b.txt"}},
      {"the new name is a directory", {T("a_")}, "_", "", {"a_ -> a_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Populate(c.files);
    ControlValues controls;
    controls.CoNahradit = T(c.replace);
    controls.CimNahradit = T(c.with);
    EXPECT_EQ(Moves(RunChecked(Command::kPass, controls)), c.moves);
  }
}

TEST_F(TrackingTest, NamesThatWouldLeaveTheDirectoryAreRefused) {
  struct Case {
    const char* replace;
    const char* with;
  };
  const Case cases[] = {
      {"_", "/"},     // a_b -> a/b, into the subdirectory a
      {"a_b", ".."},  // the parent
      {"a_b", "."},   // the directory itself
      {"a", "../"},   // ../_b, beside the listed directory
      {"a_b", ""},    // the empty name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.replace) + " -> " + c.with);
    Populate({T("a_b")});
    ControlValues controls;
    controls.CoNahradit = T(c.replace);
    controls.CimNahradit = T(c.with);
    const Record run = RunChecked(Command::kPass, controls);
    EXPECT_EQ(Moves(run), std::vector<std::string>{"a_b -> a_b"});
  }
  // A NUL inside the new name itself.
  Populate({T("a_b")});
  ControlValues controls;
  controls.CoNahradit = T("_");
  controls.CimNahradit = Text(1, U'\0');
  const Record run = RunChecked(Command::kPass, controls);
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].kind, OutcomeKind::kFailed);
  EXPECT_EQ(run.outcomes[0].refusal, Refusal::kUnacceptableName);
}

TEST_F(TrackingTest, SeriesNumbersInListOrderAndKeepsCollisionsApart) {
  Populate({T("c.jpg"), T("a.jpg"), T("b.mp3"), T("tramsel-cli")});
  ControlValues series;
  series.ZapisRadu = T("track");
  series.CoNahradit = T("a");  // reset by the series pass
  EXPECT_EQ(Moves(RunChecked(Command::kPass, series)),
            (std::vector<std::string>{"a.jpg -> track1.jpg", "b.mp3 -> track2.mp3",
                                      "c.jpg -> track3.jpg", "tramsel-cli -> tramsel-cli"}));

  // track1.jpg is still there when a.jpg asks for its name.
  Populate({T("a.jpg"), T("track1.jpg")});
  ControlValues again;
  again.ZapisRadu = T("track");
  EXPECT_EQ(Moves(RunChecked(Command::kPass, again)),
            (std::vector<std::string>{"a.jpg -> a.jpg", "track1.jpg -> track2.jpg"}));
}

TEST_F(TrackingTest, CaseOnlyChangeRenamesTheSameFile) {
  Populate({T("PHOTO.JPG"), T("Čeština.TXT")});
  ControlValues lower;
  lower.RadioGroup1 = 1;
  EXPECT_EQ(Moves(RunChecked(Command::kPass, lower)),
            (std::vector<std::string>{"PHOTO.JPG -> photo.jpg", "Čeština.TXT -> čeština.txt"}));
}

TEST_F(TrackingTest, RenameByDateNumbersOldestFirst) {
  Populate({T("b.jpg"), T("a.JPG"), T("c"), T("d.jpeg"), T("tramsel-cli")});
  SetTime(T("a.JPG"), 8 * 365 * 86400);    // 2008
  SetTime(T("c"), 9 * 365 * 86400);        // 2009
  SetTime(T("b.jpg"), 10 * 365 * 86400);   // 2010
  SetTime(T("d.jpeg"), 11 * 365 * 86400);  // 2011
  const Record run = RunChecked(Command::kByDate, ControlValues{});
  EXPECT_EQ(Moves(run),
            (std::vector<std::string>{"a.JPG -> Name1.JPG", "b.jpg -> Name3.jpg", "c -> Name2",
                                      "d.jpeg -> Name4", "tramsel-cli -> tramsel-cli"}));
}

TEST_F(TrackingTest, RenameByDateNeverTakesTheNameOfAFileStillToCome) {
  Populate({T("x.jpg"), T("y.jpg"), T("Name1.jpg")});
  SetTime(T("x.jpg"), 8 * 365 * 86400);
  SetTime(T("y.jpg"), 9 * 365 * 86400);
  SetTime(T("Name1.jpg"), 10 * 365 * 86400);
  const Record run = RunChecked(Command::kByDate, ControlValues{});
  EXPECT_EQ(Moves(run), (std::vector<std::string>{"Name1.jpg -> Name3.jpg", "x.jpg -> x.jpg",
                                                  "y.jpg -> Name2.jpg"}));
}

// --- Randomized: many small directories, reproducible from the seed --------

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

template <std::size_t N>
const char* Pick(std::mt19937_64& random, const char* const (&choices)[N]) {
  return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

struct RandomCase {
  std::vector<Text> files;
  ControlValues controls;
  Text NameS;
  Text OwnExeName = T("tramsel-cli");
  Command command = Command::kPass;
  std::vector<std::int64_t> times;  // by date: seconds from 2000, per file
  std::string description;
};

RandomCase MakeRandomCase(std::mt19937_64& random) {
  // Few bases and extensions, so that names collide, equal later entries,
  // differ only in case, and meet the series and by-date names.
  static const char* const kBases[] = {
      "a",           "A",        "b",       "x_1",    "x 1",   "x-1",   "side a",  "side-b",
      "photo_front", "IMG_0001", "track1",  "track2", "Name1", "Name2", "Tramsel", "tramsel-cli",
      "čeština",     "ČEŠTINA",  ".hidden", "..a",    "a_",    "1",
#ifndef _WIN32
      "bad\377byte",  // not UTF-8: must come back byte for byte
#endif
  };
  static const char* const kExtensions[] = {"",     "",      ".jpg", ".JPG",
                                            ".txt", ".jpeg", ".a",   ".tar.gz"};
  static const char* const kReplace[] = {"",    "",  "",  "_",  "a",    ".",
                                         "jpg", "1", " ", "x_", "Name", "ČE"};
  static const char* const kWith[] = {"", "", " ", "-", "b", "a", "_", "Name1", "A", "x"};
  static const char* const kFrontBack[] = {"", "", "", "_", " ", "x"};
  static const char* const kNumbers[] = {"", "", "1", "2", "-1", "abc", "100", "$2"};
  static const char* const kExtension[] = {"", "", "txt", "jpg", "a"};
  static const char* const kNewExtension[] = {"", "png", "JPG", "jpg"};
  static const char* const kSeries[] = {"", "", "", "", "track", "Name", "a", "x", "Tramsel"};
  static const char* const kInsert[] = {"", "", "", "_", ".", "a"};
  // Texts that would take a name out of the directory, put into one control
  // in every fifth case.
  static const char* const kEscapes[] = {"/", "..", "../", "x/", "x/b", "."};
  static const char* const kAt[] = {"1", "", "2", "100", "-3"};
  static const char* const kNameS[] = {"Name", "Name", "", "track", "x", "Name1"};

  // In every other case names from a handful, which the edits easily map
  // onto each other.
  static const char* const kCloseBases[] = {"a",   "A",   "a_",     "a ",    "x_1",
                                            "x 1", "x-1", "track1", "Name1", "1"};
  static const char* const kCloseExtensions[] = {"", ".jpg", ".JPG"};

  RandomCase c;
  std::set<Text> unique;
  const bool close = std::uniform_int_distribution<int>(0, 1)(random) == 0;
  const int count = std::uniform_int_distribution<int>(1, 7)(random);
  for (int i = 0; i < count; ++i) {
    unique.insert(close ? T(std::string(Pick(random, kCloseBases)) + Pick(random, kCloseExtensions))
                        : T(std::string(Pick(random, kBases)) + Pick(random, kExtensions)));
  }
  c.files.assign(unique.begin(), unique.end());
  if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
    c.OwnExeName =
        c.files[std::uniform_int_distribution<std::size_t>(0, c.files.size() - 1)(random)];

  ControlValues& k = c.controls;
  k.CoNahradit = T(Pick(random, kReplace));
  k.CimNahradit = T(Pick(random, kWith));
  k.CoPredFrontBack = T(Pick(random, kFrontBack));
  k.RadioGroup1 = std::uniform_int_distribution<int>(0, 4)(random);
  k.LabeledEdit1 = T(Pick(random, kNumbers));
  k.LabeledEdit2 = T(Pick(random, kNumbers));
  k.LabeledEdit3 = T(Pick(random, kExtension));
  k.LabeledEdit4 = T(Pick(random, kExtension));
  k.LabeledEdit5 = T(Pick(random, kNewExtension));
  k.ZapisRadu = T(Pick(random, kSeries));
  k.ZamenABFrontBack = std::uniform_int_distribution<int>(0, 1)(random) == 1;
  k.LabeledEdit7 = T(Pick(random, kInsert));
  k.LabeledEdit8 = T(Pick(random, kAt));

  c.NameS = T(Pick(random, kNameS));
  if (std::uniform_int_distribution<int>(0, 4)(random) == 0) {
    Text* targets[] = {&k.CimNahradit, &k.CoPredFrontBack, &k.LabeledEdit5,
                       &k.ZapisRadu,   &k.LabeledEdit7,    &c.NameS};
    *targets[std::uniform_int_distribution<int>(0, 5)(random)] = T(Pick(random, kEscapes));
    if (k.CoNahradit.empty()) k.CoNahradit = T("_");
  }
  if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
    c.command = Command::kByDate;
    // Few distinct moments: equal two-second steps, and one before 1980.
    static const std::int64_t kMoments[] = {-700000000, 0, 1, 86400, 86400 * 400, 300000000};
    for (std::size_t i = 0; i < c.files.size(); ++i)
      c.times.push_back(kMoments[std::uniform_int_distribution<int>(0, 5)(random)]);
  }

  std::ostringstream out;
  out << (c.command == Command::kPass ? "pass" : "by date") << " over";
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    out << " [" << ToUtf8(c.files[i]);
    if (!c.times.empty()) out << " @" << c.times[i];
    out << "]";
  }
  out << " own=" << ToUtf8(c.OwnExeName);
  if (c.command == Command::kByDate) {
    out << " NameS=[" << ToUtf8(c.NameS) << "]";
  } else {
    out << " replace=[" << ToUtf8(k.CoNahradit) << "] with=[" << ToUtf8(k.CimNahradit)
        << "] frontback=[" << ToUtf8(k.CoPredFrontBack) << "] case=" << k.RadioGroup1 << " front=["
        << ToUtf8(k.LabeledEdit1) << "] back=[" << ToUtf8(k.LabeledEdit2) << "] add=["
        << ToUtf8(k.LabeledEdit3) << "] swap=[" << ToUtf8(k.LabeledEdit4) << "]->["
        << ToUtf8(k.LabeledEdit5) << "] series=[" << ToUtf8(k.ZapisRadu)
        << "] ab=" << k.ZamenABFrontBack << " insert=[" << ToUtf8(k.LabeledEdit7) << "]@["
        << ToUtf8(k.LabeledEdit8) << "]";
  }
  c.description = out.str();
  return c;
}

// Bounded in count; TRAMSEL_TRACKING_PASSES and TRAMSEL_TRACKING_SEED give a
// longer or a different run, reproducible all the same. Under Wine every
// file operation costs some twenty times more, hence fewer passes there.
#ifdef _WIN32
constexpr std::uint64_t kRandomPasses = 600;
#else
constexpr std::uint64_t kRandomPasses = 3000;
#endif

TEST_F(TrackingTest, RandomPassesKeepEveryFile) {
  const std::uint64_t seed = FromEnvironment("TRAMSEL_TRACKING_SEED", 20240517);
  const std::uint64_t passes = FromEnvironment("TRAMSEL_TRACKING_PASSES", kRandomPasses);
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; i < passes; ++i) {
    const RandomCase c = MakeRandomCase(random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", pass " + std::to_string(i) + ": " +
                 c.description);
    Populate(c.files, {T("x"), T("track3")});
    for (std::size_t f = 0; f < c.times.size(); ++f) SetTime(c.files[f], c.times[f]);
    RunChecked(c.command, c.controls, c.NameS, c.OwnExeName);
    if (HasFailure()) break;  // the first broken case says enough
  }
}

}  // namespace
}  // namespace tramsel
