/*
 * Exercises the text transforms at two levels. Tables of inputs and expected results drive the
 * plain string functions, then the command tests build a small Ale with makeAle, run commands on
 * chosen rows and read columns back with cellsOf. Steps inside one command test work on the cells
 * the step before left behind, so their order matters. A refused command must return ok false and
 * quiet true and leave the body as it was.
 */
#include "commands/transforms.h"

#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::cellsOf;
using testsupport::makeAle;
using testsupport::PrintTo;
using testsupport::Texts;

struct CaseCase {
    const char* name;
    std::string text;
    bool upper;
    std::string expected;
};

// Holds no state of its own; it ties the table to the TEST_P body, which runs once per row.
class ChangeCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(ChangeCaseTest, MapsEveryCharacterWithoutLanguageRules) {
    EXPECT_EQ(changeCase(GetParam().text, GetParam().upper), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeCaseTest,
    ::testing::Values(
        CaseCase{"sharp s grows to SS",
                 "stra\xc3\x9f"
                 "e",
                 true, "STRASSE"},
        CaseCase{"ligature grows to two letters", "\xef\xac\x81le", true, "FILE"},
        CaseCase{"ASCII", "Clip_a001.MOV", false, "clip_a001.mov"},
        CaseCase{"final sigma", "\xce\xa3\xce\x91\xce\xa3", false, "\xcf\x83\xce\xb1\xcf\x82"},
        CaseCase{"dotted capital I without Turkish rules", "\xc4\xb0", false, "i\xcc\x87"},
        CaseCase{"dotless i without Turkish rules", "i", true, "I"},
        CaseCase{"empty", "", true, ""},
        CaseCase{"ill-formed bytes pass through",
                 "a\xff"
                 "b",
                 true,
                 "A\xff"
                 "B"},
        CaseCase{"characters without case", "12:00 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", true,
                 "12:00 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"}));

struct ReplaceCase {
    const char* name;
    std::string text, find, replacement, expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesLeftToRightWithoutOverlaps) {
    const auto& c = GetParam();
    EXPECT_EQ(replaceAll(c.text, c.find, c.replacement), c.expected);
}

// A match is consumed before the search goes on: in "aaa" the first "aa" becomes "b" and one "a"
// is left, giving "ba". An empty search text is a case of its own: n characters get n + 1
// insertions, so "ab" gets three and an empty cell gets one. Counting bytes there would split the
// two-byte e-acute and leave broken UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(
        ReplaceCase{"every occurrence", "A001_A002", "A00", "B", "B1_B2"},
        ReplaceCase{"no overlaps", "aaa", "aa", "b", "ba"},
        ReplaceCase{"the inserted text is not searched again", "a-b", "-", "--", "a--b"},
        ReplaceCase{"empty replacement deletes", "a_b_c", "_", "", "abc"},
        ReplaceCase{"empty search inserts around every character", "ab", "", "-", "-a-b-"},
        ReplaceCase{"empty search counts characters, not bytes",
                    "\xc3\xa9"
                    "a",
                    "", "|", "|\xc3\xa9|a|"},
        ReplaceCase{"empty search in an empty cell", "", "", "-", "-"},
        ReplaceCase{"not found", "abc", "x", "y", "abc"}));

struct PathCase {
    const char* name;
    std::string text;
    // Passed as an argument rather than taken from the platform, so both sets of separator rules
    // run on every system.
    bool windows;
    std::string withoutPath, withoutExtension;
};

class RemovePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RemovePathTest, KeepsTheLastComponent) {
    const auto& c = GetParam();
    EXPECT_EQ(removePath(c.text, false, c.windows), c.withoutPath);
    EXPECT_EQ(removePath(c.text, true, c.windows), c.withoutExtension);
}

// The folder part goes first, so the dot in "dir.v2/clip" never counts as an extension. In what
// remains, the last dot starts an extension only if something other than a dot stands before it:
// ".cshrc" and "..." stay whole, while "take." loses its dot. With the Windows rules a single
// letter and a colon also count as a path, hence "c:clip.mov" gives "clip.mov" but "ab:clip.mov"
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovePathTest,
    ::testing::Values(
        PathCase{"a path", "/media/day01/A001C003.mov", false, "A001C003.mov", "A001C003"},
        PathCase{"no separator", "A001C003.mov", false, "A001C003.mov", "A001C003"},
        PathCase{"ends in a separator", "/media/day01/", false, "", ""},
        PathCase{"dots only before the last dot: no extension", "/home/u/.cshrc", false, ".cshrc",
                 ".cshrc"},
        PathCase{"two leading dots", "..hidden", false, "..hidden", "..hidden"},
        PathCase{"only dots", "...", false, "...", "..."},
        PathCase{"a trailing dot goes", "take.", false, "take.", "take"},
        PathCase{"the last dot starts the extension", "clip.v2.mov", false, "clip.v2.mov",
                 "clip.v2"},
        PathCase{"a dot in a folder name does not count", "dir.v2/clip", false, "clip", "clip"},
        PathCase{"backslashes elsewhere are no separators", "C:\\media\\clip.mov", false,
                 "C:\\media\\clip.mov", "C:\\media\\clip"},
        PathCase{"backslashes on Windows", "C:\\media\\clip.mov", true, "clip.mov", "clip"},
        PathCase{"mixed separators on Windows", "D:/media\\A/clip.wav", true, "clip.wav", "clip"},
        PathCase{"a drive without a separator on Windows", "c:clip.mov", true, "clip.mov", "clip"},
        PathCase{"a colon later is no drive", "ab:clip.mov", true, "ab:clip.mov", "ab:clip"},
        PathCase{"empty", "", false, "", ""}));

