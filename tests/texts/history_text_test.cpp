// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/history_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/control_sets.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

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
         h.controls.LabeledEdit8.clear();
       },
       {"--insert", "X", "--at", ""}},
      {"case lower", [](JournalHeader& h) { h.controls.RadioGroup1 = 1; }, {"--case", "lower"}},
      {"case of no item", [](JournalHeader& h) { h.controls.RadioGroup1 = 7; }, {}},
      {"case below the items", [](JournalHeader& h) { h.controls.RadioGroup1 = -1; }, {}},
      {"mask and a blank",
       [](JournalHeader& h) {
         h.mask = T("*.jpg");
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

}  // namespace
}  // namespace tramsel
