// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/journal.h"

#include <gtest/gtest.h>

#include "rename/rename_by_date.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "internal/journal_records.h"
#include "internal/journal_shelf.h"
#include "internal/journal_store.h"
#include "internal/journal_writer.h"
#include "internal/platform.h"
#include "support/no_threads.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

namespace fs = std::filesystem;
using internal::BackOf;
using internal::MarkRecords;
using internal::PlannedRename;
using internal::PruneJournals;
using internal::RecordSet;
using testing::TempDirTest;

// Writes journals of renames, reads them back and checks what survives damage, marks and pruning.
// A journal is made by Open, then Record for the renames, then Finish with the tally; the test
// reads it whole with Journal::Read, or as one entry of the folder with ReadJournalFolder, and the
// two must agree. Undo marks are added to a finished file later. Tests share the journal folder
// within one test, so writing further journals can remove older ones. The damage tests rewrite the
// bytes of a good journal in place.
class JournalTest : public TempDirTest {
 protected:
  // The identity is made up and belongs to no directory the test made. Blanks, a percent sign,
  // accented letters and an empty text are there because the file must give them back exactly.
  JournalHeader PassHeader() const {
    JournalHeader header;
    header.directory = T("/photos/dovolená 2024");
    header.directory_identity = {7, 99};
    header.controls.CoNahradit = T("_");
    header.controls.CimNahradit = T(" %20 ");
    header.controls.RadioGroup1 = 3;
    header.controls.ZamenABFrontBack = true;
    header.controls.LabeledEdit8 = T("");
    header.mask = T("*.jpg;*.gif");
    return header;
  }

  // A finished journal of `renames`; its path.
  Text Write(const JournalHeader& header, const std::vector<JournalRecord>& renames,
             bool stopped = false) {
    std::unique_ptr<internal::JournalWriter> writer;
    const internal::JournalWriter::OpenResult opened =
        internal::JournalWriter::Open(header, writer);
    EXPECT_TRUE(opened.ok()) << opened.code.message();
    if (!opened.ok()) return {};
    std::vector<PlannedRename> block;
    for (const JournalRecord& record : renames) {
      // The entry points at the names inside renames, so those must stay alive until Record has
      // returned. The two empty fields are for names given as bytes, which this helper does not
      // use.
      block.push_back({{}, {}, record.identity, &record.old_name, &record.new_name});
    }
    EXPECT_TRUE(writer->Record(block));
    // The order is handled, total, renamed, failed, stopped. Five renames give 5, 6, 4 and 1, all
    // different, so a mixed-up field shows. At least one rename is required, as 0 - 1 would wrap
    // around.
    PassTally tally{renames.size(), renames.size() + 1, renames.size() - 1, 1, stopped};
    EXPECT_FALSE(writer->Finish(tally));
    return writer->Path();
  }

  std::vector<fs::path> JournalFiles() const {
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(JournalFolderPath())) files.push_back(item);
    // A directory is listed in no particular order, hence the sorting.
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::string Bytes(const fs::path& path) {
    // Binary mode keeps the bytes as they are; the tests compare and replace whole lines including
    // their ends.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Overwrite(const fs::path& path, const std::string& bytes) {
    // Writing into the same file keeps its name and mode. Both matter, since a journal under
    // another name or writable by others is read as foreign.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

// A pass hands the journal its names as the file system's bytes, which go
// in without being decoded whole.
TEST_F(JournalTest, KeepsNamesGivenAsBytesByteForByte) {
  // Besides plain names these hold a blank, a percent sign, control characters, bytes that are no
  // UTF-8, and a letter whose two bytes are parted by an X.
  const std::vector<std::string> names = {
      "plain.jpg",    "a b.jpg",
      "100%.txt",     "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xF0\x9F\x8E\xB5",
      "tab\there\n",  "x\x7f",
      "\xff\xfe.bin", "caf\xC3X\xA9.jpg"};
  std::vector<NativeString> old_names, new_names;
  for (const std::string& name : names) {
    old_names.push_back(ToNative(T(name)));
    new_names.push_back(ToNative(T(name + "~")));
  }
  std::unique_ptr<internal::JournalWriter> writer;
  ASSERT_TRUE(internal::JournalWriter::Open(PassHeader(), writer).ok());
  std::vector<PlannedRename> block;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Here the names go in as bytes and the text pointers stay unset, the reverse of what Write
    // does.
    block.push_back({old_names[i], new_names[i], {7, 2000 + i}});
  }
  ASSERT_TRUE(writer->Record(block));
  ASSERT_FALSE(writer->Finish(PassTally{names.size(), names.size(), names.size(), 0, false}));

  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(writer->Path(), journal, problem), JournalDefect::kNone) << problem.line;
  ASSERT_EQ(journal.RecordCount(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // Compared after turning the text back into bytes, since the bytes are what the file system
    // knows the file by.
    EXPECT_EQ(ToNative(journal.RecordAt(i).old_name), old_names[i]);
    EXPECT_EQ(ToNative(journal.RecordAt(i).new_name), new_names[i]);
  }
}

TEST_F(JournalTest, KeepsEveryNameByteForByteAndHowThePassEnded) {
  std::vector<JournalRecord> renames = {
      {T("a b.jpg"), T("A B.jpg"), {7, 1001}},
      {T("100%.txt"), T("sto procent.txt"), {7, 1002}},
      {T("žluťoučký kůň"), T("ŽLUŤOUČKÝ KŮŇ 🎵"), {7, 1003}},
      {T("tab\there\nnewline"), T("x\x7f"), {7, 1004}},
      // Bytes that are no UTF-8 and a lone surrogate (a Windows name).
      {T("\xff\xfe.bin"), Text{0xD800, U'.', U'b'}, {7, 1005}},
  };
  // Written as stopped, so that the flag is seen to come from the file and not from a default.
  const Text path = Write(PassHeader(), renames, true);

  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone) << problem.line;
  // A reference into journal: another Read into the same object changes what it shows. It is
  // therefore used up before the marks are tested below.
  const JournalEntry& entry = journal.Entry();
  EXPECT_EQ(entry.header.directory, T("/photos/dovolená 2024"));
  EXPECT_EQ(entry.header.directory_identity, (FileIdentity{7, 99}));
  EXPECT_EQ(entry.header.command, JournalCommand::kRenamePass);
  EXPECT_EQ(entry.header.controls.CimNahradit, T(" %20 "));
  EXPECT_EQ(entry.header.controls.RadioGroup1, 3);
  EXPECT_TRUE(entry.header.controls.ZamenABFrontBack);
  EXPECT_EQ(entry.header.controls.LabeledEdit8, T(""));
  EXPECT_EQ(entry.header.mask, T("*.jpg;*.gif"));
  // PassHeader sets neither id nor time, so both were filled in by the writer.
  EXPECT_EQ(entry.header.id.size(), 8u);
  EXPECT_NE(entry.header.time, 0);
  EXPECT_TRUE(entry.finished);
  EXPECT_TRUE(entry.tally.stopped);
  EXPECT_EQ(entry.tally.handled, 5u);
  EXPECT_EQ(entry.tally.total, 6u);
  EXPECT_EQ(entry.tally.renamed, 4u);
  EXPECT_FALSE(entry.undone);
  ASSERT_EQ(journal.RecordCount(), renames.size());
  for (std::size_t i = 0; i < renames.size(); ++i) {
    SCOPED_TRACE(i);
    const JournalRecord record = journal.RecordAt(i);
    EXPECT_EQ(record.old_name, renames[i].old_name);
    EXPECT_EQ(record.new_name, renames[i].new_name);
    EXPECT_EQ(record.identity, renames[i].identity);
  }

