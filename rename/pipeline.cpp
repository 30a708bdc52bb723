// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/pipeline.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "rename/rename_pass.h"

namespace tramsel {

namespace {

// Positions and lengths are int64: a number typed into a field may be
// INT32_MIN or INT32_MAX, and L - N or N + 1 must not overflow.
using Int = std::int64_t;

bool IsSet(const Text& field) { return !field.empty(); }

// The character at position q (1-based), or 0 when there is none.
char32_t At(const Text& s, Int q) {
  return q >= 1 && q <= Length(s) ? s[static_cast<std::size_t>(q - 1)] : 0;
}

// TextUpper of the one character at q put in its place; nothing beyond L.
void RaisePosition(Text& s, Int q) {
  if (q < 1 || q > Length(s)) return;
  const Text upper = TextUpper(TextCopy(s, q, 1));
  s[static_cast<std::size_t>(q - 1)] = upper[0];
}

Text TitleCase(Text NewName) {
  NewName = TextLower(NewName);
  const Int L = Length(NewName);
  RaisePosition(NewName, 1);
  // Position 1 is never examined as a blank, and the character raised after
  // a blank is skipped, so odd and even runs of blanks behave differently.
  Int p = 2;
  while (true) {
    if (At(NewName, p) == U' ') {
      RaisePosition(NewName, p + 1);
      p = p + 1;
    }
    if (p >= L) break;
    p = p + 1;
  }
  return NewName;
}

}  // namespace

Text ReplaceAll(Text NewName, const Text& CoNahradit, const Text& CimNahradit) {
  if (!IsSet(CoNahradit)) return NewName;
  // One sweep from the left: the search goes on only after each occurrence,
  // never inside the replacement. Searching from an offset is the same as
  // TextFind on the rest after deleting the front, without the copying.
  Text A;
  std::size_t from = 0;
  while (true) {
    const std::size_t p = NewName.find(CoNahradit, from);
    if (p == Text::npos) break;
    A.append(NewName, from, p - from);
    A += CimNahradit;
    from = p + CoNahradit.size();
  }
  if (from == 0) return NewName;
  A.append(NewName, from, Text::npos);
  return A;
}

Text ReplaceAllBeginning(const Text& NewName, const Text& CoNahradit, const Text& CimNahradit,
                         std::size_t length) {
  if (!IsSet(CoNahradit)) return NewName;
  Text A;
  for (std::size_t from = 0; from < NewName.size() && A.size() < length;) {
    const std::size_t p = NewName.find(CoNahradit, from);
    A.append(NewName, from, p == Text::npos ? Text::npos : p - from);
    if (p == Text::npos) break;
    A.append(CimNahradit, 0, length);
    from = p + CoNahradit.size();
  }
  return A;
}

namespace {

// Step 1's length, exactly, without its result.
Int LengthAfterReplaceAll(const Text& NewName, const Text& CoNahradit, const Text& CimNahradit) {
  if (!IsSet(CoNahradit)) return Length(NewName);
  Int occurrences = 0;
  for (std::size_t p = NewName.find(CoNahradit); p != Text::npos;
       p = NewName.find(CoNahradit, p + CoNahradit.size())) {
    ++occurrences;
  }
  return Length(NewName) + occurrences * (Length(CimNahradit) - Length(CoNahradit));
}

}  // namespace

Text InsertBeforeFrontBack(Text NewName, const Text& CoPredFrontBack) {
  if (!IsSet(CoPredFrontBack)) return NewName;
  // Both tests use the end of the name as the step found it.
  static const Text kFront = AsciiText("FRONT");
  static const Text kBack = AsciiText("BACK");
  const Text T = TextUpper(TextCopy(NewName, Length(NewName) - 8, 9));
  if (TextFind(kFront, T) > 0) {
    TextDelete(NewName, Length(NewName) - 9, 1);
    TextInsert(CoPredFrontBack, NewName, Length(NewName) - 8);
  }
  if (TextFind(kBack, T) > 0) {
    TextDelete(NewName, Length(NewName) - 8, 1);
    TextInsert(CoPredFrontBack, NewName, Length(NewName) - 7);
  }
  return NewName;
}

namespace {

// Step 2 deletes one character before each marker it finds.
constexpr Int kFrontBackTakesOff = 2;

}  // namespace

Text ChangeCase(Text NewName, int RadioGroup1) {
  switch (RadioGroup1) {
    case 1:
      return TextLower(NewName);
    case 2:
      return TextUpper(NewName);
    case 3:
      return TitleCase(std::move(NewName));
    default:
      return NewName;
  }
}

Text DeleteFromFront(Text NewName, const Text& LabeledEdit1) {
  if (!IsSet(LabeledEdit1)) return NewName;
  const Int N = IntOrDefault(LabeledEdit1, 0);
  if (N < Length(NewName) - 4) TextDelete(NewName, 1, N);
  return NewName;
}

Text DeleteFromBack(Text NewName, const Text& LabeledEdit2) {
  if (!IsSet(LabeledEdit2)) return NewName;
  const Int N = IntOrDefault(LabeledEdit2, 0);
  const Int L = Length(NewName);
  if (N != 0 && N < L - 4) TextDelete(NewName, L - N - 3, N);
  return NewName;
}

namespace {

// Steps 4 and 5 delete at most the number typed, and nothing for one below 1.
Int DeletesAtMost(const Text& field) {
  return IsSet(field) ? std::max<Int>(IntOrDefault(field, 0), 0) : 0;
}

}  // namespace

Text AddMissingExtension(Text NewName, const Text& LabeledEdit3) {
  if (!IsSet(LabeledEdit3)) return NewName;
  const Int L = Length(NewName);
  if (L <= 4) return NewName;
  if (TextCopy(NewName, L - 3, 1) == AsciiText(".")) return NewName;
  NewName += U'.';
  NewName += LabeledEdit3;
  return NewName;
}

Text OverwriteExtension(Text NewName, const Text& LabeledEdit4, const Text& LabeledEdit5) {
  if (!IsSet(LabeledEdit4)) return NewName;
  const Int L = Length(NewName);
  if (L <= 4) return NewName;
  // Only the name's side is lowered: a field text with a capital never
  // matches.
  if (LabeledEdit4 != TextLower(TextCopy(NewName, L - 2, 3))) return NewName;
  TextDelete(NewName, L - 3, 4);
  if (IsSet(LabeledEdit5)) {
    NewName += U'.';
    NewName += LabeledEdit5;
  }
  return NewName;
}

namespace {

// Step 7 takes off the four characters of the extension, at most.
constexpr Int kOverwriteTakesOff = 4;

}  // namespace

Text NumberInSeries(Text NewName, const Text& OldName, const Text& ZapisRadu,
                    const Text& LabeledEdit3, SeriesContext& series) {
  if (!IsSet(ZapisRadu)) return NewName;
  if (OldName == series.application_title) return NewName;
  // Wraps like the 32-bit counter it is, rather than overflowing; a pass
  // never numbers more entries than the list holds.
  series.SeriesCounter =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(series.SeriesCounter) + 1u);
  const Text KeptExtension = TextCopy(NewName, Length(NewName) - 3, 4);
  const Int SeriesWidth = Length(NumberToText(series.entry_count));
  Text result = ZapisRadu;
  result +=
      PadWithZeros(NumberToText(series.SeriesCounter), static_cast<std::uint8_t>(SeriesWidth));
  if (IsSet(LabeledEdit3)) {
    result += U'.';
    result += LabeledEdit3;
  } else if (TextFind(AsciiText("."), KeptExtension) == 1) {
    result += KeptExtension;
  }
  return result;
}

