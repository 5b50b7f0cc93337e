/*
 * Checks how a selection of table cells becomes tab-separated clipboard text and how such text is
 * written back into a table. The first tests compare copied or written blocks with exact strings,
 * and a parameterized suite feeds text to the reader and compares the resulting records. A round
 * trip then joins both directions by pasting a copied row over another one. The last tests paste
 * into a five by five grid and look at the start cell, the cells left alone and the counts in the
 * result. Selections name the row first, while cell() takes the column first.
 */
#include "commands/clipboardblock.h"

#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::makeAle;
using testsupport::PrintTo;
using testsupport::rowsOf;
using testsupport::Texts;
using Records = std::vector<Texts>;

TEST(CopyBlock, WritesTheClipboardFormatByteForByte) {
    struct Case {
        const char* name;
        Texts cells; // one row
        std::string block;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: a "b"
    // directly behind \xa8 would become part of the escape.
    const Case cases[] = {
        {"a tab inside a cell quotes it; an empty cell stays empty",
         {"a", "b\tc", ""},
         "a\t\"b\tc\"\t\r\n"},
        {"one empty cell is two quotes", {""}, "\"\"\r\n"},
        {"inner quotes are doubled", {"4\""}, "\"4\"\"\"\r\n"},
        {"line breaks are quoted", {"a\r\nb", "c\nd"}, "\"a\r\nb\"\t\"c\nd\"\r\n"},
        {"other line ends are quoted too",
         {"a\xe2\x80\xa8"
          "b",
          "c\x0c"},
         "\"a\xe2\x80\xa8"
         "b\"\t\"c\x0c\"\r\n"},
        {"nothing else is quoted", {"x y", "'z'", "\xc3\xa9"}, "x y\t'z'\t\xc3\xa9\r\n"},
    };
    for (const Case& c : cases) {
        Texts names;
        // Selecting the whole row makes the bounding box equal to the row, so no field is blank
        // merely for being unselected.
        Selection all;
        for (std::size_t m = 0; m < c.cells.size(); ++m) {
            names.push_back("C" + std::to_string(m));
            all.push_back({0, m});
        }
        EXPECT_EQ(copyBlock(makeAle(names, {c.cells}), all), c.block) << c.name;
    }
}

TEST(CopyBlock, SpansTheBoundingBoxWithEmptyFieldsForUnselectedCells) {
    const Ale ale =
        makeAle({"A", "B", "C", "D"},
                {{"a0", "b0", "c0", "d0"}, {"a1", "b1", "c1", "d1"}, {"a2", "b2", "c2", "d2"}});
    // The corners (2,2) and (0,1) span rows 0 to 2 and columns 1 to 2. Row 1 holds no selected
    // cell but still yields a line with its tab, which keeps c2 two lines below b0.
    EXPECT_EQ(copyBlock(ale, {{2, 2}, {0, 1}}), "b0\t\r\n\t\r\n\tc2\r\n");
    EXPECT_EQ(copyBlock(ale, {{1, 3}}), "d1\r\n");
    EXPECT_EQ(copyBlock(ale, {}), "");
}

TEST(WriteClipboardBlock, WritesRecords) {
    // Only a record made of a single empty field needs the quotes; with two empty fields the tab
    // already shows that the record is there.
    EXPECT_EQ(writeClipboardBlock({{"x", "y"}, {""}, {"", ""}}), "x\ty\r\n\"\"\r\n\t\r\n");
    EXPECT_EQ(writeClipboardBlock({}), "");
}

struct ReadCase {
    const char* name;
    std::string text;
    // Records may differ in length, as "x\ty\r\nz" gives two fields and then one.
    Records records;
};

class ReadClipboardBlockTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadClipboardBlockTest, SplitsAndUnquotes) {
    EXPECT_EQ(readClipboardBlock(GetParam().text), GetParam().records);
}

// An opening quote counts only if its closing quote is followed by a tab, a line end or the end of
// the text. Otherwise the field is taken literally, quotes included, and line ends split again:
// "abc\ndef with a leading quote becomes two records.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadClipboardBlockTest,
    ::testing::Values(
        ReadCase{"records and fields", "x\ty\r\nz", {{"x", "y"}, {"z"}}},
        ReadCase{"a line end at the very end adds nothing", "x\n", {{"x"}}},
        ReadCase{"empty text", "", {}},
        ReadCase{"a lone line end is one empty record", "\r\n", {{""}}},
        ReadCase{"an empty line between", "a\n\nb", {{"a"}, {""}, {"b"}}},
        ReadCase{"every line end",
                 "a\rb\x0b"
                 "c\x0c"
                 "d\x1c"
                 "e\x1d"
                 "f\x1e"
                 "g\xc2\x85"
                 "h\xe2\x80\xa8"
                 "i\xe2\x80\xa9"
                 "j",
                 {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}, {"h"}, {"i"}, {"j"}}},
        ReadCase{"a trailing tab is an empty field", "a\t", {{"a", ""}}},
        ReadCase{"a quoted tab", "\"b\tc\"\td", {{"b\tc", "d"}}},
        ReadCase{"doubled quotes", "\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        ReadCase{"a quoted line break stays in the field",
                 "\"a\r\nb\"\tc\r\nd",
                 {{"a\r\nb", "c"}, {"d"}}},
        ReadCase{"two quotes are the empty field", "\"\"\r\n", {{""}}},
        ReadCase{"text after the closing quote: taken as it stands",
                 "\"4\" inches\tx",
                 {{"\"4\" inches", "x"}}},
        ReadCase{"no closing quote: taken as it stands", "\"abc\ndef", {{"\"abc"}, {"def"}}},
        ReadCase{"a quote inside a field is a character", "a\"b\t\"", {{"a\"b", "\""}}},
        ReadCase{"quoted, then a broken one", "\"a\"\t\"b\"c", {{"a", "\"b\"c"}}}));

