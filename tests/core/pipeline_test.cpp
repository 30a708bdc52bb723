// SPDX-License-Identifier: GPL-3.0-or-later
// The ten name edits, each against its own table, and the pipeline that
// chains them.
#include "rename/pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tramsel {
namespace {

// One row for an edit that takes a name and one text field. The field stays text even where it
// holds a number, so the rows can also pin what an edit makes of an empty or non-numeric entry.
// `what` is used just for the failure message.
struct EditCase {
  const char* what;
  const char* before;
  const char* field;
  const char* after;
};

// The search resumes behind each match and behind the text put in for it. In "aaa" the match "aa"
// uses up the first two letters and leaves one over, giving "ba". In "banana" the two letters put
// in for each a are not looked at again; if they were, the sweep would never end.
TEST(ReplaceAllTest, SweepsOnceFromTheLeft) {
  struct Case {
    const char* name;
    const char* before;
    const char* what;
    const char* with;
    const char* after;
  };
  // An empty `what` switches the edit off, while an empty `with` is a valid replacement that
  // deletes. The two must not be treated alike.
  const Case cases[] = {
      {"occurrences never overlap", "aaa", "aa", "b", "ba"},
      {"replacement never searched", "banana", "a", "aa", "baanaanaa"},
      {"letter case counts", "photo.jpg", "JPG", "x", "photo.jpg"},
      {"may leave nothing", "photo.jpg", "photo.jpg", "", ""},
      {"empty replacement deletes", "a.b.c", ".", "", "abc"},
      {"every occurrence", "my_holiday_photo.jpg", "_", " ", "my holiday photo.jpg"},
      {"result holds the text again", "abab", "ab", "abab", "abababab"},
      {"the extension too", "xjpg.jpg", "jpg", "png", "xpng.png"},
      {"empty field: step off", "photo.jpg", "", "x", "photo.jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(T(c.before), T(c.what), T(c.with)), T(c.after)) << c.name;
  }
}

// Index 1 lowers and index 2 raises the whole name, extension included. The accented letters make
// a conversion that knows just ASCII fail here.
TEST(ChangeCaseTest, LowerAndUpperIncludingCzechLetters) {
  EXPECT_EQ(ChangeCase(T("FOTO.JPG"), 1), T("foto.jpg"));
  EXPECT_EQ(ChangeCase(T("ČERVENÝ Řez.JPG"), 1), T("červený řez.jpg"));
  EXPECT_EQ(ChangeCase(T("příliš žluťoučký kůň.jpg"), 2), T("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ.JPG"));
  // An index that names no case edit, negative or too large ones included, must return the name
  // unchanged rather than fail or fall back to another mode.
  for (int index : {0, 4, -1, 100}) {
    EXPECT_EQ(ChangeCase(T("MiXeD.Jpg"), index), T("MiXeD.Jpg")) << index;
  }
}

TEST(ChangeCaseTest, WordStartRule) {
  // The name is lowered, its first character raised, and then each blank met from position 2 on
  // raises the character after it, which the scan then skips. In "a  b" the blank at 2 raises the
  // blank at 3, and the scan goes on at 4, where b is no blank, so b stays small. With three
  // blanks, 2 raises 3 and 4 raises 5, so b becomes B.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"my holiday photo.jpg", "My Holiday Photo.jpg"},
      {"MY HOLIDAY PHOTO.JPG", "My Holiday Photo.jpg"},  // lowered first
      {"my_holiday.jpg", "My_holiday.jpg"},              // only a blank starts a word
      {"a-b.c d", "A-b.c D"},
      {"a  b", "A  b"},      // two blanks: the raised blank is passed over
      {"a   b", "A   B"},    // three blanks: raised again
      {"a    b", "A    b"},  // four
      {" ab", " ab"},        // position 1 is never examined as a blank
      {"  ab", "  Ab"},      // but position 2 is
      {"x", "X"},
      {"", ""},
      {"ab ", "Ab "},  // ends in a blank: nothing beyond L to raise
      {"a b ", "A B "},
      {"první velké", "První Velké"},
      {"ČERVENÝ ŘEZ", "Červený Řez"},
  };
  for (const auto& [before, after] : cases) {
    // The quotes in the message make leading and trailing blanks visible, which several rows
    // differ by.
    EXPECT_EQ(ChangeCase(T(before), 3), T(after)) << '"' << before << '"';
  }
}

TEST(DeleteFromFrontTest, OnlyWhenFiveCharactersRemain) {
  // N characters go only if 0 < N < L - 4, so at least five remain. For "abcdefgh.jpg" L is 12 and
  // L - 4 is 8: 7 is the largest N that deletes, 8 already leaves the name whole. Too large a
  // number is not cut down to fit. The rows at both ends of the 32-bit range guard the comparison:
  // written as N + 4 < L in 32 bits, it would overflow for 2147483647.
  const EditCase cases[] = {
      {"three from the front", "abcdefgh.jpg", "3", "defgh.jpg"},
      {"all but one before the last four", "abcdefgh.jpg", "7", "h.jpg"},
      {"N = L - 4 deletes nothing", "abcdefgh.jpg", "8", "abcdefgh.jpg"},
      {"more than the name deletes nothing", "abcdefgh.jpg", "12", "abcdefgh.jpg"},
      {"0 deletes nothing", "abcdefgh.jpg", "0", "abcdefgh.jpg"},
      {"negative deletes nothing", "abcdefgh.jpg", "-3", "abcdefgh.jpg"},
      {"no number gives 0", "abcdefgh.jpg", "three", "abcdefgh.jpg"},
      {"largest number", "abcdefgh.jpg", "2147483647", "abcdefgh.jpg"},
      {"smallest number", "abcdefgh.jpg", "-2147483648", "abcdefgh.jpg"},
      {"empty field: step off", "abcdefgh.jpg", "", "abcdefgh.jpg"},
      {"L - 4 negative", "ab.c", "1", "ab.c"},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(DeleteFromFront(T(c.before), T(c.field)), T(c.after)) << c.what;
  }
}

TEST(DeleteFromBackTest, SparesTheLastFourAndOneInFront) {
  // The same limit as in front, 0 < N < L - 4, but the characters removed are those just before
  // the last four. The four are counted and no dot is looked for: "abcdefgh" with 2 keeps "efgh"
  // and loses "cd". In "abcde" L - 4 is 1, so even N = 1 is too many.
  const EditCase cases[] = {
      {"two before the last four", "abcdefgh.jpg", "2", "abcdef.jpg"},
      {"all but the first before the last four", "abcdefgh.jpg", "7", "a.jpg"},
      {"one too many deletes nothing", "abcdefgh.jpg", "8", "abcdefgh.jpg"},
      {"0 deletes nothing", "abcdefgh.jpg", "0", "abcdefgh.jpg"},
      {"negative deletes nothing", "abcdefgh.jpg", "-2", "abcdefgh.jpg"},
      {"largest number", "abcdefgh.jpg", "2147483647", "abcdefgh.jpg"},
      {"smallest number", "abcdefgh.jpg", "-2147483648", "abcdefgh.jpg"},
      {"the last four count without a dot too", "abcdefgh", "2", "abefgh"},
      {"nothing to spare", "abcde", "1", "abcde"},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(DeleteFromBack(T(c.before), T(c.field)), T(c.after)) << c.what;
  }
}

TEST(InsertBeforeCharacterTest, Positions) {
  // The position is brought into 1 to L instead of being refused: for "abc.jpg" L is 7, so 8 and
  // 100 both insert before the g. As a result the text can't be appended to a name that has
  // characters. A field without a number counts as 1 here, not as 0 as in the deletions, so it
  // does not switch the edit off.
  const EditCase cases[] = {
      {"before the first", "abc.jpg", "1", "Xabc.jpg"},
      {"before the second", "abc.jpg", "2", "aXbc.jpg"},
      {"before the third", "abc.jpg", "3", "abXc.jpg"},
      {"P = L: before the last", "abc.jpg", "7", "abc.jpXg"},
      {"past the end: never appended", "abc.jpg", "8", "abc.jpXg"},
      {"far past the end", "abc.jpg", "100", "abc.jpXg"},
      {"largest number", "abc.jpg", "2147483647", "abc.jpXg"},
      {"0 counts as 1", "abc.jpg", "0", "Xabc.jpg"},
      {"negative counts as 1", "abc.jpg", "-5", "Xabc.jpg"},
      {"smallest number", "abc.jpg", "-2147483648", "Xabc.jpg"},
      {"empty field gives 1", "abc.jpg", "", "Xabc.jpg"},
      {"no number gives 1", "abc.jpg", "two", "Xabc.jpg"},
      {"one-character name", "a", "5", "Xa"},
      {"empty name", "", "3", "X"},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(InsertBeforeCharacter(T(c.before), T("X"), T(c.field)), T(c.after)) << c.what;
  }
  EXPECT_EQ(InsertBeforeCharacter(T("abc.jpg"), T(" "), T("1")), T(" abc.jpg"));
  EXPECT_EQ(InsertBeforeCharacter(T("abc.jpg"), T("--"), T("4")), T("abc--.jpg"));
  // What switches this edit off is an empty text to insert, whatever the position says.
  EXPECT_EQ(InsertBeforeCharacter(T("abc.jpg"), T(""), T("2")), T("abc.jpg"));
}

TEST(AddMissingExtensionTest, OnlyWithoutADotFourthFromTheEnd) {
  // One place decides, the fourth character from the end. "data.x.y" has a dot there and counts as
  // having an extension, while the dots of "notes.md" and "page.html" lie one place off and a
  // second extension is added. Names of four characters are left alone with or without a dot, so
  // the shortest name that can gain one has five.
  const EditCase cases[] = {
      {"no dot", "readme", "txt", "readme.txt"},
      {"dot third from the end", "notes.md", "txt", "notes.md.txt"},
      {"dot fifth from the end", "page.html", "txt", "page.html.txt"},
      {"dot fourth from the end", "photo.jpg", "txt", "photo.jpg"},
      {"dot fourth from the end among others", "data.x.y", "txt", "data.x.y"},
      {"four characters: untouched", "abcd", "txt", "abcd"},
      {"four characters with a dot: untouched", "a.bc", "txt", "a.bc"},
      {"five characters, no dot", "abcde", "txt", "abcde.txt"},
      {"extension as typed", "readme", "TXT", "readme.TXT"},
      {"empty field: step off", "readme", "", "readme"},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(AddMissingExtension(T(c.before), T(c.field)), T(c.after)) << c.what;
  }
}

TEST(OverwriteExtensionTest, ComparesTheLoweredLastThree) {
  struct Case {
    const char* what;
    const char* before;
    const char* look_for;
    const char* put;
    const char* after;
  };
  // On a match the last four characters are cut and a dot and the new extension put on, whatever
  // the fourth from the end was. "photojpg" thus loses its o and becomes "phot.png", and
  // "image.jpeg" matched on "peg" keeps its own dot and gets another. With an empty new extension
  // the four are cut and no dot is added.
  const Case cases[] = {
      {"lower-case extension", "photo.jpg", "jpg", "png", "photo.png"},
      {"upper-case extension, lowered to compare", "photo.JPG", "jpg", "png", "photo.png"},
      {"mixed case", "photo.Jpg", "jpg", "png", "photo.png"},
      {"short name", "a.jpg", "jpg", "png", "a.png"},
      {"four characters: untouched", ".jpg", "jpg", "png", ".jpg"},
      {"the dot place is not checked", "photojpg", "jpg", "png", "phot.png"},
      {"last three differ", "image.jpeg", "jpg", "png", "image.jpeg"},
      {"last three of a longer extension", "image.jpeg", "peg", "png", "image..png"},
      {"only the name is lowered", "photo.jpg", "JPG", "png", "photo.jpg"},
      {"an upper-case field never matches", "photo.JPG", "JPG", "png", "photo.JPG"},
      {"two letters never match", "photo.jpg", "jp", "png", "photo.jpg"},
      {"empty new extension takes the dot too", "photo.jpg", "jpg", "", "photo"},
      {"new extension as typed", "photo.jpg", "jpg", "PNG", "photo.PNG"},
      {"empty field: step off", "photo.jpg", "", "png", "photo.jpg"},
  };
  // The field to look for is compared as it stands while the end of the name is lowered first, so
  // a caller that wants a match must pass it in lower case.
  for (const Case& c : cases) {
    EXPECT_EQ(OverwriteExtension(T(c.before), T(c.look_for), T(c.put)), T(c.after)) << c.what;
  }
}

// The width is a minimum: a longer number comes back whole, so a counter that outgrows its width
// still gives distinct names.
TEST(PadWithZerosTest, PadsButNeverCuts) {
  EXPECT_EQ(PadWithZeros(T("7"), 3), T("007"));
  EXPECT_EQ(PadWithZeros(T("12"), 2), T("12"));
  EXPECT_EQ(PadWithZeros(T("1234"), 2), T("1234"));
  EXPECT_EQ(PadWithZeros(T("5"), 0), T("5"));
  EXPECT_EQ(PadWithZeros(T(""), 2), T("00"));
  EXPECT_EQ(PadWithZeros(T("1"), 255), Text(254, U'0') + T("1"));
}

TEST(NumberInSeriesTest, KeptExtensionForTheThirdOfFive) {
  struct Case {
    const char* what;
    const char* before;
    const char* LabeledEdit3;
    const char* after;
  };
  // An extension is kept if the last four characters, or the whole of a shorter name, begin with a
  // dot. "pic.jpeg" ends in "jpeg" and "e.tar.gz" in "r.gz", so neither keeps one, while ".ab" is
  // taken whole and does. A filled LabeledEdit3 wins over the kept extension, and its dot is added
  // for it.
  const Case cases[] = {
      {"three-letter extension kept", "song.mp3", "", "track3.mp3"},
      {"kept as it is", "photo.JPG", "", "track3.JPG"},
      {"four letters: none kept", "pic.jpeg", "", "track3"},
      {"two letters: none kept", "e.tar.gz", "", "track3"},
      {"no dot: none kept", "readme", "", "track3"},
      {"three characters: taken whole", ".ab", "", "track3.ab"},
      {"one letter: none kept", "a.b", "", "track3"},
      {"empty name", "", "", "track3"},
      {"LabeledEdit3 in place of a kept one", "song.wav", "mp3", "track3.mp3"},
      {"LabeledEdit3 where none is kept", "pic.jpeg", "mp3", "track3.mp3"},
      {"LabeledEdit3 without a dot", "readme", "mp3", "track3.mp3"},
  };
  for (const Case& c : cases) {
    SeriesContext series;
    // The counter holds the last number given out, so 2 leads to track3 and is 3 afterwards. Five
    // entries need one digit, which keeps padding out of these rows, and the old name passed below
    // is not the application title, which would skip the numbering.
    series.SeriesCounter = 2;
    series.entry_count = 5;
    EXPECT_EQ(NumberInSeries(T(c.before), T("any old name"), T("track"), T(c.LabeledEdit3), series),
              T(c.after))
        << c.what;
    EXPECT_EQ(series.SeriesCounter, 3);
  }
}

TEST(NumberInSeriesTest, WidthComesFromTheWholeList) {
  struct Case {
    std::int32_t entry_count;
    std::int32_t counter_before;
    const char* after;
  };
  // The width is the number of digits in entry_count, not in the current number: with 10 entries
  // the first is already 01, so the names sort as text in the order of their numbers. The largest
  // count has ten digits and gives nine zeros before the 1.
  const Case cases[] = {
      {9, 0, "track1.mp3"},     {9, 8, "track9.mp3"},
      {10, 0, "track01.mp3"},   {10, 8, "track09.mp3"},
      {100, 0, "track001.mp3"}, {100, 99, "track100.mp3"},
      {1, 0, "track1.mp3"},     {2147483647, 0, "track0000000001.mp3"},
  };
  for (const Case& c : cases) {
    SeriesContext series;
    series.SeriesCounter = c.counter_before;
    series.entry_count = c.entry_count;
    EXPECT_EQ(NumberInSeries(T("a.mp3"), T("a.mp3"), T("track"), T(""), series), T(c.after))
        << c.entry_count << " entries, counter " << c.counter_before;
  }
}

// A name that is not numbered must not use up a number either, or the series would have gaps. That
// is why the counter is checked after each call on the same context.
TEST(NumberInSeriesTest, OffOrTheApplicationTitleLeavesCounterAlone) {
  SeriesContext series;
  series.entry_count = 3;
  // The empty series text switches the step off, and the extension "mp3" then has no effect,
  // although it is filled in.
  EXPECT_EQ(NumberInSeries(T("a.jpg"), T("a.jpg"), T(""), T("mp3"), series), T("a.jpg"));
  EXPECT_EQ(series.SeriesCounter, 0);
  EXPECT_EQ(NumberInSeries(T("Tramsel"), T("Tramsel"), T("track"), T(""), series), T("Tramsel"));
  EXPECT_EQ(series.SeriesCounter, 0);
  // The comparison is with the old name, not what earlier steps made of it.
  EXPECT_EQ(NumberInSeries(T("Tramsel"), T("tramsel"), T("track"), T(""), series), T("track1"));
  EXPECT_EQ(series.SeriesCounter, 1);
  // The title is read from the context at each call, so a changed one takes effect at once. The
  // comparison above is exact in letter case: "tramsel" was numbered.
  series.application_title = T("Jiný");
  EXPECT_EQ(NumberInSeries(T("Jiný"), T("Jiný"), T("track"), T(""), series), T("Jiný"));
  EXPECT_EQ(series.SeriesCounter, 1);
}

TEST(InsertBeforeFrontBackTest, ReplacesTheCharacterBeforeTheWord) {
  // The place is counted from the end, not taken from where the word was found. For front the text
  // replaces the character before the last nine, for back the one before the last eight. This fits
  // "front.jpg" and "back.jpg" exactly; in "photo_front" the last nine are "oto_front", so the h
  // is replaced. If no character stands before the last nine, the text simply goes in front. In
  // "frontback" the front rule first gives "_frontback", then the back rule replaces the f.
  const EditCase cases[] = {
      {"blank before front", "IMG_0001_front.jpg", " ", "IMG_0001 front.jpg"},
      {"before Back, letter case ignored", "IMG_0001-Back.JPG", "_", "IMG_0001_Back.JPG"},
      {"before FRONT", "IMG_0001_FRONT.JPG", " ", "IMG_0001 FRONT.JPG"},
      {"two characters for one", "IMG_0001_back.jpg", "--", "IMG_0001--back.jpg"},
      {"any character before front", "cardfront.jpg", "_", "car_front.jpg"},
      {"nine characters: nothing deleted, text in front", "front.jpg", "_", "_front.jpg"},
      {"short name: text in front", "a-front", "_", "_a-front"},
      {"back in a nine-character name", "xback.jpg", "_", "_back.jpg"},
      {"no extension: counted from the end", "photo_front", "_", "p_oto_front"},
      {"backs holds back", "xx_backs.jpg", "_", "xx__acks.jpg"},
      {"front too far from the end", "photo_front.jpeg", "_", "photo_front.jpeg"},
      {"both words", "frontback", "_", "__rontback"},
      {"empty field: step off", "IMG_0001_front.jpg", "", "IMG_0001_front.jpg"},
      {"empty name", "", "_", ""},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(InsertBeforeFrontBack(T(c.before), T(c.field)), T(c.after)) << c.what;
  }
}

TEST(SwapTrailingFrontBackTest, TrailingPairToMarker) {
  // A blank or hyphen followed by 1 or a becomes "-front", and by 2 or b "-back", at the very end
  // or before a dot and three characters. An underscore, a capital A or a second digit rules the
  // match out, and so does an extension of another length, as in "x a.jpeg" and "x a.gz". Nothing
  // need stand before the pair, but the pair needs both characters: "2.jpg" stays.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"photo 1.jpg", "photo-front.jpg"},
      {"photo-2.jpg", "photo-back.jpg"},
      {"photo a.JPG", "photo-front.JPG"},
      {"photo-b.png", "photo-back.png"},
      {"photo_1.jpg", "photo_1.jpg"},
      {"photo1.jpg", "photo1.jpg"},
      {"photo 12.jpg", "photo 12.jpg"},
      {"photo A.jpg", "photo A.jpg"},
      {"photo 3.jpg", "photo 3.jpg"},
      {"side a", "side-front"},
      {"side-b", "side-back"},
      {"x-1", "x-front"},
      {"-a.jpg", "-front.jpg"},
      {"2.jpg", "2.jpg"},
      {"x a.jpeg", "x a.jpeg"},
      {"x a.gz", "x a.gz"},
      {"photo-1-a.jpg", "photo-1-front.jpg"},
      {"x-a.y-1", "x-front.y-front.y-1"},  // test 3 matches on the end of E
      {"a", "a"},
      {"", ""},
      {" a.jpg", "-front.jpg"},
  };
  for (const auto& [before, after] : cases) {
    EXPECT_EQ(SwapTrailingFrontBack(T(before), true), T(after)) << '"' << before << '"';
    // With the switch off, the same names must come back untouched, also those that would match.
    EXPECT_EQ(SwapTrailingFrontBack(T(before), false), T(before));
  }
}