  JournalHeader by_date;
  by_date.command = JournalCommand::kRenameByDate;
  by_date.directory = T("/d");
  by_date.NameS = T("Name");
  JournalHeader undo;
  undo.command = JournalCommand::kUndo;
  undo.directory = T("/d");
  // An undo names the pass it takes back by id, and its records hold the renames in reverse, new
  // name first.
  undo.undoes = entry.header.id;
  Write(by_date, {{T("a.jpg"), T("Name1.jpg"), {1, 2}}});
  Write(undo, {{T("A B.jpg"), T("a b.jpg"), {7, 1001}}});
  JournalShelf shelf;
  ASSERT_FALSE(internal::ReadJournalFolder(shelf));
  EXPECT_TRUE(shelf.problems.empty());
  ASSERT_EQ(shelf.entries.size(), 3u);  // newest first
  EXPECT_EQ(shelf.entries[0].header.command, JournalCommand::kUndo);
  EXPECT_EQ(shelf.entries[0].header.undoes, entry.header.id);
  EXPECT_EQ(shelf.entries[1].header.NameS, T("Name"));
  EXPECT_EQ(shelf.entries[2].planned, renames.size());
  // The pass is found by its identity although the path differs. The other two recorded no
  // identity and are found by their path /d.
  EXPECT_EQ(internal::EntriesOf(shelf, {7, 99}, T("/x")).size(), 1u);
  EXPECT_EQ(internal::EntriesOf(shelf, {7, 98}, T("/d")).size(), 2u);

  // Marks: the pass is undone once all five are back, not before, and no
  // longer once one is out again.
  const std::string undo_id = shelf.entries[0].header.id;
  // Marks add up in the same file, so a row's count includes the rows before it.
  struct Mark {
    RecordSet back, out;
    bool undone;
    std::size_t back_count;
  };
  // Runs include both ends. Records 0, 1 and 3 give 3 back; adding 2 and 4 gives 5, which is the
  // whole pass; taking 1 and 2 out again leaves 0, 3 and 4.
  const std::vector<Mark> marks = {
      {RecordSet({{0, 1}, {3, 3}}), {}, false, 3},
      {RecordSet({{2, 2}, {4, 4}}), {}, true, 5},
      {{}, RecordSet({{1, 2}}), false, 3},
  };
  for (const Mark& mark : marks) {
    ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone) << problem.line;
    ASSERT_FALSE(MarkRecords(journal, undo_id, mark.back, mark.out));
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    // Checked once through the folder and once through the whole file, as the two are read in
    // different ways.
    EXPECT_EQ(shelf.entries[2].undone, mark.undone);
    EXPECT_EQ(shelf.entries[2].back, mark.back_count);
    ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone) << problem.line;
    EXPECT_EQ(journal.Entry().undone, mark.undone);
    EXPECT_EQ(BackOf(journal).Count(), mark.back_count);
  }
  EXPECT_TRUE(BackOf(journal).Contains(0));
  EXPECT_FALSE(BackOf(journal).Contains(2));
}

