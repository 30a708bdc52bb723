// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target over the text model, the helpers, the pipeline, the
// rename pass on a simulated directory, and the photo dates: the box walker,
// the EXIF and XMP decoding and the date texts over the input's bytes, and
// the photo pass's shots. Every input, whatever its bytes,
// must leave these invariants standing; a broken one aborts with a message,
// so libFuzzer keeps the input that broke it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "internal/photo_bmff.h"
#include "internal/photo_reader.h"
#include "internal/photo_time.h"
#include "internal/platform.h"
#include "rename/controls.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/outcome.h"
#include "rename/pipeline.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "rename/text.h"

namespace tramsel {
namespace {

// An explicit test rather than assert, so the checks stay in force in builds that define NDEBUG.
// The abort is what libFuzzer takes as a crash.
void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

// Texts of every kind: typed (UTF-8, valid or not), raw code points of any
// value, numbers of any size, and very long ones.
Text NextText(FuzzedDataProvider& in) {
  // Draws 4 to 9 all reach the default, so six in ten texts are short typed ones and each special
  // kind gets one in ten.
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
      return {};
    case 1: {
      Text raw(in.ConsumeIntegralInRange<std::size_t>(0, 12), U'\0');
      // The full 32-bit range takes in surrogates and values above 0x10FFFF, which CheckRoundTrip
      // shows FromUtf8 does not yield, so the helpers meet them through this case.
      for (char32_t& c : raw) c = in.ConsumeIntegral<std::uint32_t>();
      return raw;
    }
    case 2: {
      const Text piece = FromUtf8(in.ConsumeRandomLengthString(16));
      // At most 16 bytes repeated up to 2000 times make a text far longer than the input that
      // spells it. An empty piece stays empty whatever the count.
      const int times = in.ConsumeIntegralInRange<int>(1, 2000);
      Text text;
      for (int i = 0; i < times; ++i) text += piece;
      return text;
    }
    case 3: {
      static const char* const kPrefixes[] = {"", "+", "-", " ", "$", "0x", "-$", "X", "  -0X"};
      // The bound 8 is the last index of kPrefixes and has to follow its length. The number drawn
      // next may carry its own sign, so "-" before -5 gives "--5", a text that is no number.
      std::string number = kPrefixes[in.ConsumeIntegralInRange<std::size_t>(0, 8)];
      number += std::to_string(in.ConsumeIntegral<std::int64_t>());
      return FromUtf8(number);
    }
    default:
      return FromUtf8(in.ConsumeRandomLengthString(24));
  }
}

// Positions and counts: mostly near the text, sometimes anything at all.
std::int64_t NextNumber(FuzzedDataProvider& in, std::int64_t length) {
  // Half the draws span the whole 64-bit range, to catch overflow in position arithmetic. The
  // others go from -3 to three past the length, around both ends of the 1-based positions.
  if (in.ConsumeBool()) return in.ConsumeIntegral<std::int64_t>();
  return in.ConsumeIntegralInRange<std::int64_t>(-3, length + 3);
}

// The bytes are the raw input, so the round trip has to hold for malformed UTF-8 as well: a byte
// that decodes to nothing must still come back unchanged.
void CheckRoundTrip(std::string_view bytes) {
  const Text text = FromUtf8(bytes);
  Require(ToUtf8(text) == bytes, "ToUtf8(FromUtf8(bytes)) == bytes");
  for (char32_t c : text) Require(c <= 0x10FFFF, "FromUtf8 yields code points");
}

void CheckCase(const Text& s) {
  const Text upper = TextUpper(s);
  const Text lower = TextLower(s);
  // The lengths are compared first because the loop below indexes all three texts with the same i.
  Require(upper.size() == s.size(), "TextUpper keeps the length");
  Require(lower.size() == s.size(), "TextLower keeps the length");
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Placeholders are tested before the letters and must pass through both conversions untouched.
    // For ASCII the two cases lie 32 apart: 'a' is 97 and 'A' is 65.
    if (IsPlaceholder(s[i])) {
      Require(upper[i] == s[i] && lower[i] == s[i], "placeholders stay");
    } else if (s[i] >= U'a' && s[i] <= U'z') {
      Require(upper[i] == s[i] - 32, "TextUpper raises ASCII letters");
    } else if (s[i] >= U'A' && s[i] <= U'Z') {
      Require(lower[i] == s[i] + 32, "TextLower lowers ASCII letters");
    }
  }
}