// The pipeline: every step sees what the earlier ones made.
TEST(RunPipelineTest, NothingSwitchedOnKeepsTheName) {
  SeriesContext series;
  series.entry_count = 1;
  // Default controls must mean that each step is off. The name offers capitals, an underscore and
  // a trailing " 1" for a step to change by mistake.
  const ControlValues fresh;
  EXPECT_EQ(RunPipeline(T("My File_a 1.JPG"), fresh, series), T("My File_a 1.JPG"));
  EXPECT_EQ(series.SeriesCounter, 0);
}

TEST(RunPipelineTest, TheTypicalRequest) {
  ControlValues controls;
  // Step 1 has to come before the case step: only a blank starts a word, so with the underscores
  // still in place the result would be "My_holiday_photo.jpg" before they were replaced.
  controls.CoNahradit = T("_");
  controls.CimNahradit = T(" ");
  controls.RadioGroup1 = 3;
  SeriesContext series;
  series.entry_count = 1;
  EXPECT_EQ(RunPipeline(T("my_holiday_photo.jpg"), controls, series), T("My Holiday Photo.jpg"));
}

TEST(RunPipelineTest, DeletionMeasuresTheReplacedName) {
  ControlValues controls;
  controls.CoNahradit = T("a");
  controls.CimNahradit = T("xyz");
  // Step 4 needs L - 4 to be more than 3. "ab.jpg" has 6 - 4 = 2, but "xyzb.jpg" has 8 - 4 = 4, so
  // "xyz" is taken off. Clearing the search text below switches step 1 off, although its
  // replacement is still set.
  controls.LabeledEdit1 = T("3");
  SeriesContext series;
  // ab.jpg alone is too short for 3, the replaced xyzb.jpg is not.
  EXPECT_EQ(RunPipeline(T("ab.jpg"), controls, series), T("b.jpg"));
  controls.CoNahradit.clear();
  EXPECT_EQ(RunPipeline(T("ab.jpg"), controls, series), T("ab.jpg"));
}

