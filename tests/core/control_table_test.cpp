// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/control_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "internal/journal_format.h"
#include "support/control_sets.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

std::string Shown(const Text& text) { return ToUtf8(text); }

// A repeated name or option shows as a failed insert into its set, and each lookup must return the
// address of the table's own row, not just an equal one.
TEST(ControlTableTest, NamesOptionsAndMembersAreEachUsedOnce) {
  std::set<std::string_view> names;
  std::set<std::string_view> options;
  for (const Control& control : kControls) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
    EXPECT_TRUE(options.insert(control.option).second) << control.option;
    EXPECT_EQ(FindControl(control.name), &control);
    EXPECT_EQ(ControlOfOption(control.option), &control);
  }
  // Neither text belongs to a row, and a lookup that finds none answers null, so a caller must
  // check before it dereferences.
  EXPECT_EQ(FindControl("NameS"), nullptr);
  EXPECT_EQ(ControlOfOption("--mask"), nullptr);

  // Setting one row's value changes that row alone: no two rows share a
  // member, and each reaches the member of its name.
  for (const Control& control : kControls) {
    SCOPED_TRACE(std::string(control.name));
    // Fresh values for each row, so that a difference found below can only come from the one text
    // set here.
    ControlValues values;
    // "1" is a new window's LabeledEdit8.
    ASSERT_TRUE(
        SetValueText(control, values, AsciiText(control.name == "LabeledEdit8" ? "3" : "1")));
    // Comparing addresses makes the expectation true for the row just set and false for the
    // others; a member shared by two rows would show as a second difference.
    for (const Control& other : kControls) {
      EXPECT_EQ(DiffersFromNewWindow(other, values), &other == &control) << other.name;
    }
  }
  // The loop above would not notice two rows that had swapped members, so one text, one number and
  // one switch are checked against the member itself.
  ControlValues values;
  ASSERT_TRUE(SetValueText(*FindControl("LabeledEdit4"), values, AsciiText("jpg")));
  EXPECT_EQ(values.LabeledEdit4, T("jpg"));
  ASSERT_TRUE(SetValueText(*FindControl("RadioGroup1"), values, AsciiText("2")));
  EXPECT_EQ(values.RadioGroup1, 2);
  ASSERT_TRUE(SetValueText(*FindControl("ZamenABFrontBack"), values, AsciiText("1")));
  EXPECT_TRUE(values.ZamenABFrontBack);
}

// A control that refines another stands after it in the table, and refinement goes one level deep:
// the refined control refines nothing itself.
TEST(ControlTableTest, RefinedControlsComeFirst) {
  for (const Control& control : kControls) {
    if (control.refines.empty()) continue;
    const Control* refined = FindControl(control.refines);
    ASSERT_NE(refined, nullptr) << control.name;
    // Both pointers lead into kControls, so comparing them compares positions in the table.
    EXPECT_LT(refined, &control) << control.name;
    EXPECT_TRUE(refined->refines.empty()) << control.name;
  }
}

TEST(ControlTableTest, ValueTextsGoBothWays) {
  const ControlValues every = testing::EveryControlSet();
  ControlValues read;
  read.LabeledEdit8.clear();  // so that "4" must come from the text
  for (const Control& control : kControls) {
    ASSERT_TRUE(SetValueText(control, read, ValueText(control, every))) << control.name;
  }
  for (const Control& control : kControls) {
    EXPECT_EQ(Shown(ValueText(control, read)), Shown(ValueText(control, every))) << control.name;
  }
  // The round trip would also hold if writing and reading shared the same mistake, so the written
  // forms are pinned: a number in decimal, a switch as "1" or "0".
  EXPECT_EQ(Shown(ValueText(*FindControl("RadioGroup1"), every)), "3");
  EXPECT_EQ(Shown(ValueText(*FindControl("ZamenABFrontBack"), every)), "1");
  EXPECT_EQ(Shown(ValueText(*FindControl("ZamenABFrontBack"), ControlValues{})), "0");
}

struct ValueTextCase {
  const char* control;
  const char* text;
  bool taken;
};