TEST(ClipboardBlock, CopyThenPasteGivesBackTheSameCells) {
    const Texts cells{"tab\there",
                      "say \"hi\"",
                      "two\r\nlines",
                      "\"",
                      "",
                      "line\nfeed",
                      "\"quoted\"",
                      "form\x0c"
                      "feed",
                      "\xe2\x80\xa8"};
    Texts names;
    Selection row;
    for (std::size_t m = 0; m < cells.size(); ++m) {
        names.push_back("C" + std::to_string(m));
        row.push_back({0, m});
    }
    // The target row is filled with "old" so that a skipped cell shows up, even where the copied
    // cell is empty.
    Ale ale = makeAle(names, {cells, Texts(cells.size(), "old")});
    const std::string block = copyBlock(ale, row);
    const CommandResult r = pasteBlock(ale, {{1, 0}}, block);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.leftOut, 0u);
    EXPECT_EQ(rowsOf(ale)[1], cells);

    // A single empty cell too.
    Ale one = makeAle({"A"}, {{""}, {"x"}});
    // The copied block is a pair of quotes and a line end, which reads back as one empty field and
    // so overwrites "x".
    pasteBlock(one, {{1, 0}}, copyBlock(one, {{0, 0}}));
    EXPECT_EQ(rowsOf(one), (Records{{""}, {""}}));
}

// Each cell's text is its row digit followed by its column digit, so "34" is row 3, column 4,
// reached as cell(4, 3).
Ale grid() {
    Records rows;
    for (int r = 0; r < 5; ++r) {
        Texts row;
        for (int c = 0; c < 5; ++c)
            row.push_back(std::to_string(r) + std::to_string(c));
        rows.push_back(row);
    }
    return makeAle({"A", "B", "C", "D", "E"}, rows);
}

TEST(PasteBlock, StartsAtTheTopLeftOfTheSelection) {
    Ale ale = grid();
    // One selected cell is enough for a larger block: the selection gives the start, not the
    // extent. The second record has one field, so the cell beside "z" keeps its "34".
    EXPECT_EQ(pasteBlock(ale, {{2, 3}}, "x\ty\r\nz").changed, 3u);
    EXPECT_EQ(ale.cell(3, 2), "x");
    EXPECT_EQ(ale.cell(4, 2), "y");
    EXPECT_EQ(ale.cell(3, 3), "z");
    EXPECT_EQ(ale.cell(4, 3), "34");

    Ale scattered = grid();
    // The start combines the smallest row, 2, with the smallest column, 1, although that cell is
    // not itself selected.
    pasteBlock(scattered, {{4, 1}, {2, 4}}, "p");
    EXPECT_EQ(scattered.cell(1, 2), "p");
}

TEST(PasteBlock, AnEmptyLineEmptiesTheStartColumnsCell) {
    Ale ale = grid();
    // The blank line is a record with one empty field, so it clears "11" and leaves "12" alone.
    pasteBlock(ale, {{0, 1}}, "a\tb\n\nc\td\n");
    EXPECT_EQ(rowsOf(ale)[0], (Texts{"00", "a", "b", "03", "04"}));
    EXPECT_EQ(rowsOf(ale)[1], (Texts{"10", "", "12", "13", "14"}));
    EXPECT_EQ(rowsOf(ale)[2], (Texts{"20", "c", "d", "23", "24"}));
}

TEST(PasteBlock, NeverGrowsTheDocumentAndCountsWhatIsLeftOut) {
    Ale ale = grid();
    // Three records of three fields from row 3, column 3: 2 x 2 fit.
    const CommandResult r = pasteBlock(ale, {{3, 3}, {4, 4}}, "a\tb\tc\nd\te\tf\ng\th\ti\n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.changed, 4u);
    // Of nine fields, c and f fall past the last column and g, h and i past the last row. Leaving
    // them out still counts as success.
    EXPECT_EQ(r.leftOut, 5u);
    EXPECT_EQ(r.message, "5 pasted cells lie beyond the last row or column and were left out.");
    EXPECT_EQ(ale.rowCount(), 5u);
    EXPECT_EQ(ale.columnCount(), 5u);
    EXPECT_EQ(rowsOf(ale)[3], (Texts{"30", "31", "32", "a", "b"}));
    EXPECT_EQ(rowsOf(ale)[4], (Texts{"40", "41", "42", "d", "e"}));

    // Starting in the last cell, x fits and y does not, which exercises the singular wording of
    // the message.
    const CommandResult one = pasteBlock(ale, {{4, 4}}, "x\ty");
    EXPECT_EQ(one.leftOut, 1u);
    EXPECT_EQ(one.message, "1 pasted cell lies beyond the last row or column and was left out.");
}

TEST(PasteBlock, NothingSelectedChangesNothing) {
    Ale ale = grid();
    // An empty selection offers no start cell, yet the result is a success with nothing changed,
    // not an error.
    const CommandResult r = pasteBlock(ale, {}, "x");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.changed, 0u);
    EXPECT_EQ(ale.cell(0, 0), "00");
}

} // namespace
} // namespace rowmend