TEST(RunPipelineTest, StepsInTheirOrder) {
  // Each row pairs steps whose result would differ if they ran in another order or on the old
  // name. The controls are stored by value, so a block can push the same set for several names.
  struct Case {
    const char* name;
    ControlValues controls;
    const char* after;
  };
  std::vector<Case> cases;
  {
    ControlValues c;  // step 3 raises what step 2 put in, and the word
    c.CoPredFrontBack = T("x");
    c.RadioGroup1 = 2;
    cases.push_back({"IMG_0001_front.jpg", c, "IMG_0001XFRONT.JPG"});
  }
  {
    ControlValues c;  // step 1 makes the word that step 2 finds
    c.CoNahradit = T("F");
    c.CimNahradit = T("front");
    c.CoPredFrontBack = T("-");
    cases.push_back({"IMG_0001 F.jpg", c, "IMG_0001-front.jpg"});
  }
  {
    ControlValues c;  // step 7 sees the extension step 6 added
    c.LabeledEdit3 = T("jpg");
    c.LabeledEdit4 = T("jpg");
    c.LabeledEdit5 = T("png");
    cases.push_back({"scan1", c, "scan1.png"});
    // Four characters are too few for step 6 to add an extension, so step 7 finds "can" at the end
    // and leaves the name as it is.
    cases.push_back({"scan", c, "scan"});
  }
  {
    ControlValues c;  // step 6 sees the dot that step 1 made
    c.CoNahradit = T("_");
    c.CimNahradit = T(".");
    c.LabeledEdit3 = T("txt");
    cases.push_back({"photo_jpg", c, "photo.jpg"});
    cases.push_back({"photo-jpg", c, "photo-jpg.txt"});
  }
  {
    ControlValues c;  // step 10 after step 9 after step 8
    // The series makes "side 1.jpg", step 9 turns it into "side-front.jpg", and X goes in front.
    // An X put in before the series would be lost with the old name.
    c.ZapisRadu = T("side ");
    c.ZamenABFrontBack = true;
    c.LabeledEdit7 = T("X");
    cases.push_back({"first.jpg", c, "Xside-front.jpg"});
  }
  {
    ControlValues c;  // step 3 lowers, step 9 then sees a lower-case a
    c.RadioGroup1 = 1;
    c.ZamenABFrontBack = true;
    cases.push_back({"PHOTO A.JPG", c, "photo-front.jpg"});
  }
  {
    ControlValues c;  // step 4 deletes before step 10 inserts
    // Deleting first gives "photo.jpg" and then "p_hoto.jpg". The other way round, "0_1photo.jpg"
    // would lose its first two characters and end as "1photo.jpg".
    c.LabeledEdit1 = T("2");
    c.LabeledEdit7 = T("_");
    c.LabeledEdit8 = T("2");
    cases.push_back({"01photo.jpg", c, "p_hoto.jpg"});
  }
  for (Case& c : cases) {
    // Each row gets a new context, so its series starts at 1 whatever the rows before it did.
    SeriesContext series;
    series.entry_count = 1;
    EXPECT_EQ(RunPipeline(T(c.name), c.controls, series), T(c.after)) << c.name;
  }
}