Text SwapTrailingFrontBack(Text NewName, bool ZamenABFrontBack) {
  if (!ZamenABFrontBack) return NewName;
  const Int L = Length(NewName);
  Text B = NewName;
  Text E;
  if (L >= 4 && At(NewName, L - 3) == U'.') {
    E = TextCopy(NewName, L - 3, 4);
    B = TextCopy(NewName, 1, L - 4);
  }
  if (Length(B) < 2) return NewName;
  struct Test {
    char32_t last;
    const char* marker;
  };
  static constexpr Test kTests[] = {
      {U'a', "-front"}, {U'b', "-back"}, {U'1', "-front"}, {U'2', "-back"}};
  // Each test sees B as the earlier ones left it, E appended after a match;
  // so a later test can match again on the end of E.
  for (const Test& test : kTests) {
    const Int n = Length(B);
    const char32_t before = At(B, n - 1);
    if (At(B, n) == test.last && (before == U' ' || before == U'-')) {
      B.erase(B.size() - 2);
      B += AsciiText(test.marker);
      B += E;
      NewName = B;
    }
  }
  return NewName;
}

Text InsertBeforeCharacter(Text NewName, const Text& LabeledEdit7, const Text& LabeledEdit8) {
  if (!IsSet(LabeledEdit7)) return NewName;
  const Int L = Length(NewName);
  Int P = IntOrDefault(LabeledEdit8, 1);
  // Capped at L, not L + 1: the text goes before the last character, never
  // after it.
  if (P > L) P = L;
  if (P == 1) return LabeledEdit7 + NewName;
  return TextCopy(NewName, 1, P - 1) + LabeledEdit7 + TextCopy(NewName, P, L);
}

