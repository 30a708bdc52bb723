// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/history_words.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "texts/history_text.h"

namespace tramsel {
namespace {

// Checks what the history says of a pass: its description by the form's labels, its count and
// state, and its arguments quoted for a shell. Headers and entries are built in memory, and the
// entries are copied from one another, so a change to an early one reaches the later ones. Pass
// takes a plain function pointer, so its lambdas cannot capture anything; its default mask *.*
// must not show up as a filter in the description.
JournalHeader Pass(void (*fill)(ControlValues&), const char* mask = "*.*") {
  JournalHeader header;
  fill(header.controls);
  header.mask = T(mask);
  return header;
}

TEST(PassDescription, NamesTheFormsFieldsAndValues) {
  struct Case {
    const char* what;
    JournalHeader header;
    const char* expected;
  };
  JournalHeader by_date;
  by_date.command = JournalCommand::kRenameByDate;
  by_date.NameS = T("Name");
  JournalHeader by_date_masked = by_date;
  by_date_masked.mask = T("*.jpg");
  JournalHeader undo;
  undo.command = JournalCommand::kUndo;
  undo.undoes = "3f9a1c2e";
  const Case cases[] = {
      {"replace", Pass([](ControlValues& c) {
         c.CoNahradit = T("IMG_");
         c.CimNahradit = T("Dovolená_");
       }),
       "Co nahradit „IMG_“ → „Dovolená_“"},
      {"replace by nothing, the case", Pass([](ControlValues& c) {
         // The replacement stays empty and is still shown, as „“, so that a deletion can be read
         // from the description.
         c.CoNahradit = T("_");
         c.RadioGroup1 = 1;
       }),
       "Co nahradit „_“ → „“, Velikost písma „vše malé“"},
      {"a refining field alone is not read", Pass([](ControlValues& c) {
         // Neither field is read without the one it refines, so the description must say that no
         // field was filled.
         c.CimNahradit = T("x");
         c.LabeledEdit5 = T("png");
       }),
       "Přepiš názvy, žádné pole nevyplněno"},
      {"every other field, with the mask",
       Pass(
           [](ControlValues& c) {
             // The expected text has its own fixed order, whatever the order of these assignments:
             // deleting first, the mask last. The Front/Back switch has no value and appears as
             // its label alone.
             c.LabeledEdit1 = T("2");
             c.LabeledEdit2 = T("1");
             c.LabeledEdit7 = T("X");
             c.LabeledEdit8 = T("3");
             c.LabeledEdit3 = T("txt");
             c.LabeledEdit4 = T("jpg");
             c.LabeledEdit5 = T("png");
             c.ZapisRadu = T("track");
             c.CoPredFrontBack = T("-");
             c.ZamenABFrontBack = true;
           },
           "*.jpg;*.gif"),
       "Smazat znaků ze předu „2“, Smazat znaků ze zadu „1“, Přidat znaky „X“ před znak "
       "číslo „3“, Přidej příponu „txt“, Přepiš příponu „jpg“ → „png“, Zapiš řadu „track“, "
       "Co před Front/Back „-“, Zaměň 1,2,a,b za Front,Back, Filtr „*.jpg;*.gif“"},
      {"a name that could drive the terminal",
       Pass([](ControlValues& c) { c.CoNahradit = T("a\x1b[2J"); }),
       "Co nahradit „a\\x1B[2J“ → „“"},
      {"by date", by_date, "Dle vzniku „Name“"},
      {"by date with a mask", by_date_masked, "Dle vzniku „Name“, Filtr „*.jpg“"},
  };
  for (const Case& c : cases) EXPECT_EQ(PassDescription(c.header), c.expected) << c.what;
  // Stands outside the table because it passes a second argument, which takes the place of the id.
  EXPECT_EQ(PassDescription(undo, "z 2026-12-21 01:02:03"),
            "Vrácení přepisu z 2026-12-21 01:02:03");
  EXPECT_EQ(PassDescription(undo), "Vrácení přepisu 3f9a1c2e");  // its pass is gone
}

TEST(PassState, CountsAndStateOfAPass) {
  struct Case {
    const char* what;
    JournalEntry entry;
    const char* renamed;
    const char* state;
  };
  // A finished pass of 5 planned renames: 4 done and 1 refused. The next entries start from it.
  JournalEntry done;
  done.finished = true;
  done.planned = 5;
  done.tally.renamed = 4;
  done.tally.failed = 1;
  JournalEntry undone = done;
  undone.undone = true;
  JournalEntry partly = done;
  // Two of the four renamed files are back, hence "2 z 4". With no refusals the count is a bare 4.
  partly.back = 2;
  partly.tally.failed = 0;
  JournalEntry stopped = done;
  stopped.tally.stopped = true;
  // The state shows handled and total, 4 of 6, not the 5 planned.
  stopped.tally.handled = 4;
  stopped.tally.total = 6;
  // With no finish recorded there is no tally to trust, so the planned number serves as an upper
  // bound: "nejvýš 7".
  JournalEntry killed;
  killed.planned = 7;
  JournalEntry running = killed;
  running.running = true;
  JournalEntry undo = done;
  undo.header.command = JournalCommand::kUndo;
  // Makes the tail speak of files that could not be returned. The failed count of 1 copied from
  // done is still set, yet no refusals may be listed.
  undo.tally.undo_counts = true;
  undo.tally.unable = 1;
  const Case cases[] = {
      {"done, one refused", done, "4, odmítnuto: 1", "hotovo"},
      {"undone", undone, "4, odmítnuto: 1", "vráceno"},
      {"partly undone", partly, "4", "vráceno zčásti (2 z 4)"},
      {"stopped", stopped, "4, odmítnuto: 1", "zastaveno po 4 z 6"},
      {"killed", killed, "nejvýš 7", "nedokončeno"},
      {"running", running, "nejvýš 7", "běží"},
      {"an undo that left one", undo, "4, nelze vrátit: 1", "hotovo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenamedCount(c.entry), c.renamed) << c.what;
    EXPECT_EQ(PassState(c.entry), c.state) << c.what;
  }
}

// A command of the history as its system's shell takes it: single quotes
// for a POSIX shell, cmd.exe's double quotes on Windows.
TEST(ShellWords, QuoteAsTheSystemsShellTakesIt) {
  // Both columns hold the words after quoting and then escaping for the terminal.
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* posix;
    const char* windows;
  };
  // An empty word needs its quotes, or the shell would drop it. For it's "x" the POSIX form closes
  // the quote, adds \' and opens it again, and the terminal's escaping then doubles that
  // backslash; the Windows form puts a single backslash before each inner double quote.
  const Case cases[] = {
      {"plain words",
       {"--replace", "IMG_", "--with", "Dovolená_"},
       "--replace IMG_ --with Dovolená_",
       "--replace IMG_ --with Dovolená_"},
      {"a blank and a star",
       {"--with", " ", "--mask", "*.jpg"},
       "--with ' ' --mask '*.jpg'",
       "--with \" \" --mask \"*.jpg\""},
      {"the empty word", {"--with", ""}, "--with ''", "--with \"\""},
      // The terminal's escaping doubles the backslash of a POSIX quote.
      {"quotes inside", {"it's \"x\""}, "'it'\\\\''s \"x\"'", "\"it's \\\"x\\\"\""},
      {"a control character", {"a\tb"}, "'a\\x09b'", "\"a\\x09b\""},
  };
  // Both functions run on every platform, so neither form goes untested.
  for (const Case& c : cases) {
    EXPECT_EQ(PosixShellWords(c.arguments), c.posix) << c.what;
    EXPECT_EQ(WindowsCommandWords(c.arguments), c.windows) << c.what;
  }
}

}  // namespace
}  // namespace tramsel
