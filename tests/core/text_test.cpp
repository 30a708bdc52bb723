// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tramsel {
namespace {

// Holds the text helpers and the conversions between UTF-8 bytes, code points and UTF-16 to their
// edge cases. The tests on positions, numbers and UTF-16 walk a table of rows whose label is
// printed when a row fails, so a new rule is usually one more row. The copy and delete tests share
// the row type below. The tests on native names draw on a common list of awkward byte strings and
// require the same bytes back, the same order and the same place after a selection.
struct CopyCase {
  const char* what;
  const char* s;
  std::int64_t start;
  std::int64_t count;
  const char* expected;
};

TEST(TextCopy, BoundaryRules) {
  // Positions start at 1, so start 2 and count 3 take letters 2 to 4 of "abcdef". A start below 1
  // is raised to 1 before the count applies: -5 with count 2 still gives "ab". In the last row
  // start plus count is -1, so an end worked out from the raw start would wrongly give an empty
  // text.
  const CopyCase cases[] = {
      {"inside", "abcdef", 2, 3, "bcd"},
      {"whole", "abcdef", 1, 6, "abcdef"},
      {"count cut at the end", "abcdef", 4, 100, "def"},
      {"last character", "abcdef", 6, 1, "f"},
      {"start past the length", "abcdef", 7, 1, ""},
      {"start 0 counts as 1", "abcdef", 0, 2, "ab"},
      {"count not reduced for a start below 1", "abcdef", -5, 2, "ab"},
      {"count 0", "abcdef", 2, 0, ""},
      {"negative count", "abcdef", 2, -1, ""},
      {"empty text", "", 1, 5, ""},
      {"extreme start and count", "abc", INT32_MIN, INT32_MAX, "abc"},
  };
  for (const CopyCase& c : cases) {
    EXPECT_EQ(TextCopy(T(c.s), c.start, c.count), T(c.expected)) << c.what;
  }
}

TEST(TextDelete, BoundaryRules) {
  // Unlike the copy, a start below 1 is not raised to 1 here: start 0 with count 2 leaves "abcdef"
  // whole, where TextCopy gives "ab" for the same numbers.
  const CopyCase cases[] = {
      {"inside", "abcdef", 2, 3, "aef"},
      {"count cut at the end", "abcdef", 4, 100, "abc"},
      {"whole", "abcdef", 1, 6, ""},
      {"last character", "abcdef", 6, 1, "abcde"},
      {"start past the length", "abcdef", 7, 1, "abcdef"},
      {"start below 1 deletes nothing", "abcdef", 0, 2, "abcdef"},
      {"count 0", "abcdef", 2, 0, "abcdef"},
      {"negative count", "abcdef", 2, -3, "abcdef"},
      {"empty text", "", 1, 1, ""},
  };
  for (const CopyCase& c : cases) {
    // TextDelete edits its argument in place, so each row needs a fresh text.
    Text s = T(c.s);
    TextDelete(s, c.start, c.count);
    EXPECT_EQ(s, T(c.expected)) << c.what;
  }
}

TEST(TextInsert, BoundaryRules) {
  struct Case {
    const char* what;
    const char* part;
    const char* s;
    std::int64_t at;
    const char* expected;
  };
  // The position names the character the part goes in front of. In "abc" position 4 is the slot
  // after the last letter, and 99 is drawn back to it, just as -7 is drawn up to 1.
  const Case cases[] = {
      {"at the front", "X", "abc", 1, "Xabc"},
      {"after the first", "X", "abc", 2, "aXbc"},
      {"before the last", "X", "abc", 3, "abXc"},
      {"just past the end appends", "X", "abc", 4, "abcX"},
      {"far beyond the end appends", "X", "abc", 99, "abcX"},
      {"0 counts as 1", "X", "abc", 0, "Xabc"},
      {"negative counts as 1", "X", "abc", -7, "Xabc"},
      {"empty part changes nothing", "", "abc", 2, "abc"},
      {"into empty text", "XY", "", 5, "XY"},
  };
  for (const Case& c : cases) {
    Text s = T(c.s);
    TextInsert(T(c.part), s, c.at);
    EXPECT_EQ(s, T(c.expected)) << c.what;
  }
}

TEST(TextFind, BoundaryRules) {
  struct Case {
    const char* what;
    const char* part;
    const char* s;
    std::int64_t expected;
  };
  // The result counts from 1, which leaves 0 free to mean not found. An empty part also gives 0,
  // where a plain std search would find it at the front.
  const Case cases[] = {
      {"first of several", "a", "banana", 2},
      {"two characters", "na", "banana", 3},
      {"the whole text", "banana", "banana", 1},
      {"absent", "x", "banana", 0},
      {"empty part", "", "banana", 0},
      {"empty text", "a", "", 0},
      {"part longer than the text", "bananas", "banana", 0},
      {"letter case counts", "JPG", "photo.jpg", 0},
      {"positions in code points, not bytes", "č", "kočka", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFind(T(c.part), T(c.s)), c.expected) << c.what;
  }
}

TEST(TextCase, CzechLettersChangeAndLengthStays) {
  EXPECT_EQ(TextUpper(T("příliš žluťoučký kůň.jpg")), T("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ.JPG"));
  EXPECT_EQ(TextLower(T("ĎÁBELSKÉ ÓDY.MP3")), T("ďábelské ódy.mp3"));
  // Simple mappings only: ß has no one-letter capital, so it stays.
  EXPECT_EQ(TextUpper(T("straße")), T("STRAßE"));
  // The placeholder of an invalid byte has no case and survives.
  const Text odd = FromUtf8(
      "a\xff"
      "b");
  // The literal is cut in two because B is a hexadecimal digit: in one piece the escape would
  // swallow it.
  EXPECT_EQ(TextUpper(odd), FromUtf8("A\xff"
                                     "B"));
  // Going back to bytes shows that the placeholder still stands for the same byte 0xFF after both
  // case changes.
  EXPECT_EQ(ToUtf8(TextLower(TextUpper(odd))),
            "a\xff"
            "b");
}

TEST(IntOrDefault, AcceptsOnlyWholeNumbersThatFit) {
  struct Case {
    const char* what;
    const char* text;
    std::int32_t expected;  // with -99 as the default
  };
  // None of the accepted rows expects -99, so a refusal cannot pass for a parsed number. The
  // limits are those of 32 bits with the sign counted in: "-0x80000000" fits, while "$80000000" is
  // 2147483648 and gives the default instead of wrapping round to a negative number.
  const Case cases[] = {
      {"plain", "12", 12},
      {"leading blanks", "  12", 12},
      {"leading zeros", "007", 7},
      {"plus sign", "+5", 5},
      {"minus sign", "-5", -5},
      {"zero", "0", 0},
      {"$ hexadecimal", "$FF", 255},
      {"x hexadecimal", "xff", 255},
      {"X hexadecimal", "Xff", 255},
      {"0x hexadecimal", "0x1F", 31},
      {"0X hexadecimal", "0X1f", 31},
      {"negative 0x", "-0x10", -16},
      {"negative $", "-$10", -16},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", INT32_MIN},
      {"largest in hexadecimal", "$7FFFFFFF", 2147483647},
      {"smallest in hexadecimal", "-0x80000000", INT32_MIN},
      // Everything else gives the default.
      {"empty", "", -99},
      {"blanks only", "   ", -99},
      {"trailing blank", "12 ", -99},
      {"blank inside", "1 2", -99},
      {"letters", "abc", -99},
      {"digit then letter", "1a", -99},
      {"minus alone", "-", -99},
      {"plus alone", "+", -99},
      {"$ alone", "$", -99},
      {"0x alone", "0x", -99},
      {"two signs", "+-1", -99},
      {"blank after the sign", "- 1", -99},
      {"one past the largest", "2147483648", -99},
      {"one below the smallest", "-2147483649", -99},
      {"one past the largest in hexadecimal", "$80000000", -99},
      {"far too large", "99999999999999999999999", -99},
      {"a tab is no blank", "\t5", -99},
      {"full-width digits are no digits", "１２", -99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntOrDefault(T(c.text), -99), c.expected) << c.what;
  }
}

TEST(NumberToText, PlainDecimal) {
  EXPECT_EQ(NumberToText(0), T("0"));
  EXPECT_EQ(NumberToText(-5), T("-5"));
  EXPECT_EQ(NumberToText(2147483647), T("2147483647"));
  EXPECT_EQ(NumberToText(-2145320960), T("-2145320960"));
}

// Names whose bytes are not all valid UTF-8, and some whose byte order is
// not their code point order (a placeholder comes after every character of
// the first plane but before the others).
const std::string kOddNames[] = {
    "Příliš žluťoučký kůň.jpg",
    ".",
    "\xff",
    "a\xc3(b",           // a lead byte without its continuation
    "\xed\xa0\x80.txt",  // an encoded surrogate
    "\xc0\xaf",          // an overlong slash
    "\xf4\x90\x80\x80",  // past U+10FFFF
    "\xe2\x82",          // cut short at the end
    "\xe2\x82\xac\x80",  // a valid euro sign, then a stray byte
    std::string("\x01\x7f", 2),
    "😀 emoji.png",
    "caf\xc3\xa9",
    "caf\x80",
    "caf",
    "",
};

TEST(NativeNames, RoundTripEveryByte) {
  for (const std::string& name : kOddNames) {
    // A name that came back with other bytes would point at another file, so invalid bytes have to
    // survive as well.
    EXPECT_EQ(ToUtf8(FromUtf8(name)), name);
  }
}

// The shortcuts past the code points give what the code points give.
TEST(NativeNames, Utf16AndOrderStraightFromTheBytes) {
  for (const std::string& name : kOddNames) {
    // One unit per byte is always room enough: four bytes of UTF-8 become two units at most, and
    // an invalid byte becomes one. The call returns how many units it wrote, and the resize cuts
    // the rest; "caf\xc3\xa9" has 5 bytes and ends with 4 units.
    std::u16string units(name.size(), u'?');
    units.resize(Utf8ToUtf16(name, units.data()));
    EXPECT_EQ(units, ToUtf16(FromUtf8(name))) << name;
    for (const std::string& other : kOddNames) {
      const Text a = FromUtf8(name), b = FromUtf8(other);
      // The expected order comes from the code points through operator< alone. Only the sign of
      // CompareFromUtf8 is compared with it, since its size carries no meaning here.
      const int expected = a < b ? -1 : (b < a ? 1 : 0);
      const int c = CompareFromUtf8(name, other);
      EXPECT_EQ(c < 0 ? -1 : (c > 0 ? 1 : 0), expected) << name << " / " << other;
    }
  }
}

// Long enough to be copied on several threads: each name lands at its
// place, also a name chosen twice (two patterns of a mask) or empty.
TEST(NativeNames, SelectKeepsEachChosenNameAtItsPlace) {
  std::vector<Text> texts;
  for (int i = 0; i < 100000; ++i) {
    // Every seventh number is written as 0, so equal names turn up at different indexes: 0 and 105
    // both give the first odd name followed by 0.
    texts.push_back(
        FromUtf8(kOddNames[i % std::size(kOddNames)] + std::to_string(i % 7 == 0 ? 0 : i)));
  }
  // This is the one empty name, because the names above all end in a number. It brings the list to
  // 100001 names.
  texts.emplace_back();
  const NativeNames names(texts);
  std::vector<std::uint32_t> chosen(names.size());
  std::iota(chosen.begin(), chosen.end(), 0);
  // The fixed seed repeats the same shuffle from run to run, so a failure can be reproduced.
  std::shuffle(chosen.begin(), chosen.end(), std::mt19937(3));
  chosen.resize(90000);
  // The index at place 100 appears again at place 50000, which makes the selection 90001 long with
  // one index chosen twice.
  chosen.insert(chosen.begin() + 50000, chosen[100]);
  for (const auto& which :
       {chosen, std::vector<std::uint32_t>(chosen.begin(), chosen.begin() + 10)}) {
    const NativeNames selected = names.Select(which);
    // The size has to be right before the loop, which would otherwise read past the end of the
    // selection.
    ASSERT_EQ(selected.size(), which.size());
    for (std::size_t k = 0; k < which.size(); ++k) {
      ASSERT_EQ(selected.Native(k), names.Native(which[k])) << k;
    }
  }
  // The size is the first index that names nothing, so it has to be refused already.
  EXPECT_THROW(names.Select({static_cast<std::uint32_t>(names.size())}), std::out_of_range);
}

TEST(NativeNames, CountCodePoints) {
  // These three letters take five bytes, and the emoji below takes four but counts as one.
  EXPECT_EQ(Length(FromUtf8("kůň")), 3);
  EXPECT_EQ(Length(FromUtf8("😀")), 1);
  // Each invalid byte is one character of its own.
  EXPECT_EQ(Length(FromUtf8("\xed\xa0\x80")), 3);
  EXPECT_EQ(Length(FromUtf8("a\xff")), 2);
}

TEST(Utf16, EveryNameSurvivesBothWays) {
  struct Case {
    const char* what;
    std::u16string units;
    Text text;
  };
  const Case cases[] = {
      {"ascii", u"photo.jpg", U"photo.jpg"},
      {"czech", u"\u010Daj \u0159\u00ED\u010Dn\u00ED.txt",
       U"\u010Daj \u0159\u00ED\u010Dn\u00ED.txt"},
      {"pair", u"\xD83D\xDE00.png", U"\U0001F600.png"},
      {"lone high", u"a\xD800.txt", U"a\xD800.txt"},
      {"lone high at end", u"x\xD83D", U"x\xD83D"},
      // The range that stands for invalid bytes on Linux is just itself.
      {"lone low", u"\xDC80\xDCFF", U"\xDC80\xDCFF"},
      {"reversed pair", u"\xDE00\xD83D", U"\xDE00\xD83D"},
      {"highest", u"\xDBFF\xDFFF", U"\U0010FFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf16(c.units), c.text) << c.what;
    EXPECT_EQ(ToUtf16(c.text), c.units) << c.what;
  }
  // A value above U+10FFFF has no UTF-16 form and becomes the replacement character, so this one
  // conversion cannot be turned back.
  EXPECT_EQ(ToUtf16(Text(1, char32_t{0x110000})), u"\uFFFD");
}

}  // namespace
}  // namespace tramsel