Text PadWithZeros(const Text& digits, std::uint8_t width) {
  if (Length(digits) >= width) return digits;
  return Text(static_cast<std::size_t>(width - Length(digits)), U'0') + digits;
}

bool AnyStepOn(const ControlValues& controls) {
  return IsSet(controls.CoNahradit) || IsSet(controls.CoPredFrontBack) ||
         (controls.RadioGroup1 >= 1 && controls.RadioGroup1 <= 3) || IsSet(controls.LabeledEdit1) ||
         IsSet(controls.LabeledEdit2) || IsSet(controls.LabeledEdit3) ||
         IsSet(controls.LabeledEdit4) || IsSet(controls.ZapisRadu) || controls.ZamenABFrontBack ||
         IsSet(controls.LabeledEdit7);
}

// Steps 3, 6, 9 and 10 never shorten a name; step 8 makes it anew.
std::int64_t ShortestNewName(const Text& OldName, const ControlValues& controls) {
  if (IsSet(controls.ZapisRadu)) return 0;
  // Two characters to spare beyond what the steps take off, so that a
  // step changed by a character or two does not make the bound too high.
  constexpr Int kMargin = 2;
  const Int shortest = LengthAfterReplaceAll(OldName, controls.CoNahradit, controls.CimNahradit) -
                       kFrontBackTakesOff - DeletesAtMost(controls.LabeledEdit1) -
                       DeletesAtMost(controls.LabeledEdit2) - kOverwriteTakesOff - kMargin;
  return std::max<Int>(shortest, 0);
}

bool AlwaysLongerThan(const Text& OldName, const ControlValues& controls, std::int64_t longest,
                      Text& shown) {
  if (!IsSet(controls.CoNahradit) || Length(controls.CimNahradit) <= longest ||
      ShortestNewName(OldName, controls) <= longest) {
    return false;
  }
  shown = ReplaceAllBeginning(OldName, controls.CoNahradit, controls.CimNahradit,
                              static_cast<std::size_t>(longest) + 1);
  return true;
}

// The pass's questions about its fields (rename_pass.h), answered where the
// fields are read.
bool IsSeriesPass(const ControlValues& controls) { return IsSet(controls.ZapisRadu); }

bool PassWarnsOfForbiddenCharacters(const ControlValues& controls) {
  return !IsSeriesPass(controls) && NeedsForbiddenCharacterWarning(controls.CoPredFrontBack);
}

Text RunPipeline(const Text& OldName, const ControlValues& controls, SeriesContext& series) {
  Text NewName = OldName;
  NewName = ReplaceAll(std::move(NewName), controls.CoNahradit, controls.CimNahradit);
  NewName = InsertBeforeFrontBack(std::move(NewName), controls.CoPredFrontBack);
  NewName = ChangeCase(std::move(NewName), controls.RadioGroup1);
  NewName = DeleteFromFront(std::move(NewName), controls.LabeledEdit1);
  NewName = DeleteFromBack(std::move(NewName), controls.LabeledEdit2);
  NewName = AddMissingExtension(std::move(NewName), controls.LabeledEdit3);
  NewName = OverwriteExtension(std::move(NewName), controls.LabeledEdit4, controls.LabeledEdit5);
  NewName = NumberInSeries(std::move(NewName), OldName, controls.ZapisRadu, controls.LabeledEdit3,
                           series);
  NewName = SwapTrailingFrontBack(std::move(NewName), controls.ZamenABFrontBack);
  NewName = InsertBeforeCharacter(std::move(NewName), controls.LabeledEdit7, controls.LabeledEdit8);
  return NewName;
}

}  // namespace tramsel