TEST(RunPipelineTest, SeriesWithTrailingMarkers) {
  ControlValues controls;
  controls.ZapisRadu = T("side-");
  controls.ZamenABFrontBack = true;
  // One context serves all three calls, as the number must carry on from name to name. The first
  // two come out of step 8 as "side-1.jpg" and "side-2.jpg" and are turned into markers; the 3
  // matches no marker and stays.
  SeriesContext series;
  series.entry_count = 3;
  std::vector<Text> names;
  for (const char* old_name : {"first.jpg", "second.jpg", "third.jpg"})
    names.push_back(RunPipeline(T(old_name), controls, series));
  EXPECT_EQ(names, (std::vector<Text>{T("side-front.jpg"), T("side-back.jpg"), T("side-3.jpg")}));
}

TEST(RunPipelineTest, SeriesPassesOverTheApplicationTitle) {
  ControlValues controls;
  controls.ZapisRadu = T("track");
  SeriesContext series;
  // The title counts as an entry for the width but takes no number: four entries, three numbers.
  // "tramsel" differs in letter case and is numbered, without an extension since it has none to
  // keep.
  series.entry_count = 4;
  std::vector<Text> names;
  for (const char* old_name : {"a.jpg", "Tramsel", "tramsel", "zebra.jpg"})
    names.push_back(RunPipeline(T(old_name), controls, series));
  EXPECT_EQ(names,
            (std::vector<Text>{T("track1.jpg"), T("Tramsel"), T("track2"), T("track3.jpg")}));
  EXPECT_EQ(series.SeriesCounter, 3);
}