// A directory's passes: found by its identity under any path, and by its
// path when its device was renumbered, but not where another directory on
// the same device has taken its place.
TEST(EntriesOf, SameDirectoryByIdentityOrRenumberedDeviceNotAReplacement) {
  struct Case {
    const char* label;
    FileIdentity recorded;
    const char* recorded_path;
    FileIdentity now;
    bool found;
  };
  // An equal identity is enough by itself. Otherwise the path must match and the device must
  // differ: {7, 99} against {8, 12} is found, but against {7, 12} it is not, because on an
  // unchanged device another number means another directory.
  const std::vector<Case> cases = {
      {"same_directory", {7, 99}, "/d", {7, 99}, true},
      {"same_directory_by_another_path", {7, 99}, "/elsewhere", {7, 99}, true},
      {"device_renumbered", {7, 99}, "/d", {8, 99}, true},
      {"device_renumbered_and_another_number", {7, 99}, "/d", {8, 12}, true},
      {"identity_not_recorded", {0, 0}, "/d", {7, 99}, true},
      {"replaced_on_the_same_device", {7, 99}, "/d", {7, 12}, false},
      {"another_directory", {7, 99}, "/x", {7, 12}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    JournalShelf shelf;
    // The shelf is filled by hand, since the choice depends on nothing but the entries.
    shelf.entries.resize(1);
    shelf.entries[0].header.directory = T(row.recorded_path);
    shelf.entries[0].header.directory_identity = row.recorded;
    EXPECT_EQ(internal::EntriesOf(shelf, row.now, T("/d")).size(), row.found ? 1u : 0u);
  }
}

// The history names the renames a command was refused, with the reason and
// the system's error, whatever the names hold.
TEST_F(JournalTest, KeepsTheRefusedRenamesWithTheirReasons) {
  const auto failed = [](const char* old_name, Text new_name, Refusal refusal,
                         std::error_code code = {}) {
    return Outcome{T(old_name), std::move(new_name), OutcomeKind::kFailed, refusal, code};
  };
  // The errors differ in category as well as in number. The journal writes g17 for a generic error
  // and s30 for a system one, so that the same error code can be rebuilt.
  const std::vector<Outcome> failures = {
      failed("a.jpg", T("b.jpg"), Refusal::kTargetExists,
             std::make_error_code(std::errc::file_exists)),
      failed("c d.jpg", T("x/y"), Refusal::kUnacceptableName),
      failed("e.jpg", T(""), Refusal::kUnacceptableName),
      failed("100%.txt", T("ro.txt"), Refusal::kOther, std::error_code(30, std::system_category())),
      failed("\xff.bin", Text{U'n', 0xD800}, Refusal::kSourceMissing),
      failed("f.jpg", T("F.jpg"), Refusal::kNotTheSameFile),
      failed("g.jpg", T("h.jpg"), Refusal::kStickyDirectory,
             std::make_error_code(std::errc::operation_not_permitted)),
  };
  std::unique_ptr<internal::JournalWriter> writer;
  ASSERT_TRUE(internal::JournalWriter::Open(PassHeader(), writer).ok());
  const Text old_name = T("a.jpg"), new_name = T("b.jpg");
  // One rename is recorded because a journal without records is removed by Finish and could not be
  // read back.
  ASSERT_TRUE(writer->Record({{{}, {}, {7, 1}, &old_name, &new_name}}));
  ASSERT_FALSE(writer->Finish({7, 7, 0, failures.size(), false}, failures));

  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(writer->Path(), journal, problem), JournalDefect::kNone) << problem.line;
  EXPECT_EQ(journal.Entry().tally.failed, failures.size());
  const std::vector<Outcome> read = journal.Failures();
  ASSERT_EQ(read.size(), failures.size());
  for (std::size_t i = 0; i < failures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].old_name, failures[i].old_name);
    EXPECT_EQ(read[i].new_name, failures[i].new_name);
    EXPECT_EQ(read[i].kind, OutcomeKind::kFailed);
    EXPECT_EQ(read[i].refusal, failures[i].refusal);
    // Error codes are equal only if number and category both match.
    EXPECT_EQ(read[i].system_error, failures[i].system_error);
  }

  // A failure line is read as strictly as the rest.
  const std::string good = Bytes(ToUtf8(writer->Path()));
  // The edits are, in turn, an unknown reason, a negative number, a number without its category
  // letter, one field too many, and a failure that follows an end line.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"failed target-exists", "failed gone-fishing"},
           {" g17 ", " g-17 "},
           {" s30 ", " 30 "},
           {":ro.txt\n", ":ro.txt :more\n"},
           {"= end", "= end 7 7 0 6\n= failed other - :a :b\n= end"}}) {
    SCOPED_TRACE(to);
    // Starts from the good bytes each time, so that one row's damage does not carry over into the
    // next.
    std::string bad = good;
    ASSERT_NE(bad.find(from), std::string::npos);
    bad.replace(bad.find(from), from.size(), to);
    Overwrite(ToUtf8(writer->Path()), bad);
    EXPECT_EQ(Journal::Read(writer->Path(), journal, problem), JournalDefect::kDamaged);
    // The journal object still held the failures of the good read above, so a failed Read has to
    // empty it.
    EXPECT_TRUE(journal.Failures().empty());
  }
}