// The text helpers' boundary rules, written out plainly, against which the
// helpers are checked.
void CheckHelpers(FuzzedDataProvider& in, const Text& s, const Text& part) {
  const std::int64_t length = Length(s);
  {
    const std::int64_t start = NextNumber(in, length);
    const std::int64_t count = NextNumber(in, length);
    Text expected;
    // A start below 1 is moved to 1 without shortening the count: from "abcd", start -2 and count
    // 2 give "ab". A count past the end is cut: start 4 and count 9 give "d". The start is bounded
    // before the subtraction, so extreme values cannot overflow it.
    if (!s.empty() && start <= length && count >= 0) {
      const std::int64_t from = std::max<std::int64_t>(start, 1);
      const std::int64_t take = std::min(count, length - from + 1);
      expected = s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(take));
    }
    Require(TextCopy(s, start, count) == expected, "TextCopy boundary rules");
  }
  {
    const std::int64_t start = NextNumber(in, length);
    const std::int64_t count = NextNumber(in, length);
    Text expected = s;
    // Unlike TextCopy, a start below 1 deletes nothing instead of being moved to 1. With "abcd",
    // start 0 and count 2 leave the text whole, while start 3 and count 9 leave "ab".
    if (!s.empty() && start >= 1 && start <= length && count > 0)
      expected.erase(static_cast<std::size_t>(start - 1),
                     static_cast<std::size_t>(std::min(count, length - start + 1)));
    Text actual = s;
    TextDelete(actual, start, count);
    Require(actual == expected, "TextDelete boundary rules");
  }
  {
    const std::int64_t at = NextNumber(in, length);
    Text expected = s;
    if (!part.empty()) {
      // Any position is accepted and pulled into 1 to length + 1, the last meaning an append. For
      // "abc", 99 becomes 4 and appends, and -5 becomes 1 and inserts in front.
      const std::int64_t position = std::clamp<std::int64_t>(at, 1, length + 1);
      expected.insert(static_cast<std::size_t>(position - 1), part);
    }
    Text actual = s;
    TextInsert(part, actual, at);
    Require(actual == expected, "TextInsert boundary rules");
  }
  {
    std::int64_t expected = 0;
    // Positions are 1-based and 0 means not found, so "b" in "abc" gives 2. An empty part has to
    // be excluded by hand, since std's find would report it at index 0, which would turn into 1.
    if (!part.empty() && !s.empty() && part.size() <= s.size()) {
      const std::size_t found = s.find(part);
      if (found != Text::npos) expected = static_cast<std::int64_t>(found) + 1;
    }
    Require(TextFind(part, s) == expected, "TextFind boundary rules");
  }
}