TEST(RunPipelineTest, EveryStepOnAtOnce) {
  ControlValues controls;
  controls.CoNahradit = T("_");
  controls.CimNahradit = T(" ");
  controls.CoPredFrontBack = T("~");
  controls.RadioGroup1 = 3;
  controls.LabeledEdit1 = T("1");
  // Taking off the x before ".jpg" is what lets step 9 work: it leaves " 2" at the end of the
  // stem, where "2x" would not match.
  controls.LabeledEdit2 = T("1");
  controls.LabeledEdit3 = T("txt");
  controls.LabeledEdit4 = T("jpg");
  controls.LabeledEdit5 = T("png");
  controls.ZamenABFrontBack = true;
  // ZapisRadu stays unset, since a series would replace the stem that the earlier steps made.
  // Steps 2 and 6 are switched on but find nothing to do: "front" lies too far from the end, and
  // the name has its dot fourth from the end.
  controls.LabeledEdit7 = T("#");
  controls.LabeledEdit8 = T("3");
  SeriesContext series;
  series.entry_count = 1;
  // 1 "xmy photo front 2x.jpg", 3 "Xmy Photo Front 2x.jpg",
  // 4 "my Photo Front 2x.jpg", 5 "my Photo Front 2.jpg", 7 ".png",
  // 9 "my Photo Front-back.png", 10 "#" before character 3.
  EXPECT_EQ(RunPipeline(T("xmy_photo_front_2x.jpg"), controls, series),
            T("my# Photo Front-back.png"));
}