#ifndef _WIN32
TEST_F(JournalTest, FolderAndFilesAreTheUsersAlone) {
  fs::create_directories(state_);
  // The parent folder is opened to everybody beforehand, so the narrow modes below must come from
  // the journal code and not from the surroundings.
  fs::permissions(state_, fs::perms::all);
  const Text path = Write(PassHeader(), {{T("a"), T("b"), {7, 1}}});
  EXPECT_EQ(fs::status(JournalFolderPath()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(ToUtf8(path)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JournalTest, RelativeStateHomeIsIgnored) {
  const fs::path home = state_ / "home";
  fs::create_directories(home);
  // Copied into a string at once, because the setenv below may make the pointer from getenv
  // invalid.
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_STATE_HOME", "relative/state", 1);
  Text folder;
  const std::error_code error = internal::JournalFolder(folder, internal::FolderUse::kWrite);
  // The environment is put back before the first ASSERT, so that a failure does not leave later
  // tests with this home directory.
  setenv("HOME", old_home.c_str(), 1);
  SetStateFolder(state_);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(folder, T((home / ".local/state/tramsel").string()));
  // Asked for writing, the function also creates the folder together with its missing parents.
  EXPECT_TRUE(fs::is_directory(home / ".local/state/tramsel"));
}
#endif

TEST_F(JournalTest, NeverInTheDirectoryBeingRenamed) {
  // The folder has to exist before its identity can be read.
  fs::create_directories(JournalFolderPath());
  JournalHeader header = PassHeader();
  // Only the identity is that of the journal folder; header.directory still holds another path.
  // The refusal must therefore come from comparing identities, which also works when a directory
  // is reached by another path.
  ASSERT_FALSE(
      internal::DirectoryIdentity(T(JournalFolderPath().string()), header.directory_identity));
  std::unique_ptr<internal::JournalWriter> writer;
  EXPECT_EQ(internal::JournalWriter::Open(header, writer).problem,
            internal::JournalWriter::Problem::kInsideDirectory);
  // A refused Open leaves neither a writer nor a started file behind.
  EXPECT_EQ(writer, nullptr);
  EXPECT_TRUE(fs::is_empty(JournalFolderPath()));
}

// The syncs while a pass runs are made on a thread of their own, or by
// Record where no thread can be had; either way the journal is whole.
TEST_F(JournalTest, IsWholeWithItsSyncsOnAThreadOrWithout) {
  // The blocks below point at these texts, so they live longer than the writers.
  const Text a = T("a.jpg");
  const Text b = T("b.jpg");
  const Text c = T("c.jpg");
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads);
    // Held in an optional so that threads are forbidden for one round of the loop and allowed
    // again when it ends.
    std::optional<testing::NoThreads> no_threads;
    if (!threads) no_threads.emplace();
    std::unique_ptr<internal::JournalWriter> writer;
    ASSERT_TRUE(internal::JournalWriter::Open(PassHeader(), writer).ok());
    ASSERT_TRUE(writer->Record({{{}, {}, {7, 1}, &a, &b}}));
    // Long enough for a sync to come due, and on a thread to be made.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // This call comes after the pause, so it is the one that can find a sync due and, without a
    // thread, has to make it itself.
    ASSERT_TRUE(writer->Record({{{}, {}, {7, 2}, &b, &c}}));
    ASSERT_FALSE(writer->Finish({2, 2, 2, 0, false}));

    Journal journal;
    JournalProblem problem;
    ASSERT_EQ(Journal::Read(writer->Path(), journal, problem), JournalDefect::kNone);
    EXPECT_TRUE(journal.Entry().finished);
    ASSERT_EQ(journal.RecordCount(), 2u);
    EXPECT_EQ(journal.RecordAt(1).new_name, c);
  }
}

TEST_F(JournalTest, PassWithoutRenamesLeavesNoJournal) {
  std::unique_ptr<internal::JournalWriter> writer;
  ASSERT_TRUE(internal::JournalWriter::Open(PassHeader(), writer).ok());
  // Open already creates the file, before a single rename is recorded.
  EXPECT_EQ(JournalFiles().size(), 1u);
  // The file goes because nothing was recorded, not because the tally says 0 renamed: Write with a
  // single rename also reports 0, and its journal stays.
  EXPECT_FALSE(writer->Finish({3, 3, 0, 0, false}));
  EXPECT_TRUE(JournalFiles().empty());
}

TEST_F(JournalTest, KeepsTheNewestHundred) {
  // With 100 kept and 103 written, the journals of b0, b1 and b2 are removed and b3 is the oldest
  // left.
  for (std::size_t i = 0; i < kJournalsKept + 3; ++i) {
    Write(PassHeader(), {{T("a"), T("b" + std::to_string(i)), {7, 1}}});
  }
  const std::vector<fs::path> files = JournalFiles();
  ASSERT_EQ(files.size(), kJournalsKept);
  JournalShelf shelf;
  ASSERT_FALSE(internal::ReadJournalFolder(shelf));
  ASSERT_EQ(shelf.entries.size(), kJournalsKept);
  Journal oldest;
  JournalProblem problem;
  // The shelf is ordered newest first, so the last entry is the oldest.
  ASSERT_EQ(Journal::Read(shelf.entries.back().path, oldest, problem), JournalDefect::kNone);
  EXPECT_EQ(oldest.RecordAt(0).new_name, T("b3"));
}

// Reads the id from the file itself, since the caller holds no more than the path.
std::string IdOf(const Text& path) {
  Journal journal;
  JournalProblem problem;
  EXPECT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone);
  return journal.Entry().header.id;
}

bool Exists(const Text& path) { return fs::exists(ToUtf8(path)); }

