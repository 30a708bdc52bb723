// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/history_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/control_sets.h"
#include "support/test_support.h"
#include "texts/command_text.h"

namespace tramsel {
namespace {

// Checks the words made from journal data: the arguments that stand for a recorded command, the
// reason a journal or an undo is refused, and the counts on an undo's history line. Each argument
// row gets a new default JournalHeader, changes it through its make function and compares the
// whole list in order, so no row inherits from another. An option missing from the list means that
// its field is not read or has the value of a new window.
struct CommandCase {
  const char* label;
  std::function<void(JournalHeader&)> make;
  std::vector<std::string> arguments;
};

TEST(CommandArgumentsTest, WhatThePassReadInTheOrderOfTheEdits) {
  const std::vector<CommandCase> cases = {
      {"a new window", [](JournalHeader&) {}, {}},
      {"every control",
       [](JournalHeader& h) { h.controls = testing::EveryControlSet(); },
       {"--replace",
        "a",
        "--with",
        "b",
        "--before-frontback",
        "?",
        "--case",
        "title",
        "--delete-front",
        "1",
        "--delete-back",
        "2",
        "--add-ext",
        "mp3",
        "--swap-ext",
        "jpg",
        "--to",
        "png",
        "--series",
        "track",
        "--frontback",
        "--insert",
        "X",
        "--at",
        "4"}},
      {"refinements of empty fields",
       [](JournalHeader& h) {
         // These three fields only refine another: the replacement needs CoNahradit, the new
         // extension LabeledEdit4, the position LabeledEdit7. With those empty they must give no
         // option.
         h.controls.CimNahradit = T("b");
         h.controls.LabeledEdit5 = T("png");
         h.controls.LabeledEdit8 = T("7");
       },
       {}},
      {"at as a new window has it",
       [](JournalHeader& h) { h.controls.LabeledEdit7 = T("X"); },
       {"--insert", "X"}},
      {"at emptied",
       [](JournalHeader& h) {
         h.controls.LabeledEdit7 = T("X");
         // An emptied position differs from that of a new window, so it is written as an empty
         // argument; leaving --at out would mean the default.
         h.controls.LabeledEdit8.clear();
       },
       {"--insert", "X", "--at", ""}},
      {"case lower", [](JournalHeader& h) { h.controls.RadioGroup1 = 1; }, {"--case", "lower"}},
      {"case of no item", [](JournalHeader& h) { h.controls.RadioGroup1 = 7; }, {}},
      {"case below the items", [](JournalHeader& h) { h.controls.RadioGroup1 = -1; }, {}},
      {"mask and a blank",
       [](JournalHeader& h) {
         h.mask = T("*.jpg");
         // A single blank is a value, not an empty field, and must survive untrimmed.
         h.controls.CoNahradit = T(" ");
       },
       {"--mask", "*.jpg", "--replace", " "}},
      {"by date",
       [](JournalHeader& h) {
         h.command = JournalCommand::kRenameByDate;
         h.controls = testing::EveryControlSet();  // a by-date header holds none
         h.NameS = T("Dovolená");
         h.mask = T("*.jpg");
       },
       {"--by-date", "Dovolená", "--mask", "*.jpg"}},
      {"undo",
       [](JournalHeader& h) {
         h.command = JournalCommand::kUndo;
         // The id after --id is that of the pass taken back, not the undo's own.
         h.undoes = "3f9a1c2e";
       },
       {"--undo", "--id", "3f9a1c2e"}},
  };
  for (const CommandCase& row : cases) {
    SCOPED_TRACE(row.label);
    JournalHeader header;
    row.make(header);
    EXPECT_EQ(CommandArguments(header), row.arguments);
  }
}

// What is wrong with a journal, and why an undo could not hold one, in the
// words both front ends show.
TEST(ProblemTextTest, SaysTheTrueCause) {
  JournalProblem foreign{T("/s/j.journal"), JournalDefect::kForeign, 0, {}, false};
  JournalProblem link = foreign;
  // The defect stays kForeign; this flag alone selects the other sentence.
  link.not_a_regular_file = true;
  CommandBlock held;
  held.problem = CommandProblem::kPassHeld;
  held.path = T("/s/j.journal");
  held.id = "3f9a1c2e";
  // Works on a copy of held, so the code of one case cannot reach the next. A code of
  // operation_would_block means that another undo holds the pass; the other code tried here reads
  // as a journal that cannot be opened.
  const auto held_for = [&held](std::errc code) {
    CommandBlock block = held;
    block.code = std::make_error_code(code);
    return BlockText(block, T("/photos"), Voice::kCli);
  };
  struct Case {
    const char* label;
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"foreign", ProblemText(foreign),
       "záznam „/s/j.journal“ není váš nebo jej mohou měnit jiní, nepoužije se"},
      {"no_regular_file", ProblemText(link),
       "záznam „/s/j.journal“ není obyčejný soubor, nepoužije se"},
      {"held_by_another_undo", held_for(std::errc::operation_would_block),
       "průchod 3f9a1c2e právě vrací jiné vracení; vrátit jej lze, až skončí"},
      {"gone", held_for(std::errc::no_such_file_or_directory),
       "záznam „/s/j.journal“ nelze otevřít: soubor nebo adresář neexistuje; nic se nevrátilo"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.text, row.expected);
  }
}

// An undo's line counts what was back before it, as its report does.
TEST(HistoryLineTest, UndoCountsWhatWasBackBefore) {
  JournalEntry undo;
  undo.header.id = "71aa0c3d";
  undo.header.command = JournalCommand::kUndo;
  undo.header.undoes = "3f9a1c2e";
  undo.finished = true;
  undo.planned = 5;
  // Of 10 handled, 5 were brought back now, 1 could not be and 0 had not been renamed by the pass.
  // The 4 already back is stored nowhere and is what remains: 10 - 5 - 1 - 0 = 4.
  undo.tally = {10, 10, 5, 0, false, 1, 0, true};
  const std::string line = HistoryLine(undo);
  // Only the end of the line is compared; what stands before the counts is left open.
  EXPECT_TRUE(line.ends_with(
      "  vráceno zpět: 5, nelze vrátit: 1, průchod nepřejmenoval: 0, vráceno už dříve: 4"))
      << line;
}

}  // namespace
}  // namespace tramsel