void CheckNumbers(FuzzedDataProvider& in, const Text& random_text) {
  const std::int32_t fallback = in.ConsumeIntegral<std::int32_t>();
  const std::int32_t parsed = IntOrDefault(random_text, fallback);
  // A result equal to the fallback proves nothing: the text may have failed to parse or may spell
  // that very number. Any other result must have come from digits, and the letters a to f count
  // because hexadecimal is read too.
  if (parsed != fallback) {
    Require(std::any_of(random_text.begin(), random_text.end(),
                        [](char32_t c) {
                          return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') ||
                                 (c >= U'A' && c <= U'F');
                        }),
            "IntOrDefault reads a number only from digits");
  }

  const std::int64_t value = in.ConsumeIntegral<std::int64_t>();
  const Text decimal = NumberToText(value);
  Require(ToUtf8(decimal) == std::to_string(value), "NumberToText is decimal");
  // The value is drawn from 64 bits, so many fall outside 32. 2147483647 is read as itself, and
  // 2147483648 must yield the fallback rather than wrap or saturate.
  const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                    value <= std::numeric_limits<std::int32_t>::max();
  const std::int32_t expected = fits ? static_cast<std::int32_t>(value) : fallback;
  Require(IntOrDefault(decimal, fallback) == expected,
          "IntOrDefault reads a decimal that fits, else the default");
  Require(IntOrDefault(AsciiText("  ") + decimal, fallback) == expected,
          "IntOrDefault skips leading blanks");
  // Blanks are not treated alike at both ends: one behind the number makes the whole text fail,
  // even when the number itself fits.
  Require(IntOrDefault(decimal + AsciiText(" "), fallback) == fallback,
          "IntOrDefault fails on a trailing blank");

  // The top is 0x7FFFFFFF so that the negated value fits 32 bits too. At most eight digits and the
  // terminator go into the buffer of 16. With a minus, prefix "$" and digits "1F", the text "-$1F"
  // must read as -31.
  const std::uint32_t magnitude = in.ConsumeIntegralInRange<std::uint32_t>(0, 0x7FFFFFFF);
  static const char* const kHex[] = {"$", "x", "X", "0x", "0X"};
  char digits[16];
  std::snprintf(digits, sizeof digits, in.ConsumeBool() ? "%X" : "%x", magnitude);
  const std::string prefix = kHex[in.ConsumeIntegralInRange<int>(0, 4)];
  const bool negative = in.ConsumeBool();
  const std::int32_t hex =
      IntOrDefault(AsciiText((negative ? "-" : "") + prefix + digits), fallback);
  Require(hex == (negative ? -static_cast<std::int32_t>(magnitude)
                           : static_cast<std::int32_t>(magnitude)),
          "IntOrDefault reads hexadecimal");

  // The text to pad need not hold digits. "7" at width 3 becomes "007", "1234" at width 2 stays as
  // it is, and width 0 adds nothing.
  const Text pad_digits = FromUtf8(in.ConsumeRandomLengthString(12));
  const std::uint8_t width = in.ConsumeIntegral<std::uint8_t>();
  const Text padded = PadWithZeros(pad_digits, width);
  Require(padded.size() == std::max<std::size_t>(pad_digits.size(), width),
          "PadWithZeros: exactly width long, never cut");
  // The tail must be the original text and everything before it zeros. The size check above has to
  // come first, as it keeps the subtraction from going below zero.
  Require(
      padded.substr(padded.size() - pad_digits.size()) == pad_digits &&
          std::all_of(padded.begin(), padded.end() - static_cast<std::ptrdiff_t>(pad_digits.size()),
                      [](char32_t c) { return c == U'0'; }),
      "PadWithZeros puts zeros in front");
}

ControlValues NextControls(FuzzedDataProvider& in) {
  ControlValues controls;
  controls.CoNahradit = NextText(in);
  controls.CimNahradit = NextText(in);
  controls.CoPredFrontBack = NextText(in);
  // Half the draws stay within 0 to 4 and the rest are any int, so ChangeCase also meets values
  // outside that range and must still keep the length.
  controls.RadioGroup1 =
      in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 4) : in.ConsumeIntegral<int>();
  controls.LabeledEdit1 = NextText(in);
  controls.LabeledEdit2 = NextText(in);
  controls.LabeledEdit3 = NextText(in);
  controls.LabeledEdit4 = NextText(in);
  controls.LabeledEdit5 = NextText(in);
  controls.ZapisRadu = NextText(in);
  controls.ZamenABFrontBack = in.ConsumeBool();
  controls.LabeledEdit7 = NextText(in);
  controls.LabeledEdit8 = NextText(in);
  return controls;
}