TEST(ControlTableTest, OnlyTextsAsWrittenAreTaken) {
  // A number is taken only in the form it would be written in: "3" is, "03" and "+1" are not. Its
  // range is not checked here, as "-7" and "12" pass, while a switch takes "0" or "1" alone.
  const ValueTextCase cases[] = {
      {"RadioGroup1", "0", true},          {"RadioGroup1", "3", true},
      {"RadioGroup1", "-7", true},         {"RadioGroup1", "12", true},
      {"RadioGroup1", "03", false},        {"RadioGroup1", "+1", false},
      {"RadioGroup1", " 1", false},        {"RadioGroup1", "$1", false},
      {"RadioGroup1", "", false},          {"RadioGroup1", "x", false},
      {"ZamenABFrontBack", "0", true},     {"ZamenABFrontBack", "1", true},
      {"ZamenABFrontBack", "2", false},    {"ZamenABFrontBack", "", false},
      {"ZamenABFrontBack", "true", false}, {"CoNahradit", "", true},
      {"CoNahradit", " %:/ ", true},       {"LabeledEdit8", "x", true},
  };
  for (const ValueTextCase& row : cases) {
    SCOPED_TRACE(std::string(row.control) + " " + row.text);
    const Control& control = *FindControl(row.control);
    // Starting from set values shows that a refused text changes nothing: after "+1" RadioGroup1
    // must still read "3", where a half-done change could leave "1".
    ControlValues values = testing::EveryControlSet();
    const Text before = ValueText(control, values);
    EXPECT_EQ(SetValueText(control, values, T(row.text)), row.taken);
    EXPECT_EQ(Shown(ValueText(control, values)), row.taken ? row.text : Shown(before));
  }
}

TEST(ControlTableTest, NewWindowValuesAndEmptying) {
  const Control& at = *FindControl("LabeledEdit8");
  ControlValues values;
  EXPECT_FALSE(DiffersFromNewWindow(at, values));  // "1", as a new window shows it
  values.LabeledEdit8.clear();
  EXPECT_TRUE(DiffersFromNewWindow(at, values));

  values = testing::EveryControlSet();
  // Emptying is not a return to a new window's values: LabeledEdit8 starts as "1", so it alone may
  // still differ once emptied.
  for (const Control& control : kControls) {
    Empty(control, values);
    EXPECT_FALSE(DiffersFromNewWindow(control, values) && control.name != at.name) << control.name;
  }
  EXPECT_EQ(values.LabeledEdit8, T(""));
  EXPECT_EQ(values.RadioGroup1, 0);
  EXPECT_FALSE(values.ZamenABFrontBack);
}

// Journals of every version so far hold the controls in this order, under
// these keys, with these texts.
TEST(ControlTableTest, JournalHeaderHoldsEveryControl) {
  JournalHeader header;
  header.controls = testing::EveryControlSet();
  // A space and a percent sign, so that the escapes appear in the header: "b %" is written as
  // "b%20%25".
  header.controls.CimNahradit = T("b %");
  const std::string text = internal::HeaderText(header);
  const std::string expected =
      "command pass\n"
      "control CoNahradit :a\n"
      "control CimNahradit :b%20%25\n"
      "control CoPredFrontBack :?\n"
      "control LabeledEdit1 :1\n"
      "control LabeledEdit2 :2\n"
      "control LabeledEdit3 :mp3\n"
      "control LabeledEdit4 :jpg\n"
      "control LabeledEdit5 :png\n"
      "control ZapisRadu :track\n"
      "control LabeledEdit7 :X\n"
      "control LabeledEdit8 :4\n"
      "control RadioGroup1 :3\n"
      "control ZamenABFrontBack :1\n"
      "mask :*.*\n"
      "begin\n";
  // Without this check a shorter text would make the unsigned subtraction below wrap, and substr
  // would throw instead of the test failing plainly.
  ASSERT_GE(text.size(), expected.size());
  // Only the end of the header is compared, so lines ahead of "command pass" may change without
  // breaking this test.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

}  // namespace
}  // namespace tramsel
