// SPDX-License-Identifier: GPL-3.0-or-later
// The rules by which Windows refuses a name, as text alone: the Windows file
// system layer applies them (tests/windows), every build tests them.
#include "internal/windows_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace tramsel {
namespace {

using internal::BrokenWindowsNameRule;

TEST(BrokenWindowsNameRule, NamesEachRuleANameBreaks) {
  struct Case {
    Text name;
    std::error_code rule;  // empty: Windows takes the name
  };
  const std::error_code none;
  const Case cases[] = {
      {T("photo.jpg"), none},
      {T("a?b.txt"), WindowsNameRule::kReservedCharacter},
      {T("*.jpg"), WindowsNameRule::kReservedCharacter},
      {T("say \"hi\""), WindowsNameRule::kReservedCharacter},
      {T("a<b>c"), WindowsNameRule::kReservedCharacter},
      {T("a|b"), WindowsNameRule::kReservedCharacter},
      {Text(U"tab\there"), WindowsNameRule::kReservedCharacter},
      {Text(U"a\x1F"), WindowsNameRule::kReservedCharacter},
      {T("nul"), WindowsNameRule::kDeviceName},
      {T("con"), WindowsNameRule::kDeviceName},
      {T("aux.txt"), WindowsNameRule::kDeviceName},
      {T("COM1.jpg"), WindowsNameRule::kDeviceName},
      {T("LPT3"), WindowsNameRule::kDeviceName},
      {T("Prn.tar.gz"), WindowsNameRule::kDeviceName},
      {T("nul .txt"), WindowsNameRule::kDeviceName},
      {T("com0"), WindowsNameRule::kDeviceName},
      {T("lpt¹.doc"), WindowsNameRule::kDeviceName},
      {T("CONOUT$"), WindowsNameRule::kDeviceName},
      {T("nul?"), WindowsNameRule::kReservedCharacter},  // the characters first
      // Only the whole part before the first dot is a device.
      {T("null"), none},
      {T("console.txt"), none},
      {T("com10"), none},
      {T("lpt"), none},
      {T("my.nul"), none},
      {T("x.con.txt"), none},
      {T("photo."), WindowsNameRule::kTrailingDotOrBlank},
      {T("photo.jpg "), WindowsNameRule::kTrailingDotOrBlank},
      {T("con."), WindowsNameRule::kDeviceName},
      {T(".hidden"), none},
      {T(" leading blank"), none},
      // The length is FitsDirectoryEntry's: a rule of every platform.
      {Text(300, U'a'), none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrokenWindowsNameRule(c.name), c.rule) << ToUtf8(c.name);
  }
}

TEST(BrokenWindowsNameRule, ItsCodesHaveACategoryOfTheirOwn) {
  const std::error_code code = WindowsNameRule::kDeviceName;
  EXPECT_EQ(code.category(), WindowsNameCategory());
  EXPECT_STREQ(code.category().name(), "tramsel.windows-name");
  EXPECT_EQ(code.message(), "a device name Windows reserves");
  EXPECT_NE(code, std::make_error_code(std::errc::invalid_argument));
}

}  // namespace
}  // namespace tramsel