SeriesContext NextSeries(FuzzedDataProvider& in) {
  SeriesContext series;
  // The count is drawn first because it bounds the counter. At least 1 keeps the range 0 to count
  // - 1 from being empty, and the counter then stays below the largest int32, so the counter + 1
  // in CheckPipeline cannot overflow.
  series.entry_count =
      in.ConsumeIntegralInRange<std::int32_t>(1, std::numeric_limits<std::int32_t>::max());
  series.SeriesCounter = in.ConsumeIntegralInRange<std::int32_t>(0, series.entry_count - 1);
  return series;
}

void CheckPipeline(FuzzedDataProvider& in, const Text& name) {
  {
    ControlValues nothing;
    // An empty LabeledEdit8 and the text "1" must both leave the name and the counter as they
    // were.
    nothing.LabeledEdit8 = in.ConsumeBool() ? Text() : AsciiText("1");
    SeriesContext series = NextSeries(in);
    // RunPipeline may advance the counter inside series, so the value is saved before the call.
    const std::int32_t counter = series.SeriesCounter;
    Require(RunPipeline(name, nothing, series) == name, "with every control empty the name stays");
    Require(series.SeriesCounter == counter, "with every control empty the counter stays");
  }
  const ControlValues controls = NextControls(in);
  SeriesContext series = NextSeries(in);
  const std::int32_t counter = series.SeriesCounter;
  const Text made = RunPipeline(name, controls, series);
  // ShortestNewName is a lower bound computed without running the pipeline. It may fall below the
  // true length but not exceed it.
  Require(ShortestNewName(name, controls) <= Length(made),
          "no new name is shorter than ShortestNewName");
  const Text replaced = ReplaceAll(name, controls.CoNahradit, controls.CimNahradit);
  const Text beginning = ReplaceAllBeginning(name, controls.CoNahradit, controls.CimNahradit, 300);
  // The 300 is a least length, not a cut: the result may run longer, as long as it matches the
  // front of the full replacement. If that is 40 long, all 40 must be there; if it is 1000 long,
  // anything from 300 to 1000 passes.
  Require(replaced.compare(0, beginning.size(), beginning) == 0 &&
              beginning.size() >= std::min<std::size_t>(300, replaced.size()),
          "ReplaceAllBeginning is the beginning of ReplaceAll");
  if (controls.ZapisRadu.empty()) {
    Require(series.SeriesCounter == counter, "no series text: the counter stays");
  } else {
    // Either result is allowed, since a series text does not oblige the step to use up a number. A
    // jump of two would leave a gap in the series.
    Require(series.SeriesCounter == counter || series.SeriesCounter == counter + 1,
            "the series step numbers at most once per entry");
  }
  // From here on each step is run alone on the original name, not on what the pipeline made of it.
  Require(ChangeCase(name, controls.RadioGroup1).size() == name.size(),
          "ChangeCase keeps the length");
  Require(DeleteFromFront(name, controls.LabeledEdit1).size() <= name.size(),
          "DeleteFromFront never lengthens");
  Require(DeleteFromBack(name, controls.LabeledEdit2).size() <= name.size(),
          "DeleteFromBack never lengthens");
  const Text added = AddMissingExtension(name, controls.LabeledEdit3);
  Require(added == name || added == name + AsciiText(".") + controls.LabeledEdit3,
          "AddMissingExtension only appends the extension");
}

void CheckNames(FuzzedDataProvider& in, const Text& name) {
  const bool separator = name.find(U'/') != Text::npos || name.find(U'\0') != Text::npos;
  // The demand goes one way: these names must be refused, but IsAcceptableNewName may refuse
  // others as well. The flag above covers the zero character as well as the slash.
  if (name.empty() || name == AsciiText(".") || name == AsciiText("..") || separator)
    Require(!internal::IsAcceptableNewName(name),
            "a name that could leave the directory is refused");
  const Text pattern = NextText(in);
  // The answer is dropped, because there is no second matcher to compare it with. The call shows
  // that an arbitrary pattern of up to 64 characters finishes without crashing.
  if (pattern.size() <= 64) MatchesPattern(pattern, name);
  if (name.size() <= 64) {
    Require(MatchesPattern(AsciiText("*.*"), name), "*.* matches every name");
    Require(MatchesPattern(AsciiText("*"), name), "* matches every name");
  }
}

