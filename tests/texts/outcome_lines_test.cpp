// SPDX-License-Identifier: GPL-3.0-or-later
// Escaping of names: no name may drive the terminal or break a JSON line,
// and both forms must show exactly which bytes a name holds.
#include "texts/outcome_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/test_support.h"

namespace tramsel {
namespace {

struct EscapeCase {
  const char* label;
  Text name;
  std::string terminal;
  std::string json;
};

void PrintTo(const EscapeCase& row, std::ostream* os) { *os << row.label; }

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, ShowsEveryByteSafely) {
  EXPECT_EQ(EscapeForTerminal(GetParam().name), GetParam().terminal);
  EXPECT_EQ(JsonString(GetParam().name), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EscapeTest,
    ::testing::Values(
        EscapeCase{"plain", T("photo 1.jpg"), "photo 1.jpg", "\"photo 1.jpg\""},
        EscapeCase{"czech", T("čšř.txt"), "čšř.txt", "\"čšř.txt\""},
        EscapeCase{"astral", T("\U0001F600"), "\U0001F600", "\"\U0001F600\""},
        EscapeCase{"c0_control", T("a\001b"), "a\\x01b", "\"a\\u0001b\""},
        EscapeCase{"newline_tab", T("\n\t"), "\\x0A\\x09", "\"\\u000a\\u0009\""},
        EscapeCase{"escape_and_del", T("\x1b[31m\x7f"), "\\x1B[31m\\x7F", "\"\\u001b[31m\\u007f\""},
        EscapeCase{"c1_control", T("a\u0085"), "a\\u0085", "\"a\\u0085\""},
        EscapeCase{"bidi_override", T("x\u202Etxt.exe"), "x\\u202Etxt.exe", "\"x\\u202etxt.exe\""},
        EscapeCase{"line_separator", T("\u2028"), "\\u2028", "\"\\u2028\""},
        EscapeCase{"quote_backslash", T("a\"b\\c"), "a\"b\\\\c", "\"a\\\"b\\\\c\""},
        // Bytes that are not UTF-8: the terminal shows the byte, JSON the
        // placeholder as a lone surrogate escape.
        EscapeCase{"invalid_byte", T("\xff.txt"), "\\xFF.txt", "\"\\udcff.txt\""},
        EscapeCase{"truncated_sequence", T("a\xc3"), "a\\xC3", "\"a\\udcc3\""},
        EscapeCase{"empty", T(""), "", "\"\""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tramsel