struct RangeCase {
    const char* name;
    // Both ends are text, because empty, padded and unreadable entries each have a defined
    // meaning; firstchar is the start expected to be written back.
    std::string first, last, text, expected, firstchar;
};

class CharRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CharRangeTest, KeepsTheCharactersFromFirstToLast) {
    const auto& c = GetParam();
    // One parsed range feeds both checks, so the text written back must agree with the start
    // really used: "-4" keeps from the first character and reads back as "1".
    const CharRange range = readCharRange(c.first, c.last);
    EXPECT_EQ(keepChars(c.text, range), c.expected);
    EXPECT_EQ(firstcharText(range), c.firstchar);
}

// Positions count from 1 and include both ends. An empty last and a last of 0 differ: the first
// keeps to the end, the second keeps nothing. A last of -1 on "ABC" drops one character and leaves
// "AB". A first too large for a signed 64-bit number is held at its maximum, which lies past the
// end of the cell and so yields an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharRangeTest,
    ::testing::Values(
        RangeCase{"3 to 5", "3", "5", "ABCDEFG", "CDE", "3"},
        RangeCase{"the defaults keep 20", "1", "20", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                  "ABCDEFGHIJKLMNOPQRST", "1"},
        RangeCase{"a last of 0 empties", "1", "0", "ABC", "", "1"},
        RangeCase{"an empty last keeps to the end", "3", "", "ABCDEFG", "CDEFG", "3"},
        RangeCase{"both empty keep the whole cell", "", "", "ABC", "ABC", "1"},
        RangeCase{"a first of 0 starts at the first", "0", "2", "ABC", "AB", "1"},
        RangeCase{"a negative first starts at the first", "-4", "2", "ABC", "AB", "1"},
        RangeCase{"an unreadable first starts at the first", "x", "2", "ABC", "AB", "1"},
        RangeCase{"blanks around a number", " 2 ", " 3", "ABC", "BC", "2"},
        RangeCase{"an end before the start empties", "5", "3", "ABCDEFG", "", "5"},
        RangeCase{"past the end is clipped", "2", "100", "ABC", "BC", "2"},
        RangeCase{"a start past the end empties", "9", "", "ABC", "", "9"},
        RangeCase{"a negative last counts from the end", "1", "-1", "ABC", "AB", "1"},
        RangeCase{"code points, not bytes", "2", "4",
                  "\xc3\xb1"
                  "and\xc3\xba",
                  "and", "2"},
        RangeCase{"a character beyond the BMP counts once", "2", "2",
                  "a\xf0\x9f\x8e\xac"
                  "b",
                  "\xf0\x9f\x8e\xac", "2"},
        RangeCase{"huge numbers", "99999999999999999999", "", "ABC", "", "9223372036854775807"}));

TEST(TrackText, NamesTheCheckedTracksInOrder) {
    // Index 0 is V and index n is A followed by n, so 25 entries cover V and A1 to A24.
    std::vector<bool> all(25, true);
    std::string everything = "V";
    for (int n = 1; n <= 24; ++n)
        everything += "A" + std::to_string(n);
    EXPECT_EQ(trackText(all), everything);
    std::vector<bool> some(25, false);
    some[0] = some[1] = some[2] = true;
    EXPECT_EQ(trackText(some), "VA1A2");
    EXPECT_EQ(trackText(std::vector<bool>(25, false)), "");
    std::vector<bool> last(25, false);
    last[24] = true;
    EXPECT_EQ(trackText(last), "A24");
    // A list shorter than 25 entries is accepted too.
    EXPECT_EQ(trackText({false, true}), "A1");
}

TEST(DigitsOnly, DropsAllButTheDigits) {
    EXPECT_EQ(digitsOnly("1a2"), "12");
    // Sign, blank and decimal point all go, so the result is the run of digits and not the
    // number's value.
    EXPECT_EQ(digitsOnly("-3 .5\xd9\xa3"), "35"); // an Arabic-Indic three is no ASCII digit
    EXPECT_EQ(digitsOnly(""), "");
}

// Two columns share the header "Name", at indexes 0 and 2, so a test can tell whether a command
// stops at the first. Only the middle row has a Tracks entry, and the last Path has neither folder
// nor extension.
Ale clips() {
    return makeAle({"Name", "Path", "Name", "Tracks"}, {{"a001", "/x/a.mov", "first", ""},
                                                        {"b002", "/x/b.wav", "second", "V"},
                                                        {"c003", "c", "third", ""}});
}

