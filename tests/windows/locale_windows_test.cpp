// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case and list order from the system's NLS functions. Under Wine the
// user locale comes from LANG/LC_ALL, which scripts/test-windows sets to
// Czech; on a Windows machine with another user locale the order test is
// skipped, since the order belongs to the locale.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "internal/platform.h"
#include "rename/text.h"
#include "support/test_support.h"
#include "windows/wine_paths.h"

namespace tramsel {
namespace {

bool UserLocaleIsCzech() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  return GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0 &&
         std::wstring(name) == L"cs-CZ";
}

TEST(WindowsListOrder, CzechOrderWithCaseIgnored) {
  if (!UserLocaleIsCzech()) {
    // Under Wine the script pins the locale: a miss there is a fault of the
    // set-up, not a reason to skip.
    ASSERT_FALSE(testing::RunningUnderWine())
        << "Wine did not take the Czech locale from LANG/LC_ALL";
    GTEST_SKIP() << "the user locale is not cs-CZ";
  }
  std::vector<Text> names = {T("i.txt"),   T("ch.txt"),    T("h.txt"),      T("c.txt"),
                             T("č.txt"),   T("d.txt"),     T("B.txt"),      T("a.txt"),
                             T("A.txt"),   T("file2.jpg"), T("file10.jpg"), T("řeka.txt"),
                             T("rak.txt"), T("zebra"),     T("žába")};
  internal::SortInListOrder(names);
  // "ch" is a letter of its own between "h" and "i"; "č" follows "c", "ř"
  // follows "r", "ž" follows "z"; digits are not read as numbers; A and a
  // compare equal and fall back to code point order.
  EXPECT_EQ(names,
            (std::vector<Text>{T("A.txt"), T("a.txt"), T("B.txt"), T("c.txt"), T("č.txt"),
                               T("d.txt"), T("file10.jpg"), T("file2.jpg"), T("h.txt"), T("ch.txt"),
                               T("i.txt"), T("rak.txt"), T("řeka.txt"), T("zebra"), T("žába")}));
}

TEST(WindowsListOrder, EqualNamesKeepACodePointOrder) {
  // Whatever the locale: names that differ in case only sort the same way
  // however they come in.
  std::vector<Text> one = {T("photo.jpg"), T("PHOTO.JPG"), T("Photo.jpg")};
  std::vector<Text> other = {T("Photo.jpg"), T("photo.jpg"), T("PHOTO.JPG")};
  internal::SortInListOrder(one);
  internal::SortInListOrder(other);
  EXPECT_EQ(one, (std::vector<Text>{T("PHOTO.JPG"), T("Photo.jpg"), T("photo.jpg")}));
  EXPECT_EQ(other, one);
}

TEST(WindowsCase, OneToOneMappingsOfTheUserLocale) {
  struct Case {
    char32_t lower;
    char32_t upper;
  };
  const Case pairs[] = {
      {U'a', U'A'}, {U'z', U'Z'}, {U'á', U'Á'}, {U'č', U'Č'}, {U'ď', U'Ď'},
      {U'ě', U'Ě'}, {U'ň', U'Ň'}, {U'ř', U'Ř'}, {U'š', U'Š'}, {U'ť', U'Ť'},
      {U'ů', U'Ů'}, {U'ž', U'Ž'}, {U'ω', U'Ω'}, {U'я', U'Я'},
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(internal::UpperChar(c.lower), c.upper)
        << std::hex << static_cast<std::uint32_t>(c.lower);
    EXPECT_EQ(internal::LowerChar(c.upper), c.lower)
        << std::hex << static_cast<std::uint32_t>(c.upper);
  }
  // No case, or no one-to-one mapping: the character stays.
  for (const char32_t c : {U'1', U'_', U' ', U'ß', char32_t{0xDC80}, char32_t{0xD800}, char32_t{0},
                           U'\U0001F600', char32_t{0x110000}}) {
    EXPECT_EQ(internal::UpperChar(c), c) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_EQ(internal::LowerChar(c), c) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(TextUpper(T("příliš žluťoučký kůň")), T("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ"));
  EXPECT_EQ(TextLower(T("ÚPĚL ĎÁBELSKÉ ÓDY")), T("úpěl ďábelské ódy"));
}

}  // namespace
}  // namespace tramsel