// The pass and the rename by date over a simulated directory: one outcome per
// entry, and each outcome true to the directory as the earlier ones left it.
void CheckPass(FuzzedDataProvider& in) {
  // Now and then an entry twice, as a mask of two patterns lists it.
  std::vector<Text> entries(in.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = i > 0 && in.ConsumeIntegralInRange(0, 7) == 0
                     ? entries[0]
                     : FromUtf8(in.ConsumeRandomLengthString(12));
  // Taking the last entry as the own name makes the skipped case common. A fixed name alone would
  // seldom match a random entry.
  const Text own = in.ConsumeBool() && !entries.empty() ? entries.back() : AsciiText("tramsel-cli");
  ControlValues controls = NextControls(in);
  const bool by_date = in.ConsumeBool();
  const Text NameS = NextText(in);

  SimulatedFileSystem files(entries);
  std::vector<Outcome> outcomes;
  if (by_date) {
    outcomes = RunRenameByDate(entries, NameS, own, files).outcomes;
  } else {
    outcomes = RunRenamePass(entries, controls, own, files).outcomes;
    // The size is checked before the loop indexes outcomes by entry. List order is demanded of the
    // rename pass alone; for the rename by date only the number of outcomes is checked.
    Require(outcomes.size() == entries.size(), "one outcome per entry");
    for (std::size_t i = 0; i < entries.size(); ++i)
      Require(outcomes[i].old_name == entries[i], "outcomes in list order");
  }
  Require(outcomes.size() == entries.size(), "one outcome per entry");

  // The outcomes are replayed in order on a set of keys, independent of the simulated directory.
  // An entry listed twice is one key: once "a" has become "b", a second outcome that claims to
  // rename "a" fails the check that the file existed.
  std::set<Text> present;
  for (const Text& entry : entries) present.insert(internal::NameKey(entry));
  for (const Outcome& outcome : outcomes) {
    const Text old_key = internal::NameKey(outcome.old_name);
    const Text new_key = internal::NameKey(outcome.new_name);
    Require((outcome.kind == OutcomeKind::kSkipped) == (outcome.old_name == own),
            "exactly the own executable is passed over");
    switch (outcome.kind) {
      case OutcomeKind::kPlanned:
        Require(false, "every planned rename is answered");
        break;
      case OutcomeKind::kRenamed:
        Require(internal::IsAcceptableNewName(outcome.new_name), "only acceptable names are given");
        Require(present.count(old_key) == 1, "a renamed file existed");
        // Equal keys are allowed, as then the file in the way is the renamed one itself, its name
        // merely spelled differently.
        Require(new_key == old_key || present.count(new_key) == 0,
                "a rename never replaces another file");
        // Erase comes before insert. With equal keys the reverse order would remove the file from
        // the set, and later outcomes would be judged against a wrong directory.
        present.erase(old_key);
        present.insert(new_key);
        break;
      case OutcomeKind::kUnchanged:
        Require(outcome.new_name == outcome.old_name, "unchanged means equal");
        break;
      case OutcomeKind::kFailed:
        // A failed outcome leaves the set alone, and its reason must fit the directory at that
        // moment, not at the start or the end.
        if (outcome.refusal == Refusal::kTargetExists)
          Require(present.count(new_key) == 1, "the target did exist");
        if (outcome.refusal == Refusal::kUnacceptableName)
          Require(!internal::IsAcceptableNewName(outcome.new_name),
                  "a refused name is not acceptable");
        break;
      case OutcomeKind::kSkipped:
        break;
    }
  }
}

// The input's bytes as every kind of file the photo readers take: nothing
// they find may come from outside the bytes, and nothing may crash.
void CheckPhotoBytes(std::string_view bytes) {
  const internal::MemoryBytes file(bytes);
  const internal::BmffFindings found = internal::ReadBmff(file);
  Require(found.exif.size() <= bytes.size(), "an EXIF item lies within the file");
  Require(!found.video.known() || found.video.source == DateSource::kVideo,
          "a movie's date is a video's");
  // The bytes are read as each kind in turn, whether or not they resemble it, so every reader has
  // to cope with content foreign to it.
  for (const internal::FileKind kind : {internal::FileKind::kJpeg, internal::FileKind::kXmpSidecar,
                                        internal::FileKind::kTakeoutSidecar}) {
    const PhotoDate date = internal::TakenDateOf(file, bytes, kind);
    Require(date.nanoseconds < 1000000000, "a part of a second is less than a second");
  }
  // The same bytes behind a JPEG's EXIF segment and as a TIFF of their own.
  if (bytes.size() <= 0xFFF0) {
    std::string jpeg = "\xFF\xD8\xFF\xE1";
    // The segment length is big-endian and counts its own two bytes, the six of the Exif mark and
    // the payload, hence the 8. For 0x1234 bytes it is 0x123C, written as 0x12 0x3C. The limit of
    // 0xFFF0 keeps the sum within 16 bits.
    jpeg += static_cast<char>((bytes.size() + 8) >> 8);
    jpeg += static_cast<char>((bytes.size() + 8) & 0xFF);
    // The explicit length keeps the two zero bytes, at which a plain C string would end. The TIFF
    // mark below needs its 4 for the same reason.
    jpeg += std::string("Exif\0\0", 6);
    jpeg += bytes;
    internal::TakenDateOf(internal::MemoryBytes(jpeg), jpeg, internal::FileKind::kJpeg);
    const std::string tiff = std::string("II*\0", 4) + std::string(bytes);
    internal::TakenDateOf(internal::MemoryBytes(tiff), tiff, internal::FileKind::kRaw);
  }
  const std::string_view text = bytes.substr(0, 64);
  // Three slices of the input, 64, 12 and 8 bytes, serve as the three texts. The start is capped
  // at the size because substr throws beyond it: 70 bytes give 64, then 6, then an empty view.
  const PhotoDate parsed = internal::ParsePhotoDate(
      text, bytes.substr(std::min<std::size_t>(bytes.size(), 64), 12),
      bytes.substr(std::min<std::size_t>(bytes.size(), 76), 8), DateSource::kExif);
  Require(parsed.nanoseconds < 1000000000, "a parsed part of a second is less than a second");
}

// The photo pass over a simulated directory: every file of a shot is renamed
// or none is, and no rename replaces another file.
void CheckPhotoPass(FuzzedDataProvider& in) {
  static const char* const kEnds[] = {".jpg",  ".JPG",      ".CR2", ".xmp", ".CR2.xmp",
                                      ".json", ".JPG.json", ".mov", "",     ".heic"};
  std::vector<Text> listed(in.ConsumeIntegralInRange<std::size_t>(0, 6));
  std::vector<Text> unlisted(in.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (std::vector<Text>* names : {&listed, &unlisted}) {
    for (Text& name : *names) {
      // Just three one-letter stems over at most nine files make shared stems common, so that
      // files which could form one shot do occur. The other half of the names are random.
      name = FromUtf8(in.ConsumeBool() ? std::string(1, in.ConsumeIntegralInRange('a', 'c'))
                                       : in.ConsumeRandomLengthString(6)) +
             AsciiText(kEnds[in.ConsumeIntegralInRange<std::size_t>(0, 9)]);
      // Names that a directory can hold: a shot's renames are taken back
      // under them.
      std::replace_if(
          name.begin(), name.end(), [](char32_t c) { return c == U'\0' || c == U'/'; }, U'_');
      if (!internal::IsAcceptableNewName(name)) name = AsciiText("x");
    }
  }
  // The directory holds both lists, but only the listed names are handed over for renaming. The
  // unlisted ones go in through PhotoMode by pointer, so others must live until the call returns.
  std::vector<Text> all = listed;
  all.insert(all.end(), unlisted.begin(), unlisted.end());
  const Text NameS = NextText(in);
  SimulatedFileSystem files(all);
  const NativeNames others(unlisted);
  const RenameByDateResult result = RunRenameByDate(NativeNames(listed), NameS, AsciiText("me"),
                                                    files, PassHooks{}, PhotoMode{true, &others});
  Require(result.photos.size() == result.outcomes.size(), "one photo detail per outcome");
  std::set<Text> present;
  for (const Text& name : all) present.insert(internal::NameKey(name));
  // One slot more than there are outcomes, since shots count from 1 and slot 0 takes the files
  // that belong to none. There can be no more shots than outcomes, and the check in the loop
  // confirms that before the number is used as an index.
  std::vector<int> renamed_of_shot(result.outcomes.size() + 1, 0);
  std::vector<int> kept_of_shot(result.outcomes.size() + 1, 0);
  for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
    const Outcome outcome = result.outcomes[k];
    const std::uint32_t shot = result.photos[k].shot;
    Require(shot <= result.outcomes.size(), "shots are numbered from 1 on");
    if (outcome.kind == OutcomeKind::kRenamed) {
      const Text old_key = internal::NameKey(outcome.old_name);
      const Text new_key = internal::NameKey(outcome.new_name);
      Require(new_key == old_key || present.count(new_key) == 0,
              "a photo rename never replaces another file");
      present.erase(old_key);
      present.insert(new_key);
      ++renamed_of_shot[shot];
    }
    // Only a failure counts as kept. Two files renamed and one unchanged in a shot pass; two
    // renamed and one failed do not.
    if (outcome.kind == OutcomeKind::kFailed && shot != 0) ++kept_of_shot[shot];
  }
  for (std::size_t shot = 1; shot < renamed_of_shot.size(); ++shot) {
    Require(renamed_of_shot[shot] == 0 || kept_of_shot[shot] == 0,
            "a shot is renamed whole or not at all");
  }
}

}  // namespace
}  // namespace tramsel

