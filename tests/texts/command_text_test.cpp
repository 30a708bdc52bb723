// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a command's report: the same event in the same words for
// the window and tramsel-cli, names escaped, no newline at the end.
#include "texts/command_text.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tramsel {
namespace {

// Compares whole Czech messages with what the text functions make of hand-built blocks and
// reports, in the kCli and the kWindow voice. Blocked and Stopped set the few fields a case is
// about and leave the rest at their defaults, so a row shows which facts its sentence rests on.
// Nothing here renames a file; error codes and exceptions are made in memory. BlockText gives a
// clause with no capital and no full stop, and Sentence turns it into the window's form, so a
// change of wording there touches both columns.
const std::error_code kMissing = std::make_error_code(std::errc::no_such_file_or_directory);
// Like kMissing, this code is in the generic category, so the expected words do not depend on the
// error numbers of the platform.
const std::error_code kDenied = std::make_error_code(std::errc::permission_denied);

// The defaults suit a problem with no system error and no undo choice behind it: a code of value
// 0, kFound and an empty id. The kNoPass cases pass {} for the code only to reach the arguments
// after it.
CommandBlock Blocked(CommandProblem problem, const char* path, std::error_code code = {},
                     UndoChoice choice = UndoChoice::kFound, const std::string& id = {}) {
  CommandBlock blocked;
  blocked.problem = problem;
  blocked.path = T(path);
  blocked.code = code;
  blocked.choice = choice;
  blocked.id = id;
  return blocked;
}

TEST(Quoted, EscapesWhatANameMayHold) {
  EXPECT_EQ(Quoted(T("foto.jpg")), "„foto.jpg“");
  // A newline is byte 10, hexadecimal 0A, so it becomes the four characters \x0A and the message
  // stays on one line.
  EXPECT_EQ(Quoted(T("a\nb")), "„a\\x0Ab“");
  // A bidirectional override would turn the rest of the sentence around.
  EXPECT_EQ(Quoted(T("a\u202Eb")), "„a\\u202Eb“");
  // A pass id is a std::string, not a Text, and must get the same quotes.
  EXPECT_EQ(Quoted(std::string("3f9a")), "„3f9a“");
}

// On Windows no name holds a backslash: there it only separates a path's
// folders and is shown single; elsewhere it may be part of a name.
TEST(Quoted, BackslashesOfAPath) {
#ifdef _WIN32
  EXPECT_EQ(Quoted(T("C:\\Users\\eva\\Fotky")), "„C:\\Users\\eva\\Fotky“");
  // The two leading backslashes of a network path stay two; the newline is still escaped.
  EXPECT_EQ(Quoted(T("\\\\server\\share\\a\nb")), "„\\\\server\\share\\a\\x0Ab“");
#else
  EXPECT_EQ(Quoted(T("C:\\Users\\eva\\Fotky")), "„C:\\\\Users\\\\eva\\\\Fotky“");
  // Doubling keeps a real backslash apart from one that begins an escape: after a\\b the single
  // one in \x0A can only be the newline.
  EXPECT_EQ(Quoted(T("a\\b\nc")), "„a\\\\b\\x0Ac“");
#endif
}

TEST(Sentence, RaisesTheFirstLetterAndEndsWithAStop) {
  EXPECT_EQ(Sentence("do adresáře „x“ nelze přejít"), "Do adresáře „x“ nelze přejít.");
  // The letter š takes two bytes in UTF-8, so raising just the first byte would not do.
  EXPECT_EQ(Sentence("škoda"), "Škoda.");
  // No lone full stop for an empty clause; the cancelled row of the BlockText test relies on this.
  EXPECT_EQ(Sentence(""), "");
}

// Each reason a command did not run, as tramsel-cli prints it after its
// name, and as the window's box says it.
TEST(BlockText, SaysWhyNothingRan) {
  // The cli column is the bare clause, the window column the same clause after Sentence.
  struct Case {
    const char* label;
    CommandBlock blocked;
    std::string cli;
    std::string window;
  };
  const CommandBlock folder = Blocked(CommandProblem::kJournalFolder, "/s/tramsel", kDenied);
  const CommandBlock file = Blocked(CommandProblem::kJournalFile, "/s/tramsel/j", kDenied);
  const CommandBlock inside = Blocked(CommandProblem::kJournalInside, "/d");
  // The id holds an escape character, as a typed one might; an unknown id is therefore quoted and
  // escaped, while the running pass below shows its id bare.
  const CommandBlock unknown =
      Blocked(CommandProblem::kNoPass, "/d", {}, UndoChoice::kUnknownId, "ab\x1b");
  const CommandBlock running =
      Blocked(CommandProblem::kNoPass, "/d", {}, UndoChoice::kRunning, "3f9a1c2e");
  const CommandBlock none = Blocked(CommandProblem::kNoPass, "/d", {}, UndoChoice::kNothing);
  // Expected only in the CLI voice, and only for the three blocks where a journal cannot be
  // written. The window puts the choice as a question instead, checked after the loop.
  const std::string no_journal =
      "; nic nebylo přejmenováno. Bez záznamu (a bez možnosti vrátit průchod zpět) přejmenuje "
      "volba „--no-journal“";
  // Directory, listing and undo-choice rows name the folder given to BlockText, so their own path
  // "/d" must not appear; the journal rows name the path in the block. The journal_inside row has
  // no error code and so no reason after a colon.
  const std::vector<Case> cases = {
      {"directory", Blocked(CommandProblem::kDirectory, "/d", kMissing),
       "do adresáře „shown\\x09“ nelze přejít: soubor nebo adresář neexistuje",
       "Do adresáře „shown\\x09“ nelze přejít: soubor nebo adresář neexistuje."},
      {"listing", Blocked(CommandProblem::kListing, "/d", kDenied),
       "obsah adresáře „shown\\x09“ nelze vypsat: přístup odepřen",
       "Obsah adresáře „shown\\x09“ nelze vypsat: přístup odepřen."},
      {"journal_folder_read", Blocked(CommandProblem::kJournalFolderRead, "/s/tramsel", kDenied),
       "složku záznamů pro vrácení „/s/tramsel“ nelze přečíst: přístup odepřen",
       "Složku záznamů pro vrácení „/s/tramsel“ nelze přečíst: přístup odepřen."},
      {"journal_folder", folder,
       "záznam pro vrácení nelze zapsat do „/s/tramsel“, složku záznamů nelze použít: přístup "
       "odepřen" +
           no_journal,
       "Záznam pro vrácení nelze zapsat do „/s/tramsel“, složku záznamů nelze použít: přístup "
       "odepřen."},
      {"journal_file", file,
       "záznam pro vrácení nelze zapsat do „/s/tramsel/j“: přístup odepřen" + no_journal,
       "Záznam pro vrácení nelze zapsat do „/s/tramsel/j“: přístup odepřen."},
      {"journal_inside", inside,
       "záznam pro vrácení nelze zapsat do „/d“, složka záznamů je sama přejmenovávaným "
       "adresářem" +
           no_journal,
       "Záznam pro vrácení nelze zapsat do „/d“, složka záznamů je sama přejmenovávaným "
       "adresářem."},
      {"unknown_id", unknown,
       "v adresáři „shown\\x09“ není průchod s označením „ab\\x1B“ (vypíše je „tramsel-cli "
       "--history“)",
       "V adresáři „shown\\x09“ není průchod s označením „ab\\x1B“ (vypíše je „tramsel-cli "
       "--history“)."},
      {"running", running, "průchod 3f9a1c2e ještě běží; vrátit jej lze, až skončí",
       "Průchod 3f9a1c2e ještě běží; vrátit jej lze, až skončí."},
      {"nothing", none,
       "v adresáři „shown\\x09“ není žádný zaznamenaný průchod, který by šlo vrátit",
       "V adresáři „shown\\x09“ není žádný zaznamenaný průchod, který by šlo vrátit."},
      {"cancelled", Blocked(CommandProblem::kCancelled, "/d"), "", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    // The tab in the folder's name is byte 9 and must come out as \x09, which shows that the
    // folder is escaped too.
    EXPECT_EQ(BlockText(row.blocked, T("shown\t"), Voice::kCli), row.cli);
    EXPECT_EQ(Sentence(BlockText(row.blocked, T("shown\t"), Voice::kWindow)), row.window);
  }
  // The question begins with the block's window sentence, then a blank line, and leaves out the
  // CLI's option.
  EXPECT_EQ(WithoutJournalQuestion(file, T("/d")),
            "Záznam pro vrácení nelze zapsat do „/s/tramsel/j“: přístup odepřen.\n\nPřejmenovat "
            "přesto, bez záznamu a bez možnosti vrátit přepis zpět?");
}

// Leaves journal_records and journal_failed alone: the pass_unjournaled row needs the default
// record count to mean that there is nothing to take back.
CommandReport Stopped(CommandKind kind, std::size_t handled, std::size_t total) {
  CommandReport report;
  report.kind = kind;
  report.end.stopped = true;
  report.end.handled = handled;
  report.total = total;
  return report;
}

// How far a stopped command came, and what takes it back, in each voice.
TEST(StopText, SaysHowFarAndWhatTakesItBack) {
  struct Case {
    const char* label;
    CommandReport report;
    std::string window;
    std::string cli;
  };
  // Four records are what brings the hint about taking the pass back; the same pass without them
  // ends after the count.
  CommandReport journaled = Stopped(CommandKind::kRenamePass, 4, 6);
  journaled.journal_records = 4;
  // A dry run is named as such whatever its kind, here a rename by date, and its count has no
  // noun: "po 1 z 3".
  CommandReport dry = Stopped(CommandKind::kRenameByDate, 1, 3);
  dry.dry_run = true;
  // With its journal failing, another plain undo would meet the same trouble, so both voices name
  // the undo without a journal first and the ordinary one for when the folder can be written
  // again.
  CommandReport full = Stopped(CommandKind::kUndo, 2, 6);
  full.end.journal_failed = true;
  const std::vector<Case> cases = {
      {"pass_journaled", journaled, "Přepis zastaven po 4 z 6 souborů. Zpět jej vezme Ctrl+Z.",
       "Průchod zastaven po 4 z 6 souborů. Zpět jej vezme „tramsel-cli --undo“."},
      {"pass_unjournaled", Stopped(CommandKind::kRenamePass, 4, 6),
       "Přepis zastaven po 4 z 6 souborů.", "Průchod zastaven po 4 z 6 souborů."},
      {"dry_run", dry, "Zkušební běh zastaven po 1 z 3.", "Zkušební běh zastaven po 1 z 3."},
      {"undo", Stopped(CommandKind::kUndo, 2, 6),
       "Vracení zastaveno po 2 z 6 přejmenování. Zbytek vrátí další Ctrl+Z.",
       "Vracení zastaveno po 2 z 6 přejmenování. Zbytek vrátí další „tramsel-cli --undo“."},
      {"undo_journal_full", full,
       "Vracení zastaveno po 2 z 6 přejmenování. Zbytek vrátí „tramsel-cli --undo --no-journal“, "
       "nebo další Ctrl+Z, až půjde do složky záznamů zapisovat.",
       "Vracení zastaveno po 2 z 6 přejmenování. Zbytek vrátí „tramsel-cli --undo --no-journal“, "
       "nebo „tramsel-cli --undo“, až půjde do složky záznamů zapisovat."},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(StopText(row.report, Voice::kWindow), row.window);
    EXPECT_EQ(StopText(row.report, Voice::kCli), row.cli);
  }
}

// The journal's troubles after the walk: one clause for both, the CLI's way
// on after it.
TEST(JournalTexts, NameThePathAndTheReason) {
  // One report carries three separate errors, and each function must pick its own: journal_error
  // for the stop, finish_error for the finish, mark_error for the mark.
  CommandReport report = Stopped(CommandKind::kUndo, 0, 2);
  report.journal_path = T("/s/j\x7f");
  report.journal_error = std::make_error_code(std::errc::file_too_large);
  report.finish_error = kDenied;
  // The journal of the pass being undone, unlike journal_path, which is the undo's own; the mark
  // texts must name this one.
  report.pass.path = T("/s/p");
  report.pass.header.id = "3f9a1c2e";
  report.mark_error = kDenied;
  EXPECT_EQ(JournalStopText(report, Voice::kWindow),
            "záznam pro vrácení „/s/j\\x7F“ nelze dál zapisovat: soubor by byl větší, než je "
            "dovoleno; vracení se zastavilo");
  // Built from the window's text, so that the shared clause cannot drift apart between the voices.
  EXPECT_EQ(JournalStopText(report, Voice::kCli),
            JournalStopText(report, Voice::kWindow) +
                " (je-li složka záznamů plná nebo jen pro čtení, poslouží „tramsel-cli --undo "
                "--no-journal“)");
  EXPECT_EQ(JournalFinishText(report),
            "záznam pro vrácení „/s/j\\x7F“ nelze dokončit: přístup odepřen");
  EXPECT_EQ(MarkFailedText(report, Voice::kWindow),
            "Záznam „/s/p“ nelze označit jako vrácený: přístup odepřen. Příští vrácení jej "
            "nabídne znovu.");
  // Until here the undo counts as stopped, and the text must not say that the files are back. Once
  // the flag is cleared, the window's sentence begins with just that.
  report.end.stopped = false;
  EXPECT_EQ(MarkFailedText(report, Voice::kWindow),
            "Soubory jsou vráceny, ale záznam „/s/p“ nelze označit jako vrácený: přístup "
            "odepřen. Příští vrácení jej nabídne znovu.");
  EXPECT_EQ(MarkFailedText(report, Voice::kCli),
            "záznam „/s/p“ nelze označit jako vrácený: přístup odepřen; vrácené soubory zůstanou "
            "vrácené, průchod se však dál nabízí k vrácení. Označí jej „tramsel-cli --undo --id "
            "3f9a1c2e“, až bude možné do záznamu zapisovat");
}

TEST(FaultText, NamesTheFaultAndWhatBecameOfTheFiles) {
  CommandReport report;
  report.end.interrupted = std::make_exception_ptr(std::bad_alloc());
  // The handled count keeps its default, hence "po 0 z 5" in the CLI; the window's text gives no
  // numbers.
  report.total = 5;
  EXPECT_EQ(FaultText(report, Voice::kCli),
            "nedostatek paměti; práce se zastavila po 0 z 5 souborů, zbylé zůstaly, jak byly");
  EXPECT_EQ(FaultText(report, Voice::kWindow),
            "Nedostatek paměti: práce se zastavila. Soubory, které už byly přejmenovány, mají "
            "nové názvy; ostatní své původní.");
  // An undo counts renames, not files, and the Czech endings change with the noun: "zbylé zůstaly"
  // becomes "zbylá zůstala".
  report.kind = CommandKind::kUndo;
  report.end.interrupted = std::make_exception_ptr(std::runtime_error("x"));
  EXPECT_EQ(FaultText(report, Voice::kCli),
            "vnitřní chyba: x; práce se zastavila po 0 z 5 přejmenování, zbylá zůstala, jak byla");
  // A thrown int is no std::exception and has no what(), so the bare words must do.
  EXPECT_EQ(FaultReason(std::make_exception_ptr(42)), "vnitřní chyba");
}

TEST(KeptNamesText, CountsInCzech) {
  // The verb follows the first number and the noun the second: 1 of 1 gives "ponechal" and
  // "souboru", 2 of 5 "ponechalo" and "souborů".
  EXPECT_EQ(KeptNamesText(1, 1), "Název si ponechal 1 z 1 souboru.");
  EXPECT_EQ(KeptNamesText(2, 5), "Název si ponechalo 2 z 5 souborů.");
}

}  // namespace
}  // namespace tramsel
