#include "rename/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace tramsel {
namespace {

struct CopyCase {
  const char* s;
  std::int64_t start;
  std::int64_t count;
  const char* expected;
};

TEST(TextCopy, BoundaryRules) {
  const CopyCase cases[] = {
      {"abcdef", 2, 3, "bcd"},
      {"abcdef", 1, 6, "abcdef"},
      {"abcdef", 4, 100, "def"},  // cut at the end
      {"abcdef", 6, 1, "f"},
      {"abcdef", 7, 1, ""},     // start past the length
      {"abcdef", 0, 2, "ab"},   // start below 1 counts as 1 ...
      {"abcdef", -5, 2, "ab"},  // ... and count is not reduced for it
      {"abcdef", 2, 0, ""},
      {"abcdef", 2, -1, ""},  // negative count
      {"", 1, 5, ""},
      {"abc", INT32_MIN, INT32_MAX, "abc"},
  };
  for (const CopyCase& c : cases) {
    EXPECT_EQ(TextCopy(T(c.s), c.start, c.count), T(c.expected))
        << c.s << " start " << c.start << " count " << c.count;
  }
}

TEST(TextDelete, BoundaryRules) {
  const CopyCase cases[] = {
      {"abcdef", 2, 3, "aef"},
      {"abcdef", 4, 100, "abc"},  // removes to the end
      {"abcdef", 1, 6, ""},
      {"abcdef", 6, 1, "abcde"},
      {"abcdef", 7, 1, "abcdef"},  // start past the length
      {"abcdef", 0, 2, "abcdef"},  // start below 1: nothing
      {"abcdef", 2, 0, "abcdef"},
      {"abcdef", 2, -3, "abcdef"},
      {"", 1, 1, ""},
  };
  for (const CopyCase& c : cases) {
    Text s = T(c.s);
    TextDelete(s, c.start, c.count);
    EXPECT_EQ(s, T(c.expected)) << c.s << " start " << c.start << " count " << c.count;
  }
}

TEST(TextInsert, BoundaryRules) {
  struct Case {
    const char* part;
    const char* s;
    std::int64_t at;
    const char* expected;
  };
  const Case cases[] = {
      {"X", "abc", 1, "Xabc"},  {"X", "abc", 2, "aXbc"},  {"X", "abc", 3, "abXc"},
      {"X", "abc", 4, "abcX"},  {"X", "abc", 99, "abcX"},  // beyond the end appends
      {"X", "abc", 0, "Xabc"},                             // below 1 counts as 1
      {"X", "abc", -7, "Xabc"}, {"", "abc", 2, "abc"},     // empty part changes nothing
      {"XY", "", 5, "XY"},
  };
  for (const Case& c : cases) {
    Text s = T(c.s);
    TextInsert(T(c.part), s, c.at);
    EXPECT_EQ(s, T(c.expected)) << c.part << " into " << c.s << " at " << c.at;
  }
}

TEST(TextFind, BoundaryRules) {
  struct Case {
    const char* part;
    const char* s;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"a", "banana", 2},      {"na", "banana", 3}, {"banana", "banana", 1},  {"x", "banana", 0},
      {"", "banana", 0},       {"a", "", 0},        {"bananas", "banana", 0},  // longer than s
      {"JPG", "photo.jpg", 0},                                                 // case counts
      {"č", "kočka", 3},  // code points, not bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFind(T(c.part), T(c.s)), c.expected) << c.part << " in " << c.s;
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
  EXPECT_EQ(TextUpper(odd), FromUtf8("A\xff"
                                     "B"));
  EXPECT_EQ(ToUtf8(TextLower(TextUpper(odd))),
            "a\xff"
            "b");
}

TEST(IntOrDefault, AcceptsOnlyWholeNumbersThatFit) {
  struct Case {
    const char* text;
    std::int32_t expected;  // with -99 as the default
  };
  const Case cases[] = {
      {"12", 12},
      {"  12", 12},
      {"007", 7},
      {"+5", 5},
      {"-5", -5},
      {"0", 0},
      {"$FF", 255},
      {"xff", 255},
      {"Xff", 255},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"-0x80000000", INT32_MIN},
      // Everything else gives the default.
      {"", -99},
      {"   ", -99},
      {"12 ", -99},
      {"1 2", -99},
      {"abc", -99},
      {"1a", -99},
      {"-", -99},
      {"+", -99},
      {"$", -99},
      {"0x", -99},
      {"+-1", -99},
      {"- 1", -99},
      {"2147483648", -99},
      {"-2147483649", -99},
      {"$80000000", -99},
      {"99999999999999999999999", -99},
      {"\t5", -99},
      {"１２", -99},  // full-width digits are no digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntOrDefault(T(c.text), -99), c.expected) << '"' << c.text << '"';
  }
}

TEST(NumberToText, PlainDecimal) {
  EXPECT_EQ(NumberToText(0), T("0"));
  EXPECT_EQ(NumberToText(-5), T("-5"));
  EXPECT_EQ(NumberToText(2147483647), T("2147483647"));
  EXPECT_EQ(NumberToText(-2145320960), T("-2145320960"));
}

TEST(NativeNames, RoundTripEveryByte) {
  const std::string names[] = {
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
  };
  for (const std::string& name : names) {
    EXPECT_EQ(ToUtf8(FromUtf8(name)), name);
  }
}

TEST(NativeNames, CountCodePoints) {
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
  EXPECT_EQ(ToUtf16(Text(1, char32_t{0x110000})), u"\uFFFD");
}

}  // namespace
}  // namespace tramsel