// The bound is what the edits can take off at most, step 1 counted exactly;
// every new name is at least that long.
TEST(ShortestNewNameTest, NeverAboveTheNewName) {
  struct Case {
    const char* name;
    const char* old_name;
    const char* what;
    const char* with;
    const char* front;  // LabeledEdit1
    const char* back;   // LabeledEdit2
    const char* series;
    std::int64_t shortest;
  };
  // In the rows without a series, 8 comes off the length after step 1, then the two deletion
  // counts, and the result stops at 0. "a-a-a-a.jpg" grows from 11 to 19 with "xyz", so the bound
  // is 11, and with 3 and 2 deleted 6. A negative count must not raise the bound, and a series
  // drops it to 0.
  const Case cases[] = {
      {"nothing_on", "abcdefghij.txt", "", "", "", "", "", 6},
      {"replacement_counted", "a-a-a-a.jpg", "a", "xyz", "", "", "", 11},
      {"deletions_taken_off", "a-a-a-a.jpg", "a", "xyz", "3", "2", "", 6},
      {"negative_deletes_nothing", "a-a-a-a.jpg", "a", "xyz", "-9", "", "", 11},
      {"short_names_reach_zero", "ab", "", "", "", "", "", 0},
      {"series_makes_it_anew", "a-a-a-a.jpg", "a", "xyz", "", "", "s", 0},
  };
  for (const Case& c : cases) {
    ControlValues controls;
    controls.CoNahradit = T(c.what);
    controls.CimNahradit = T(c.with);
    controls.LabeledEdit1 = T(c.front);
    controls.LabeledEdit2 = T(c.back);
    controls.ZapisRadu = T(c.series);
    EXPECT_EQ(ShortestNewName(T(c.old_name), controls), c.shortest) << c.name;
    SeriesContext series;
    series.entry_count = 1;
    // The bound may be lower than the real length but not higher: the row with both deletions
    // gives a name of 14 characters against a bound of 6.
    EXPECT_LE(c.shortest, Length(RunPipeline(T(c.old_name), controls, series))) << c.name;
  }
}

