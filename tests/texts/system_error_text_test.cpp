// SPDX-License-Identifier: GPL-3.0-or-later
// The Czech words for what renames and directory reads answer.
#include "texts/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "rename/file_system.h"
#include "rename/outcome.h"
#include "texts/outcome_text.h"

namespace tramsel {
namespace {

// Fixes the Czech words for system errors, first for errno values on every platform, then for the
// Windows naming rules, and last for codes that only Windows or only Linux gives. Most checks go
// straight to SystemErrorText; the naming rules also pass through an OutcomeRecord, as a refused
// rename would carry them.
TEST(SystemErrorTextTest, CzechForWhatRenamesAndReadsGive) {
  struct Row {
    int code;
    const char* text;
  };
  // The errno names are used with the generic category, so the same rows hold on Windows as well.
  // EDQUOT is guarded because not every platform defines it.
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
    EXPECT_EQ(SystemErrorText({row.code, std::generic_category()}), row.text) << row.code;
  }
}

// One beginning for every rule by which Windows refuses a name, whatever
// kind of refusal carries it.
TEST(SystemErrorTextTest, WindowsNameRulesShareOneBeginning) {
  struct Row {
    WindowsNameRule rule;
    // A case twin arrives as kTargetExists and the other rules as kUnacceptableName; the rule, not
    // the refusal, must decide the words.
    Refusal refusal;
    const char* text;
  };
  const Row rows[] = {
      {WindowsNameRule::kReservedCharacter, Refusal::kUnacceptableName,
       "nepřípustný název souboru ve Windows: obsahuje znak, který Windows v názvu nedovolí "
       "(* ? \" < > | nebo řídicí znak)"},
      {WindowsNameRule::kDeviceName, Refusal::kUnacceptableName,
       "nepřípustný název souboru ve Windows: je to vyhrazený název zařízení (CON, PRN, AUX, "
       "NUL, COM0 až COM9, LPT0 až LPT9), i s příponou"},
      {WindowsNameRule::kTrailingDotOrBlank, Refusal::kUnacceptableName,
       "nepřípustný název souboru ve Windows: končí tečkou nebo mezerou"},
      {WindowsNameRule::kCaseTwin, Refusal::kTargetExists,
       "nepřípustný název souboru ve Windows: v adresáři je jiný soubor, jehož název se liší "
       "jen velikostí písmen"},
  };
  for (const Row& row : rows) {
    // The same text is expected by three ways: from the rule itself, from a record holding it, and
    // in the status after "konflikt: ".
    EXPECT_EQ(SystemErrorText(row.rule), row.text);
    OutcomeRecord record;
    record.kind = OutcomeKind::kFailed;
    record.refusal = row.refusal;
    record.SetSystemError(row.rule);
    EXPECT_EQ(ErrorText(record), row.text);
    EXPECT_EQ(StatusText(record, true), std::string("konflikt: ") + row.text);
  }
  EXPECT_TRUE(IsWindowsNameError(WindowsNameRule::kTrailingDotOrBlank));
  // An invalid argument may come from a bad name, but it is not one of the rules; nor is an empty
  // error code, checked next.
  EXPECT_FALSE(IsWindowsNameError(std::make_error_code(std::errc::invalid_argument)));
  EXPECT_FALSE(IsWindowsNameError({}));
  // Without a rule, the kinds keep their words.
  OutcomeRecord plain;
  // Here the refusal's words win: without a naming rule the text is "nepřípustný název souboru",
  // not the "neplatný název nebo operace" that the code alone would give.
  plain.kind = OutcomeKind::kFailed;
  plain.refusal = Refusal::kUnacceptableName;
  plain.SetSystemError(std::make_error_code(std::errc::invalid_argument));
  EXPECT_EQ(ErrorText(plain), "nepřípustný název souboru");
}

#ifdef _WIN32
// What Windows answers a rename, in Czech: codes with words of their own,
// and codes that mean one of the conditions above.
TEST(SystemErrorTextTest, CzechForWindowsErrors) {
  struct Row {
    int code;
    const char* text;
  };
  // On Windows the system category takes the system's own error numbers, not errno values. Several
  // share words with an errno row: 5 reads like EACCES, 32 like EBUSY, 183 like EEXIST, and both
  // 123 and 87 like EINVAL.
  const Row rows[] = {
      {66, "název patří zařízení, ne souboru (nesprávný typ zařízení)"},
      {5, "přístup odepřen"},
      {32, "soubor nebo adresář se právě používá"},
      {183, "soubor s tímto názvem už existuje"},
      {123, "neplatný název nebo operace"},
      {87, "neplatný název nebo operace"},
      {21, "zařízení není připraveno"},
      {53, "síťová cesta nebyla nalezena"},
      {161, "neplatná cesta"},
      {1314, "chybí potřebné oprávnění"},
      {145, "adresář s tímto názvem už existuje a není prázdný"},
      {8, "nedostatek paměti"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SystemErrorText({row.code, std::system_category()}), row.text) << row.code;
  }
  // A code without words of its own gives just its number, with no name in brackets.
  EXPECT_EQ(SystemErrorText({9999, std::system_category()}), "chyba systému č. 9999");
}
#endif

#ifdef __linux__
// A rare code gives its number and symbolic name: the system's own words
// would be English inside a Czech message.
TEST(SystemErrorTextTest, RareCodeShowsItsNumberAndName) {
  // One code is in the generic and the next in the system category; on Linux both hold errno
  // values, so both must find the symbolic name.
  EXPECT_EQ(SystemErrorText({ENOTSOCK, std::generic_category()}), "chyba systému č. 88 (ENOTSOCK)");
  EXPECT_EQ(SystemErrorText({EHWPOISON, std::system_category()}),
            "chyba systému č. 133 (EHWPOISON)");
}
#endif

}  // namespace
}  // namespace tramsel
