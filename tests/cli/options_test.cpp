// SPDX-License-Identifier: GPL-3.0-or-later
// The parser's steps one by one, and the help made from the option table.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tramsel::cli {
namespace {

using Arguments = std::vector<std::string>;

// Brackets keep argument borders and empty arguments visible in a failure trace: {"--at", ""}
// becomes "[--at][]".
std::string Joined(const Arguments& arguments) {
  std::string out;
  for (const std::string& argument : arguments) out += "[" + argument + "]";
  return out;
}

// Flattens the list in its own order, so one string comparison checks names, values and sequence
// together. The name comes from the matched option, not from the typed word, which is why "-n"
// shows up as "--dry-run=;". An option that takes no value and one given an empty value look alike
// here, both ending in "=;".
std::string GivenText(const std::vector<GivenOption>& given) {
  std::string out;
  for (const GivenOption& option : given) {
    out += std::string(option.option.name) + "=" + option.value + ";";
  }
  return out;
}

// One command line with everything ReadWords should report for it. An error does not clear what
// was read earlier, so rows with an error still state the options and directory found before it.
struct WordsCase {
  Arguments arguments;
  std::string given;      // name=value; for each option read
  std::string directory;  // "(none)" without one
  std::string error;
};

// A word after an option that needs a value is taken as that value, even a lone "-", unless it is
// itself an option's name. The "=" form lifts that limit: "--insert=--dry-run" stores the text
// "--dry-run". After "--" even "--replace" is a directory. A repeated option keeps its first
// value, so "--at 1 --at 2" leaves "--at=1;" beside the error, and a short and a long spelling
// count as the same option.
TEST(ReadWordsTest, OptionsValuesAndTheDirectory) {
  const std::vector<WordsCase> cases = {
      {{"--replace", "a", "dir"}, "--replace=a;", "dir", ""},
      {{"--replace", "-", "-"}, "--replace=-;", "-", ""},
      {{"--insert=--dry-run", "--at=", "-n"}, "--insert=--dry-run;--at=;--dry-run=;", "(none)", ""},
      {{"--", "--replace"}, "", "--replace", ""},
      {{"-V"}, "--version=;", "(none)", ""},
      // --help ends the reading: nothing after it counts.
      {{"--insert", "X", "--help", "--bogus", "a", "b"}, "--insert=X;--help=;", "(none)", ""},
      {{"--insert", "X", "--bogus"}, "--insert=X;", "(none)", "neznámá volba „--bogus“"},
      {{"-x=1"}, "", "(none)", "neznámá volba „-x=1“"},
      {{"a", "--frontback", "b"},
       "--frontback=;",
       "a",
       "nadbytečný argument „b“: adresář může být jen jeden"},
      {{"--json=yes"}, "", "(none)", "volba „--json“ nemá hodnotu"},
      {{"--at"}, "", "(none)", "u volby „--at“ chybí hodnota"},
      {{"--at", "1", "--at", "2"}, "--at=1;", "(none)", "volba „--at“ je zadána dvakrát"},
      {{"-n", "--dry-run"}, "--dry-run=;", "(none)", "volba „--dry-run“ je zadána dvakrát"},
      {{"--insert", "--mask=*.txt"},
       "",
       "(none)",
       "hodnota „--mask=*.txt“ u volby „--insert“ je název volby; je-li to opravdu text, "
       "zadejte „--insert=--mask=*.txt“"},
  };
  for (const WordsCase& row : cases) {
    SCOPED_TRACE(Joined(row.arguments));
    const Words words = ReadWords(row.arguments);
    EXPECT_EQ(GivenText(words.given), row.given);
    // Presence is tested before the dereference, and the placeholder keeps a missing directory
    // distinct from an empty one.
    EXPECT_EQ(words.directory ? ToUtf8(*words.directory) : "(none)", row.directory);
    EXPECT_EQ(words.error, row.error);
  }
}

// The arguments must be readable without an error, since the table is about values alone.
struct ValueCase {
  Arguments arguments;
  std::string error;  // empty: the values are taken
};

// Whole numbers may be negative, hexadecimal with 0x or $, and must fit 32 bits: 2147483648 is one
// past the largest. Extension length is counted in characters, so "č1_" passes with three
// characters in four UTF-8 bytes. Only --swap-ext insists on lower case, and length is judged
// before case: "JPEG" is reported as too long, not as upper case.
TEST(CheckValuesTest, EachKindOfValue) {
  const std::vector<ValueCase> cases = {
      {{"--delete-front", "-5", "--delete-back", "0x1F", "--at", "$10"}, ""},
      {{"--delete-front", "abc"},
       "hodnota „abc“ u volby „--delete-front“ není celé číslo v rozsahu 32 bitů"},
      {{"--at", ""}, "hodnota „“ u volby „--at“ není celé číslo v rozsahu 32 bitů"},
      {{"--delete-back", "2147483648"},
       "hodnota „2147483648“ u volby „--delete-back“ není celé číslo v rozsahu 32 bitů"},
      {{"--add-ext", "TXT", "--to", "PNG", "--swap-ext", "jpg"}, ""},
      {{"--swap-ext", "č1_"}, ""},
      {{"--add-ext", "abcd"}, "přípona „abcd“ u volby „--add-ext“ má víc než 3 znaky"},
      {{"--to", "jpeg"}, "přípona „jpeg“ u volby „--to“ má víc než 3 znaky"},
      {{"--swap-ext", "JPEG"}, "přípona „JPEG“ u volby „--swap-ext“ má víc než 3 znaky"},
      {{"--swap-ext", "JPG"},
       "přípona „JPG“ u volby „--swap-ext“ nenajde žádný soubor: přípona názvu se s ní porovná "
       "převedená na malá písmena; zadejte ji malými písmeny, „jpg“"},
      {{"--swap-ext", "Čj"},
       "přípona „Čj“ u volby „--swap-ext“ nenajde žádný soubor: přípona názvu se s ní porovná "
       "převedená na malá písmena; zadejte ji malými písmeny, „čj“"},
      {{"--case", "title", "--mask", "", "--replace", ""}, ""},
      {{"--case", "Upper"}, "volba „--case“ přijímá keep, lower, upper nebo title, ne „Upper“"},
      {{"--id", "3F"}, ""},
      {{"--id", ""},
       "volba „--id“ potřebuje označení průchodu (vypíše je „tramsel-cli --history“)"},
      // The first value in the order of the arguments.
      {{"--at", "x", "--delete-front", "y"},
       "hodnota „x“ u volby „--at“ není celé číslo v rozsahu 32 bitů"},
  };
  for (const ValueCase& row : cases) {
    SCOPED_TRACE(Joined(row.arguments));
    const Words words = ReadWords(row.arguments);
    // A reading error would leave a shortened list, and the value check would then be judged on
    // the wrong input. ASSERT leaves the whole test, so later rows do not run either.
    ASSERT_EQ(words.error, "");
    EXPECT_EQ(CheckValues(words.given), row.error);
  }
}

// Runs one full rename command line, then one line each for --by-date and --undo, and looks at the
// fields that ApplyAndCrossCheck fills in.
TEST(ApplyTest, ValuesReachTheirControlsAndCommands) {
  Options options;
  const Words words = ReadWords({"--replace", "a",           "--with",   "b",      "--case",
                                 "upper",     "--frontback", "--insert", "X",      "--at",
                                 "3",         "--swap-ext",  "jpg",      "--to",   "",
                                 "--mask",    "*.jpg;*.gif", "-n",       "--json", "--no-journal"});
  ASSERT_EQ(words.error, "");
  ASSERT_EQ(ApplyAndCrossCheck(words.given, options), "");
  // Starts from the defaults and sets only what the arguments change. The empty --to has no line
  // here because it must leave its control equal to the default.
  ControlValues expected;
  expected.CoNahradit = T("a");
  expected.CimNahradit = T("b");
  // The choices run keep, lower, upper, title and count from zero, so "upper" is 2.
  expected.RadioGroup1 = 2;
  expected.ZamenABFrontBack = true;
  expected.LabeledEdit7 = T("X");
  // The position stays text in its control; it is not stored as a number.
  expected.LabeledEdit8 = T("3");
  expected.LabeledEdit4 = T("jpg");
  // Walks the whole control table rather than just the fields set above, so a value written to the
  // wrong control is caught too.
  for (const Control& control : kControls) {
    EXPECT_EQ(ValueText(control, options.controls), ValueText(control, expected)) << control.name;
  }
  // None of the arguments names a command, which selects the rename pass.
  EXPECT_EQ(options.command, Command::kRenamePass);
  EXPECT_EQ(options.FiltrPripon, T("*.jpg;*.gif"));
  EXPECT_TRUE(options.dry_run);
  EXPECT_TRUE(options.json);
  EXPECT_TRUE(options.no_journal);

  // A fresh object for each command keeps settings from the previous call out of the checks.
  Options by_date;
  ASSERT_EQ(ApplyAndCrossCheck(ReadWords({"--by-date", "Dovolená"}).given, by_date), "");
  EXPECT_EQ(by_date.command, Command::kRenameByDate);
  EXPECT_EQ(by_date.NameS, T("Dovolená"));

  Options undo;
  ASSERT_EQ(ApplyAndCrossCheck(ReadWords({"--undo", "--id", "3F9A"}).given, undo), "");
  EXPECT_EQ(undo.command, Command::kUndo);
  // The identifier is stored in lower case, whatever case was typed.
  EXPECT_EQ(undo.undo_id, "3f9a");
}

struct CrossCheckCase {
  Arguments arguments;
  std::string error;  // empty: accepted
};

// Two kinds of refusal are covered: an option whose partner is missing or empty, and an option the
// chosen command does not use. The command comes first in the message even when typed second, as
// with "--frontback --by-date N". For --series the values matter: "--case lower" is refused, while
// "--case keep" and an empty --replace pass because there is nothing to lose. An empty --series
// does not conflict with --replace.
TEST(CrossCheckTest, OptionsTheCommandWouldNotReadAreRefused) {
  const std::vector<CrossCheckCase> cases = {
      {{"--with", "b"}, "volba „--with“ se použije jen spolu s neprázdnou volbou „--replace“"},
      {{"--replace", "", "--with", "b"},
       "volba „--with“ se použije jen spolu s neprázdnou volbou „--replace“"},
      {{"--to", "png"}, "volba „--to“ se použije jen spolu s neprázdnou volbou „--swap-ext“"},
      {{"--at", "2"}, "volba „--at“ se použije jen spolu s neprázdnou volbou „--insert“"},
      {{"--replace", "a", "--with", "", "--swap-ext", "jpg", "--to", "", "--insert", "X", "--at",
        "1"},
       ""},
      {{"--by-date", "N", "--with", "b"},
       "volbu „--by-date“ nelze spojit s volbou „--with“: přejmenování dle data ji nepoužívá"},
      {{"--frontback", "--by-date", "N"},
       "volbu „--by-date“ nelze spojit s volbou „--frontback“: přejmenování dle data ji nepoužívá"},
      {{"--by-date", "N", "--mask", "*.jpg", "-n", "--json", "--no-journal"}, ""},
      // The series reset empties only what it changes.
      {{"--series", "s", "--case", "lower"},
       "volbu „--series“ nelze spojit s volbou „--case“: zápis řady ji vyprázdní"},
      {{"--swap-ext", "txt", "--series", "s"},
       "volbu „--series“ nelze spojit s volbou „--swap-ext“: zápis řady ji vyprázdní"},
      {{"--series", "s", "--case", "keep", "--replace", ""}, ""},
      {{"--series", "s", "--add-ext", "mp3", "--frontback", "--insert", "X", "--at", "2"}, ""},
      {{"--series", "", "--replace", "a"}, ""},
      {{"--undo", "--mask", "*"},
       "volbu „--undo“ nelze spojit s volbou „--mask“: vrácení průchodu ji nepoužívá"},
      {{"--undo", "--history"},
       "volbu „--undo“ nelze spojit s volbou „--history“: vrácení průchodu ji nepoužívá"},
      {{"--history", "--dry-run"},
       "volbu „--history“ nelze spojit s volbou „--dry-run“: výpis historie ji nepoužívá"},
      {{"--undo", "--id", "x", "--dry-run", "--json", "--no-journal"}, ""},
      {{"--history", "--json"}, ""},
      {{"--id", "x"}, "volba „--id“ se použije jen spolu s volbou „--undo“"},
      // Help asks for nothing else to be done.
      {{"--with", "b", "--undo", "--help"}, ""},
  };
  for (const CrossCheckCase& row : cases) {
    SCOPED_TRACE(Joined(row.arguments));
    const Words words = ReadWords(row.arguments);
    // Both earlier steps must pass first, so that the error compared below can come only from the
    // cross-check.
    ASSERT_EQ(words.error, "");
    ASSERT_EQ(CheckValues(words.given), "");
    // Declared inside the loop so that no row inherits options applied by the one before.
    Options options;
    EXPECT_EQ(ApplyAndCrossCheck(words.given, options), row.error);
  }
}

// Warnings are compared as a whole list, so their number and order count as well as their text.
struct MaskCase {
  const char* mask;
  std::vector<std::string> warnings;
};

// Each pattern between semicolons is judged separately: "*.jpg ;*.gif " gives two warnings, in
// mask order. A pattern blank at both ends gets one combined warning. Blanks inside a pattern, as
// in "a b.*", and a closing semicolon give none.
TEST(MaskWarningsTest, BlanksAroundPatternsAndTheEmptyMask) {
  const std::vector<MaskCase> cases = {
      {"*.*", {}},
      {"*.jpg;*.mp3", {}},
      {"*.jpg;", {}},
      {"a b.*", {}},
      {"", {"varování: prázdná maska nenajde žádný soubor"}},
      {"*.jpg; *.mp3",
       {"varování: vzor „ *.mp3“ masky „*.jpg; *.mp3“ začíná mezerou, najde tedy jen názvy, "
        "které mezerou začínají; vzory se oddělují jen znakem „;“"}},
      {"*.jpg ;*.gif ",
       {"varování: vzor „*.jpg “ masky „*.jpg ;*.gif “ končí mezerou, najde tedy jen názvy, "
        "které mezerou končí; vzory se oddělují jen znakem „;“",
        "varování: vzor „*.gif “ masky „*.jpg ;*.gif “ končí mezerou, najde tedy jen názvy, "
        "které mezerou končí; vzory se oddělují jen znakem „;“"}},
      {" ",
       {"varování: vzor „ “ masky „ “ začíná i končí mezerou, najde tedy jen názvy, které "
        "mezerou začínají i končí; vzory se oddělují jen znakem „;“"}},
  };
  for (const MaskCase& row : cases) {
    // The brackets make an empty mask and outer blanks visible in the trace.
    SCOPED_TRACE(std::string("[") + row.mask + "]");
    EXPECT_EQ(MaskWarnings(T(row.mask)), row.warnings);
  }
}

// Follows the combined path: the values read so far are checked before a reading error is
// reported, and the cross-check and mask warnings come after.
TEST(ParseArgumentsTest, StepsInTheirOrder) {
  // A bad value before an unreadable word is named first.
  EXPECT_EQ(ParseArguments({"--at", "x", "--bogus"}).error,
            "hodnota „x“ u volby „--at“ není celé číslo v rozsahu 32 bitů");
  // With a valid value in front, the reading error is the one that surfaces.
  EXPECT_EQ(ParseArguments({"--at", "1", "--bogus"}).error, "neznámá volba „--bogus“");
  // --help does not excuse a bad value standing before it.
  EXPECT_EQ(ParseArguments({"--at", "x", "--help"}).error,
            "hodnota „x“ u volby „--at“ není celé číslo v rozsahu 32 bitů");
  // Here the bad value follows --help and is never read, and the missing --replace is not held
  // against --with.
  EXPECT_EQ(ParseArguments({"--with", "b", "--help", "--at", "x"}).options.command, Command::kHelp);
  // Only a command that lists files warns of its mask.
  EXPECT_EQ(ParseArguments({"--mask", "", "--insert", "X"}).warnings.size(), 1u);
  EXPECT_EQ(ParseArguments({"--mask", " a", "--by-date", "N"}).warnings.size(), 1u);
  EXPECT_EQ(ParseArguments({"--mask", "", "--help"}).warnings.size(), 0u);
  // The empty mask would earn a warning by itself, but a refused command line returns the error
  // alone.
  const ParseResult refused = ParseArguments({"--mask", "", "--undo"});
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.warnings.empty());
  const ParseResult parsed = ParseArguments({"--insert", "X", "dir"});
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.options.directory, T("dir"));
}

