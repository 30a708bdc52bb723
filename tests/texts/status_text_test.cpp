// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/status_text.h"

#include <gtest/gtest.h>

namespace tramsel {
namespace {

// Gives StatusLine the facts of one finished or stopped command per row and compares the whole
// line. Counts of zero are left out, except the first, which is always shown in these rows.
TEST(StatusLine, SaysWhatTheCommandDidInOneLine) {
  struct Case {
    const char* what;
    StatusFacts facts;
    const char* expected;
  };
  using C = StatusCommand;
  // Facts are the command, four counts, then whether it stopped and whether it was journaled. The
  // fourth count is not shown: {2, 5, 0, 1} gives only 2 and 5. Ctrl+Z is offered only after a
  // journaled rename that changed at least one name, never after an undo.
  const Case cases[] = {
      {"a pass with a refusal",
       {C::kPass, {30, 0, 1, 0}, false, true},
       "Přejmenováno: 30, odmítnuto: 1 (F5 ukáže proč), Ctrl+Z vrátí"},
      {"names left as they were",
       {C::kPass, {2, 5, 0, 1}, false, true},
       "Přejmenováno: 2, beze změny: 5, Ctrl+Z vrátí"},
      {"nothing renamed: nothing to take back",
       {C::kPass, {0, 3, 0, 0}, false, true},
       "Přejmenováno: 0, beze změny: 3"},
      {"without a journal", {C::kPass, {4, 0, 0, 0}, false, false}, "Přejmenováno: 4"},
      {"a stopped pass",
       {C::kPass, {4, 0, 0, 0}, true, true},
       "Zastaveno. Přejmenováno: 4, Ctrl+Z vrátí"},
      {"by date",
       {C::kByDate, {9, 1, 2, 0}, false, true},
       "Dle vzniku: přejmenováno: 9, beze změny: 1, odmítnuto: 2 (F5 ukáže proč), Ctrl+Z vrátí"},
      {"an undo that brought every file back",
       {C::kUndo, {3, 0, 0, 0}, false, true},
       "Vráceno zpět: 3"},
      {"an undo that left a file",
       {C::kUndo, {2, 0, 1, 0}, false, true},
       "Vráceno zpět: 2, nelze vrátit: 1"},
      {"a stopped undo", {C::kUndo, {1, 0, 0, 0}, true, true}, "Zastaveno. Vráceno zpět: 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusLine(c.facts), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tramsel