// Each directory keeps its own newest passes; an undo stands with its pass
// and does not count.
TEST_F(JournalTest, KeepsTheNewestHundredOfEachDirectoryWithTheirUndos) {
  JournalHeader elsewhere = PassHeader();
  elsewhere.directory = T("/elsewhere");
  elsewhere.directory_identity = {7, 50};
  // Written before the others and so the oldest of all, but the only pass of its directory; a
  // limit over the whole folder would remove it.
  const Text lone = Write(elsewhere, {{T("a"), T("b"), {7, 1}}});
  std::vector<Text> passes;
  std::vector<Text> undos;
  JournalHeader undo = PassHeader();
  undo.command = JournalCommand::kUndo;
  // One pass more than is kept, each followed at once by its undo. If undos counted as passes,
  // about half of these pairs would be gone.
  for (std::size_t i = 0; i < kJournalsKept + 1; ++i) {
    passes.push_back(Write(PassHeader(), {{T("a"), T("b"), {7, 1}}}));
    undo.undoes = IdOf(passes.back());
    undos.push_back(Write(undo, {{T("b"), T("a"), {7, 1}}}));
  }
  // The undo of an undo stands with the first pass too.
  undo.undoes = IdOf(undos.back());
  // Takes back the last undo, which makes a chain of three: pass, undo, undo of the undo.
  const Text redo = Write(undo, {{T("a"), T("b"), {7, 1}}});

  EXPECT_TRUE(Exists(lone));
  EXPECT_FALSE(Exists(passes.front()));
  // The undo goes together with its pass; left alone it would refer to a journal that no longer
  // exists.
  EXPECT_FALSE(Exists(undos.front()));
  EXPECT_TRUE(Exists(passes[1]));
  EXPECT_TRUE(Exists(undos[1]));
  EXPECT_TRUE(Exists(redo));
  // One lone pass, 100 passes with 100 undos, and the undo of an undo: 202 files.
  EXPECT_EQ(JournalFiles().size(), 1 + 2 * kJournalsKept + 1);
}

// A journal that a running pass holds is never removed, however many
// passes come after it and whatever the journals weigh.
TEST_F(JournalTest, JournalOfARunningPassIsNeverPruned) {
  // Not finished until further down, so the writer holds its journal while the others come and go.
  std::unique_ptr<internal::JournalWriter> running;
  ASSERT_TRUE(internal::JournalWriter::Open(PassHeader(), running).ok());
  const Text a = T("a");
  const Text b = T("b");
  ASSERT_TRUE(running->Record({{{}, {}, {7, 1}, &a, &b}}));
  for (std::size_t i = 0; i < kJournalsKept + 1; ++i) {
    Write(PassHeader(), {{T("c"), T("d"), {7, 2}}});
  }
  EXPECT_TRUE(Exists(running->Path()));
  const Text folder = T(JournalFolderPath().string());
  // A weight limit of 0 asks for everything to go. What stays is the running journal and the
  // newest pass of the directory, hence the two files.
  PruneJournals(folder, kJournalsKept, 0);
  EXPECT_TRUE(Exists(running->Path()));
  EXPECT_EQ(JournalFiles().size(), 2u);
  ASSERT_FALSE(running->Finish({1, 1, 1, 0, false}));
  // Ended, it is an old pass like any other.
  PruneJournals(folder, kJournalsKept, 0);
  EXPECT_FALSE(Exists(running->Path()));
  EXPECT_EQ(JournalFiles().size(), 1u);
}

// A running pass writes at its own place in its journal: a mark added
// meanwhile would be written over, so none is added until the pass ends.
TEST_F(JournalTest, RunningPassIsKnownAndItsJournalIsNotMarked) {
  std::unique_ptr<internal::JournalWriter> running;
  ASSERT_TRUE(internal::JournalWriter::Open(PassHeader(), running).ok());
  const Text a = T("a"), b = T("b"), c = T("c"), d = T("d");
  ASSERT_TRUE(running->Record({{{}, {}, {7, 1}, &a, &b}, {{}, {}, {7, 2}, &c, &d}}));
  // Made up, but in the form that ids have: eight hexadecimal digits in lower case.
  const std::string undo_id = "0123abcd";
  // The first round meets the running pass, the second the same pass after Finish.
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended);
    if (ended) {
      ASSERT_FALSE(running->Finish({2, 2, 2, 0, false}));
    }
    JournalShelf shelf;
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    ASSERT_EQ(shelf.entries.size(), 1u);
    EXPECT_EQ(shelf.entries[0].running, !ended);
    Journal journal;
    JournalProblem problem;
    ASSERT_EQ(Journal::Read(running->Path(), journal, problem), JournalDefect::kNone);
    const std::string before = Bytes(ToUtf8(running->Path()));
    // Covers both records, so a mark that is accepted makes the whole pass undone.
    const std::error_code marked = MarkRecords(journal, undo_id, RecordSet({{0, 1}}), {});
    EXPECT_EQ(static_cast<bool>(marked), !ended) << marked.message();
    if (!ended) {
      // An error alone would not be enough: the refusal has to leave the file unchanged to the
      // last byte.
      EXPECT_EQ(Bytes(ToUtf8(running->Path())), before);
    }
  }
  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(running->Path(), journal, problem), JournalDefect::kNone) << problem.line;
  EXPECT_TRUE(journal.Entry().finished);
  EXPECT_TRUE(journal.Entry().undone);
}

// Over the bound, the oldest passes go first, but a directory's newest
// pass stays, whatever it weighs.
TEST_F(JournalTest, WeightBoundTakesTheOldestButNeverADirectorysNewest) {
  JournalHeader elsewhere = PassHeader();
  elsewhere.directory = T("/elsewhere");
  elsewhere.directory_identity = {7, 50};
  // The two directories take turns, so going by age alone means removing from both.
  const Text here_1 = Write(PassHeader(), {{T("a"), T("b"), {7, 1}}});
  const Text elsewhere_1 = Write(elsewhere, {{T("a"), T("b"), {7, 1}}});
  const Text here_2 = Write(PassHeader(), {{T("a"), T("b"), {7, 1}}});
  const Text elsewhere_2 = Write(elsewhere, {{T("a"), T("b"), {7, 1}}});
  const Text here_3 = Write(PassHeader(), {{T("a"), T("b"), {7, 1}}});
  const Text folder = T(JournalFolderPath().string());
  const auto size = [](const Text& path) { return fs::file_size(ToUtf8(path)); };
  // Room for three: the two oldest go.
  PruneJournals(folder, kJournalsKept, size(here_2) + size(elsewhere_2) + size(here_3));
  EXPECT_FALSE(Exists(here_1));
  EXPECT_FALSE(Exists(elsewhere_1));
  EXPECT_TRUE(Exists(here_2));
  // No room at all: each directory's newest stays.
  PruneJournals(folder, kJournalsKept, 0);
  // here_2 may go because here_3 is newer in the same directory; elsewhere_2 is the newest of its
  // own and stays.
  EXPECT_FALSE(Exists(here_2));
  EXPECT_TRUE(Exists(elsewhere_2));
  EXPECT_TRUE(Exists(here_3));
}

