// SPDX-License-Identifier: GPL-3.0-or-later
// The Czech words for what renames and directory reads answer.
#include "texts/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tramsel {
namespace {

TEST(SystemErrorTextTest, CzechForWhatRenamesAndReadsGive) {
  struct Row {
    int code;
    const char* text;
  };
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
    EXPECT_EQ(SystemErrorText({row.code, std::generic_category()}), row.text) << row.code;
  }
  // A rare code keeps the system's own words, in parentheses.
  const std::error_code rare(ENOTSOCK, std::generic_category());
  EXPECT_EQ(SystemErrorText(rare), "chyba systému (" + rare.message() + ")");
}

}  // namespace
}  // namespace tramsel