TEST(ColumnCommands, ChangeOnlyTheTargetRowsOfTheFirstColumnOfThatName) {
    Ale ale = clips();
    // Rows are given out of order and without row 1, which must keep its lower case.
    CommandResult r = setCase(ale, "Name", {2, 0}, true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.changed, 2u);
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"A001", "b002", "C003"}));
    EXPECT_EQ(cellsOf(ale, 2), (Texts{"first", "second", "third"}));

    EXPECT_TRUE(setText(ale, "Name", {1}, "").ok);
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"A001", "", "C003"}));
    // Works on the cells left above: "A001" becomes "A-1", and the cell just emptied stays empty
    // because the search text is not.
    EXPECT_TRUE(replaceText(ale, "Name", {0, 1, 2}, "00", "-").ok);
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"A-1", "", "C-3"}));
    EXPECT_TRUE(removePaths(ale, "Path", {0, 1, 2}, true).ok);
    EXPECT_EQ(cellsOf(ale, 1), (Texts{"a", "b", "c"}));
}

TEST(ColumnCommands, ANameNoColumnHasIsRefusedQuietlyAndChangesNothing) {
    const Ale before = clips();
    Ale ale = before;
    // The braced list runs all four commands on the same Ale before the first check, so the body
    // comparison after the loop covers them together. "name" differs from the header "Name" only
    // in case and must not match.
    for (const CommandResult& r :
         {setText(ale, "name", {0}, "x"), setCase(ale, "none", {0}, true),
          replaceText(ale, "Missing", {0}, "a", "b"), removePaths(ale, "Missing", {0}, false)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.quiet);
        EXPECT_NE(r.message.find('"'), std::string::npos) << r.message;
    }
    EXPECT_EQ(ale.body, before.body);
}

TEST(ColumnCommands, NoneChoosesNoColumnAlsoWhenTheLogHasOneOfThatName) {
    // The second column really is called "none", and the rows hold text that the commands would
    // alter, so a command that wrongly ran would show up in the body comparison.
    const Ale before =
        makeAle({"Name", "none"}, {{"a001", "/x/a.mov"}, {"b002", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}});
    Ale ale = before;
    // Kept in its own variable because the list below holds plain CommandResult copies, which drop
    // firstchar.
    const CharRangeResult chars = keepCharRange(ale, "none", {0, 1}, "2", "3");
    for (const CommandResult& r :
         {setText(ale, "none", {0, 1}, "x"), setCase(ale, "none", {0, 1}, false),
          replaceText(ale, "none", {0, 1}, "a", "b"), removePaths(ale, "none", {0, 1}, true),
          static_cast<const CommandResult&>(chars)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.quiet);
        EXPECT_EQ(r.message, "No column was chosen (\"none\" stands for no column).");
    }
    EXPECT_EQ(chars.firstchar, "2");
    EXPECT_EQ(ale.body, before.body);
}

TEST(ColumnCommands, CharacterRangeRewritesFirstcharOnlyWhenItRuns) {
    Ale ale = clips();
    // Start "0" with an empty end keeps the cells whole, yet the command runs, so the start comes
    // back as "1".
    CharRangeResult r = keepCharRange(ale, "Name", {0, 1}, "0", "");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.firstchar, "1");
    r = keepCharRange(ale, "Name", {0, 1}, "2", "3");
    EXPECT_EQ(r.firstchar, "2");
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"00", "00", "c003"}));
    // Same "0" as in the first call, but the command is refused, so the entry comes back exactly
    // as given.
    r = keepCharRange(ale, "Missing", {0}, "0", "");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.quiet);
    EXPECT_EQ(r.firstchar, "0");
}

TEST(ColumnCommands, TracksGoIntoTheTracksColumn) {
    Ale ale = clips();
    std::vector<bool> tracks(25, false);
    tracks[0] = tracks[2] = true;
    EXPECT_TRUE(writeTracks(ale, {0, 2}, tracks).ok);
    EXPECT_EQ(cellsOf(ale, 3), (Texts{"VA2", "V", "VA2"}));
    // With no track checked the command still succeeds and clears the "V" in row 1.
    EXPECT_TRUE(writeTracks(ale, {1}, std::vector<bool>(25, false)).ok);
    EXPECT_EQ(cellsOf(ale, 3), (Texts{"VA2", "", "VA2"}));

    // Lower-case "tracks" is not accepted as the Tracks column, and no column is added in its
    // place.
    Ale without = makeAle({"Name", "tracks"}, {{"a", ""}});
    const Ale before = without;
    const CommandResult r = writeTracks(without, {0}, tracks);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.quiet);
    EXPECT_EQ(r.message, "No Tracks header found!");
    EXPECT_EQ(without.body, before.body);
}

} // namespace
} // namespace rowmend