// A journal is read as untrusted input: whatever is not exactly what the
// writer writes is reported, with its line, and never followed.
TEST_F(JournalTest, DamagedJournalsAreReportedNotFollowed) {
  // The line is the one on which reading must stop and which the problem has to name.
  struct Case {
    const char* label;
    std::string from, to;  // replaced in the file's bytes
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {"foreign_magic", "tramsel-journal 1", "tramsel-journal 2", 1},
      {"unknown_key", "mask :", "colour :", 20},
      {"unknown_control", "control CoNahradit", "control Nahradit", 7},
      {"case_not_a_number", ":3\n", ":x3\n", 18},
      {"name_with_slash", ":b.jpg", ":../b.jpg", 22},
      {"dot_dot_name", ":a.jpg ", ":.. ", 22},
      {"bad_escape", ":b.jpg", ":b%zz.jpg", 22},
      {"raw_control_byte", ":b.jpg", ":b\x01.jpg", 22},
      {"negative_identity", "r 1 ", "r -1 ", 22},
      {"extra_field", ":b.jpg\n", ":b.jpg :c\n", 22},
      {"record_after_status", "= end", "= undone 0123abcd\nr 5 :x :y\n= end", 25},
      {"no_begin", "begin\n", "", 21},
  };
  const Text path =
      Write(PassHeader(), {{T("a.jpg"), T("b.jpg"), {7, 1}}, {T("c.jpg"), T("d.jpg"), {7, 2}}});
  const std::string good = Bytes(ToUtf8(path));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    std::string bad = good;
    // Finds the first match, which for the names lies in the first record.
    const std::size_t at = bad.find(row.from);
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, row.from.size(), row.to);
    Overwrite(ToUtf8(path), bad);
    Journal journal;
    JournalProblem problem;
    EXPECT_EQ(Journal::Read(path, journal, problem), JournalDefect::kDamaged);
    EXPECT_EQ(problem.line, row.line);
    // Nothing is handed out from a damaged file, not even the good records that stand before the
    // bad line.
    EXPECT_EQ(journal.RecordCount(), 0u);
    JournalShelf shelf;
    // One bad journal does not make reading the folder fail; it is listed among the problems
    // instead of the entries.
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    EXPECT_TRUE(shelf.entries.empty());
    ASSERT_EQ(shelf.problems.size(), 1u);
    EXPECT_EQ(shelf.problems[0].defect, JournalDefect::kDamaged);
  }
}

// Photo mode is one header line of a rename by date, only when on; anywhere
// else it is no journal of ours.
TEST_F(JournalTest, PhotoModeIsKeptInTheHeaderOfARenameByDateOnly) {
  struct Case {
    const char* label;
    bool photos;
    const char* header_end;  // the header's lines after "command"
  };
  // Switched off, the mode leaves no line at all, so "photos 0" is not something the writer
  // produces.
  const Case cases[] = {
      {"off", false, "command by-date\nmask :*.jpg\nname :Den\nbegin\n"},
      {"on", true, "command by-date\nmask :*.jpg\nname :Den\nphotos 1\nbegin\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    const Text path =
        Write(RenameByDateHeader(T("/photos"), {7, 99}, T("Den"), T("*.jpg"), row.photos),
              {{T("a.jpg"), T("Den1.jpg"), {7, 1}}});
    const std::string bytes = Bytes(ToUtf8(path));
    // Searching for the lines as one text also fixes their order and leaves no room for another
    // line between them.
    EXPECT_NE(bytes.find(std::string("directory-identity 7 99\n") + row.header_end),
              std::string::npos)
        << bytes;
    Journal journal;
    JournalProblem problem;
    ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone);
    EXPECT_EQ(journal.Entry().header.photos, row.photos);
    fs::remove(ToUtf8(path));
  }
  // A value the writer does not write, and the right line given twice.
  const std::string damaged[] = {"photos 0\n", "photos 1\nphotos 1\n"};
  const Text path = Write(RenameByDateHeader(T("/photos"), {7, 99}, T("Den"), T("*.jpg"), true),
                          {{T("a.jpg"), T("Den1.jpg"), {7, 1}}});
  const std::string good = Bytes(ToUtf8(path));
  for (const std::string& line : damaged) {
    std::string bad = good;
    // 9 is the length of "photos 1" with its line end.
    bad.replace(bad.find("photos 1\n"), 9, line);
    Overwrite(ToUtf8(path), bad);
    Journal journal;
    JournalProblem problem;
    EXPECT_EQ(Journal::Read(path, journal, problem), JournalDefect::kDamaged) << line;
  }
  // A rename pass holds no such line.
  const Text pass = Write(PassHeader(), {{T("a.jpg"), T("b.jpg"), {7, 2}}});
  std::string bad = Bytes(ToUtf8(pass));
  // The line itself is well formed; what makes it wrong is the command of this journal.
  bad.replace(bad.find("begin\n"), 6, "photos 1\nbegin\n");
  Overwrite(ToUtf8(pass), bad);
  Journal journal;
  JournalProblem problem;
  EXPECT_EQ(Journal::Read(pass, journal, problem), JournalDefect::kDamaged);
}