// Descriptions start after 28 characters. "  --add-ext PŘÍPONA" is 19 characters, so 9 blanks
// follow; counting its 21 bytes would give only 7. "  --case keep|lower|upper|title" is 31
// characters, past the column, so its text begins on the next line.
TEST(UsageTextTest, EveryOptionHasItsLinesInTheHelpColumn) {
  const std::string help = UsageText();
  // Starting at zero also requires some text ahead of the first option, since its match must lie
  // beyond position 0.
  std::size_t previous = 0;
  for (const Control& control : kControls) {
    SCOPED_TRACE(std::string(control.option));
    EXPECT_FALSE(OptionOf(control).help.text.empty());
    // In the order of the edits.
    const std::size_t at = help.find("\n  " + std::string(control.option) + " ");
    // Must stop the test here: npos is the largest position, so it would pass the order check
    // below and then spoil it for the next control.
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, previous);
    previous = at;
  }
  // The column counts characters, not bytes; a long name puts the help
  // below it.
  for (const char* lines : {
           "\n  --add-ext PŘÍPONA         Přidej příponu (když není), nejvýš 3 znaky\n",
           "\n  --case keep|lower|upper|title\n                            Velikost písma: "
           "Neměnit, vše malé, VŠE VELKÉ,\n                            První Velké (výchozí "
           "keep)\n",
           "\n  -n, --dry-run             nic nepřejmenuje",
           "\n  --frontback               Zaměň 1, 2, a, b na konci za Front, Back\n",
       }) {
    // Matches include the line break in front, so the indentation is checked from the start of the
    // line.
    EXPECT_NE(help.find(lines), std::string::npos) << lines;
  }
}

}  // namespace
}  // namespace tramsel::cli