// The raw bytes go whole to the round trip and the photo readers, while the other checks draw from
// one provider in sequence. Once it runs dry it yields empty texts and lowest values, so short
// inputs still reach the end. Adding or moving a draw changes what saved inputs mean to every
// later check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tramsel;
  CheckRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));

  FuzzedDataProvider in(data, size);
  const Text s = NextText(in);
  const Text part = NextText(in);
  CheckCase(s);
  CheckHelpers(in, s, part);
  CheckNumbers(in, part);
  CheckPipeline(in, s);
  CheckNames(in, s);
  if (in.ConsumeBool()) CheckPass(in);
  CheckPhotoBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (in.ConsumeBool()) CheckPhotoPass(in);

  // List order: total and deterministic, whatever the input order.
  std::vector<Text> names(in.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (Text& name : names) name = NextText(in);
  std::vector<Text> sorted = names;
  internal::SortInListOrder(sorted);
  // Built from the untouched names, so the two sorts start from opposite orders. If two different
  // names compared as equal, they could come out in input order and the results would differ.
  std::vector<Text> reversed(names.rbegin(), names.rend());
  internal::SortInListOrder(reversed);
  Require(sorted == reversed, "the list order does not depend on the input order");
  // Both lists are put into plain order so that only their contents are compared. This catches a
  // sort that loses a name or doubles one, which the equality above would miss if both runs did
  // the same.
  std::sort(names.begin(), names.end());
  std::sort(reversed.begin(), reversed.end());
  Require(names == reversed, "sorting keeps every name");
  return 0;
}