// A write cut short (a kill) or blocks never written (a power loss) end the
// journal early; the renames they would have covered were never asked for.
TEST_F(JournalTest, CutShortJournalIsReadUpToItsLastWholeLine) {
  const Text path =
      Write(PassHeader(), {{T("a.jpg"), T("b.jpg"), {7, 1}}, {T("c.jpg"), T("d.jpg"), {7, 2}}});
  const std::string good = Bytes(ToUtf8(path));
  // Keeps ":d." of the second record, so the last line breaks off inside a name and has no line
  // end.
  const std::string cut = good.substr(0, good.find(":d.jpg") + 3);
  // Zero bytes after the cut stand for blocks that were reserved but not written.
  for (const std::string& bytes : {cut, cut + std::string(4096, '\0')}) {
    Overwrite(ToUtf8(path), bytes);
    Journal journal;
    JournalProblem problem;
    // A journal that breaks off is not a damaged one: it is read without an error, with the first
    // record and no end.
    ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone) << problem.line;
    EXPECT_EQ(journal.RecordCount(), 1u);
    EXPECT_FALSE(journal.Entry().finished);
  }
  // Marking it first drops the cut line, so the mark is read.
  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone) << problem.line;
  // Record 0 is the only whole one left, so marking it alone makes the pass undone. Added straight
  // behind the cut name, the mark would have become part of that broken line.
  ASSERT_FALSE(MarkRecords(journal, "0123abcd", RecordSet({{0, 0}}), {}));
  ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone) << problem.line;
  EXPECT_TRUE(journal.Entry().undone);
}

// The history reads a large journal's first and last bytes only; what it
// finds must be what the whole file says, and a mark that is not exactly
// what an undo writes is refused either way.
TEST_F(JournalTest, MarksReadFromTheEndsAsFromTheWholeFile) {
  std::vector<JournalRecord> renames;
  // So many records are needed to make the file larger than the parts the history reads; the size
  // is asserted below.
  for (std::size_t i = 0; i < 3000; ++i) {
    renames.push_back({T("photo " + std::to_string(i) + ".jpg"),
                       T("Photo " + std::to_string(i) + ".jpg"),
                       {7, 5000 + i}});
  }
  const Text path = Write(PassHeader(), renames);
  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(path, journal, problem), JournalDefect::kNone);
  // 10 + 2980 = 2990 records are marked back, and the next mark takes 6 of them out again, which
  // leaves 2984.
  ASSERT_FALSE(MarkRecords(journal, "0123abcd", RecordSet({{0, 9}, {20, 2999}}), {}));
  ASSERT_FALSE(MarkRecords(journal, "4567cdef", {}, RecordSet({{25, 30}})));
  const std::string good = Bytes(ToUtf8(path));
  ASSERT_GT(good.size(), 64u * 1024);

  struct Case {
    const char* label;
    std::string from, to;  // replaced in the file's bytes ("" from: appended)
    JournalDefect defect;
    std::size_t back;  // when read
    bool undone;
  };
  // The second row adds the missing 10-19 and 25-30 and so reaches 3000. Records count from 0, so
  // 2999 is the last and a run up to 3000 is refused. The runs 10-11 and 12 touch and would have
  // to be written as 10-12. In the last row the end line has no count of records and one "undone"
  // mark stands for all 3000.
  const std::vector<Case> cases = {
      {"as_written", "", "", JournalDefect::kNone, 2984, false},
      {"last_gap_closed", "", "= back 89abcdef 10-19,25-30\n", JournalDefect::kNone, 3000, true},
      {"runs_reversed", "", "= back 89abcdef 19-10\n", JournalDefect::kDamaged, 0, false},
      {"beyond_the_records", "", "= back 89abcdef 2999-3000\n", JournalDefect::kDamaged, 0, false},
      {"not_increasing", "", "= back 89abcdef 12,11\n", JournalDefect::kDamaged, 0, false},
      {"runs_that_touch", "", "= back 89abcdef 10-11,12\n", JournalDefect::kDamaged, 0, false},
      {"no_number", "", "= back 89abcdef x\n", JournalDefect::kDamaged, 0, false},
      {"negative", "", "= out 89abcdef -1\n", JournalDefect::kDamaged, 0, false},
      {"no_runs", "", "= out 89abcdef\n", JournalDefect::kDamaged, 0, false},
      {"bad_id", "", "= back 89ABCDEF 10\n", JournalDefect::kDamaged, 0, false},
      {"count_of_records_wrong", " 3000\n= back", " 2999\n= back", JournalDefect::kDamaged, 0,
       false},
      {"earlier_version_undone", " 3000\n= back 0123abcd 0-9,20-2999\n= out 4567cdef 25-30\n",
       "\n= undone 0123abcd\n", JournalDefect::kNone, 3000, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    std::string bytes = good;
    if (row.from.empty()) {
      bytes += row.to;
    } else {
      const std::size_t at = bytes.find(row.from);
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, row.from.size(), row.to);
    }
    Overwrite(ToUtf8(path), bytes);
    EXPECT_EQ(Journal::Read(path, journal, problem), row.defect);
    JournalShelf shelf;
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    if (row.defect != JournalDefect::kNone) {
      EXPECT_TRUE(shelf.entries.empty());
      ASSERT_EQ(shelf.problems.size(), 1u);
      EXPECT_EQ(shelf.problems[0].defect, row.defect);
      // The line number must agree as well, although the history does not read the middle of the
      // file.
      EXPECT_EQ(shelf.problems[0].line, problem.line);
      continue;
    }
    ASSERT_EQ(shelf.entries.size(), 1u);
    // The entry from the whole file and the one from its ends are held to the same values.
    // as_const gives both pointers the same type, which the list in the loop requires.
    for (const JournalEntry* entry : {&journal.Entry(), &std::as_const(shelf.entries[0])}) {
      EXPECT_EQ(entry->planned, 3000u);
      EXPECT_TRUE(entry->finished);
      // Write reports one rename fewer than it was given.
      EXPECT_EQ(entry->tally.renamed, 2999u);
      EXPECT_EQ(entry->back, row.back);
      EXPECT_EQ(entry->undone, row.undone);
    }
  }
}

