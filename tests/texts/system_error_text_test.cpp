// SPDX-License-Identifier: GPL-3.0-or-later
// The Czech words for what renames and directory reads answer.
#include "texts/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tramsel {
namespace {

// The comparison is exact, so rewording any of these messages means changing its row here as well.
TEST(SystemErrorTextTest, CzechForWhatRenamesAndReadsGive) {
  struct Row {
    // Rows use the errno macros because the numbers differ by platform: ELOOP is 40 on Linux but
    // 62 on macOS.
    int code;
    const char* text;
  };
  // EDQUOT sits behind its own #ifdef because not every platform's errno.h defines it; without
  // that the table would not compile there.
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
      {EBADF, "soubor není otevřen (neplatný popisovač)"},
      {EMFILE, "proces má otevřeno příliš mnoho souborů"},
      {EFBIG, "soubor by byl větší, než je dovoleno"},
  };
  for (const Row& row : rows) {
    // All rows share this one line, so the streamed code tells which failed; EXPECT lets the
    // remaining rows still run.
    EXPECT_EQ(SystemErrorText({row.code, std::generic_category()}), row.text) << row.code;
  }
}

#ifdef __linux__
// A rare code gives its number and symbolic name: the system's own words
// would be English inside a Czech message.
TEST(SystemErrorTextTest, RareCodeShowsItsNumberAndName) {
  // The expected number is written out, which ties the test to Linux errno values.
  EXPECT_EQ(SystemErrorText({ENOTSOCK, std::generic_category()}), "chyba systému č. 88 (ENOTSOCK)");
  // This code comes in the system category, which on Linux also holds errno values, so the same
  // form is expected as for the generic one above.
  EXPECT_EQ(SystemErrorText({EHWPOISON, std::system_category()}),
            "chyba systému č. 133 (EHWPOISON)");
}
#endif

}  // namespace
}  // namespace tramsel
