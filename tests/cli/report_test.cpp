// Escaping of names: no name may drive the terminal or break a JSON line,
// and both forms must show exactly which bytes a name holds.
#include "report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "support/test_support.h"
#include "system_error_text.h"

namespace tramsel::cli {
namespace {

// Checks two pure text conversions against fixed tables. Each escape row feeds one name to both
// EscapeForTerminal and JsonString, so the two forms are pinned side by side for the same bytes. A
// second test compares SystemErrorText with the exact Czech wording for a list of errno codes,
// then checks the fallback for a code outside that list.
struct EscapeCase {
  const char* label;
  Text name;
  std::string terminal;
  std::string json;
};

// GoogleTest finds this by argument-dependent lookup, so a failure report names the row by its
// label instead of dumping its fields.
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

TEST(SystemErrorTextTest, CzechForWhatRenamesAndReadsGive) {
  struct Row {
    int code;
    const char* text;
  };
  // The array size is deduced, so the EDQUOT row can drop out on platforms that don't define it.
  const Row rows[] = {
      {EACCES, "přístup odepřen"},
      {EPERM, "operace není povolena (soubor nebo adresář je chráněn proti změnám)"},
      {EROFS, "systém souborů je jen pro čtení"},
      {ENOSPC, "na disku není volné místo"},
#ifdef EDQUOT
      {EDQUOT, "překročena kvóta disku"},
#endif
      {ENAMETOOLONG, "název je příliš dlouhý"},
      {EEXIST, "soubor s tímto názvem už existuje"},
      {ENOENT, "soubor nebo adresář neexistuje"},
      {ENOTDIR, "není to adresář"},
      {EISDIR, "je to adresář"},
      {EBUSY, "soubor nebo adresář se právě používá"},
      {EXDEV, "nelze přesunout na jiný systém souborů"},
      {EIO, "chyba čtení nebo zápisu na disk"},
      {ELOOP, "příliš mnoho symbolických odkazů"},
      {EMLINK, "příliš mnoho odkazů na soubor"},
      {EINVAL, "neplatný název nebo operace"},
      {EPIPE, "čtenář výpisu už skončil (přerušená roura)"},
  };
  for (const Row& row : rows) {
    // The streamed code identifies the failing row, and EXPECT_EQ lets the remaining rows still
    // run.
    EXPECT_EQ(SystemErrorText({row.code, std::generic_category()}), row.text) << row.code;
  }
  // A rare code keeps the system's own words, in parentheses.
  const std::error_code rare(ENOTSOCK, std::generic_category());
  // The expected text is built from message() because its wording depends on the platform.
  EXPECT_EQ(SystemErrorText(rare), "chyba systému (" + rare.message() + ")");
}

}  // namespace
}  // namespace tramsel::cli