TEST_F(JournalTest, JournalNotTheUsersOwnIsForeign) {
  const Text path = Write(PassHeader(), {{T("a.jpg"), T("b.jpg"), {7, 1}}});
  const fs::path file = ToUtf8(path);
  // Under another name: its id no longer matches.
  const fs::path copy = file.parent_path() / "20000101-000000-000000-0badc0de.journal";
  fs::copy_file(file, copy);
  Journal journal;
  JournalProblem problem;
  EXPECT_EQ(Journal::Read(T(copy.string()), journal, problem), JournalDefect::kForeign);
  fs::remove(copy);
#ifndef _WIN32
  fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(Journal::Read(path, journal, problem), JournalDefect::kForeign);
  // Taken back, so that the next check fails because of the link and for no other reason.
  fs::permissions(file, fs::perms::others_write, fs::perm_options::remove);
  fs::rename(file, file.string() + ".real");
  // The link leads to a journal that is itself in order; it is refused all the same.
  fs::create_symlink(file.string() + ".real", file);
  EXPECT_EQ(Journal::Read(path, journal, problem), JournalDefect::kForeign);
#endif
}

// A pass is as recent as its latest undo: the oldest of a directory's
// passes, taken back, stays when a newer one makes way for the next pass.
TEST_F(JournalTest, PassTakenBackIsAsRecentAsItsUndo) {
  const Text oldest = Write(PassHeader(), {{T("a"), T("b"), {7, 1}}});
  std::vector<Text> passes;
  // Starts at 1 because the oldest pass counts too: together they are 100, just at the limit.
  for (std::size_t i = 1; i < kJournalsKept; ++i) {
    passes.push_back(Write(PassHeader(), {{T("c"), T("d"), {7, 2}}}));
  }
  JournalHeader undo = PassHeader();
  undo.command = JournalCommand::kUndo;
  // The file name begins with a date, a time and a further number of 8, 6 and 6 digits, each
  // followed by a dash. That makes 23 characters, and the 8 of the id come next.
  undo.undoes = ToUtf8(internal::FileNamePart(oldest)).substr(23, 8);
  const Text undo_path = Write(undo, {{T("b"), T("a"), {7, 1}}});
  EXPECT_EQ(JournalFiles().size(), kJournalsKept + 1);
  // The 101st pass of the directory: the least recent goes.
  Write(PassHeader(), {{T("e"), T("f"), {7, 3}}});
  EXPECT_TRUE(Exists(oldest));
  EXPECT_TRUE(Exists(undo_path));
  // The oldest pass now counts as recent as its undo, so the next in age is the one to go.
  EXPECT_FALSE(Exists(passes.front()));
  EXPECT_TRUE(Exists(passes[1]));
  // 100 passes and one undo, as many files as before the last pass was written.
  EXPECT_EQ(JournalFiles().size(), kJournalsKept + 1);
}

#ifndef _WIN32
// A journal that is a link or a pipe is refused for what it is: no regular
// file; one open to others' writes for that.
TEST_F(JournalTest, JournalThatIsNoRegularFileIsToldSo) {
  // make turns a finished journal into something else at the same path. Lambdas without captures
  // convert to this plain function pointer.
  struct Case {
    const char* label;
    void (*make)(const fs::path& file);
    bool not_a_regular_file;
  };
  const std::vector<Case> cases = {
      {"symbolic_link",
       [](const fs::path& file) {
         fs::rename(file, file.string() + ".real");
         fs::create_symlink(file.string() + ".real", file);
       },
       true},
      {"pipe",
       [](const fs::path& file) {
         fs::remove(file);
         // Opening a pipe for reading normally waits for a writer, and none comes here, so a
         // reader that did so would hang.
         ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
       },
       true},
      {"open_to_others",
       [](const fs::path& file) {
         // Still a regular file, so it is foreign as well but without the flag.
         fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
       },
       false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    const Text path = Write(PassHeader(), {{T("a.jpg"), T("b.jpg"), {7, 1}}});
    row.make(ToUtf8(path));
    Journal journal;
    JournalProblem problem;
    EXPECT_EQ(Journal::Read(path, journal, problem), JournalDefect::kForeign);
    EXPECT_EQ(problem.not_a_regular_file, row.not_a_regular_file);
    JournalShelf shelf;
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    bool listed = false;
    for (const JournalProblem& shelved : shelf.problems) {
      // The folder may hold other files, such as the ".real" one that the first row leaves behind,
      // so the problem is looked up by its path.
      if (shelved.path != path) continue;
      listed = true;
      EXPECT_EQ(shelved.not_a_regular_file, row.not_a_regular_file);
    }
    EXPECT_TRUE(listed);
    // Removes the link itself and not the file it leads to.
    fs::remove(ToUtf8(path));
  }
}
#endif

}  // namespace
}  // namespace tramsel