TEST(ReplaceAllBeginningTest, StopsOnceLongEnough) {
  const Text with(300, U'x');
  // The limit cuts the replacement itself: 10 of its 300 characters are copied and the sweep ends
  // there. This keeps a huge replacement from being built once per occurrence.
  const Text beginning = ReplaceAllBeginning(T("ab-ab-ab"), T("ab"), with, 10);
  EXPECT_EQ(beginning, Text(10, U'x'));
  // A result that stays below the limit comes back whole, the same as ReplaceAll would give.
  EXPECT_EQ(ReplaceAllBeginning(T("ab-ab"), T("ab"), T("c"), 10), T("c-c"));
  // The limit is not a cap on the result. The text before the match is copied in full and up to 2
  // characters of the replacement follow, so 4 come back for a limit of 2.
  EXPECT_EQ(ReplaceAllBeginning(T("q-ab-ab"), T("ab"), with, 2), T("q-") + Text(2, U'x'));
}

// A name is known to be too long only when step 1's text alone is longer
// than the bound and the other steps cannot take enough off.
TEST(AlwaysLongerThanTest, OnlyWhenNoStepCanBringItBack) {
  struct Case {
    const char* name;
    const char* old_name;
    const char* what;
    std::size_t with_length;
    const char* series;
    bool longer;
  };
  // The bound is 10 in each row. A replacement of exactly 10 is not longer than it, so the answer
  // is false, although "ab-ab" would grow to 21 characters. A false answer therefore does not mean
  // that the name will fit.
  const Case cases[] = {
      {"long_replacement", "ab-ab", "ab", 20, "", true},
      {"replacement_not_longer_than_bound", "ab-ab", "ab", 10, "", false},
      {"nothing_to_replace", "ab-ab", "", 20, "", false},
      {"no_occurrence", "cd-cd", "ab", 20, "", false},
      {"series_makes_it_anew", "ab-ab", "ab", 20, "s", false},
  };
  for (const Case& c : cases) {
    ControlValues controls;
    controls.CoNahradit = T(c.what);
    controls.CimNahradit = Text(c.with_length, U'x');
    controls.ZapisRadu = T(c.series);
    Text shown;
    EXPECT_EQ(AlwaysLongerThan(T(c.old_name), controls, 10, shown), c.longer) << c.name;
    // `shown` is filled just when the answer is true, with one character more than the bound,
    // enough to show that the name is over it. Otherwise it stays empty.
    EXPECT_EQ(shown, c.longer ? Text(11, U'x') : Text()) << c.name;
  }
}

}  // namespace
}  // namespace tramsel
