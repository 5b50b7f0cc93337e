/*
 * Checks the joining of up to six source columns, each followed by a text, into one target column.
 * A request is run against a small log made afresh for each case, and the cells are compared
 * afterwards. Requests that cannot be met must be refused with the log untouched. The preview of a
 * single row and the reading of a request from the panel's saved lists are checked on their own.
 */
#include "commands/concat.h"

#include "commands/selection.h"
#include "tests/commands/makeale.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::cellsOf;
using testsupport::makeAle;
using testsupport::rowsOf;
using testsupport::Texts;

// Only the second row has a comment, "x", so a test can see whether a row outside the selection
// was overwritten.
Ale clips() {
    return makeAle(
        {"Name", "Tape", "Scene", "Comments"},
        {{"Clip", "A001", "12", ""}, {"Clip2", "A002", "13", "x"}, {"Clip3", "A003", "14", ""}});
}

// Pairs fill the slots from source 1 onwards and the rest keep their defaults, which add nothing
// to the result. The slots are not extended, so there must not be more pairs than slots; the
// longest request here has six.
ConcatRequest request(std::vector<std::pair<std::string, std::string>> sources,
                      std::string target) {
    ConcatRequest r;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        r.sources[k] = sources[k].first;
        r.texts[k] = sources[k].second;
    }
    r.target = std::move(target);
    return r;
}

// Each source gives its cell and then its text, and "none" gives only the text. In the last case
// row 0 is built as A001, /, 12, /, Clip, a dot and 12. When the target is also a source, its old
// cell must be read before the new one replaces it.
TEST(Concatenate, BuildsEachTargetCellFromTheSourcesAndTexts) {
    struct Case {
        const char* name;
        ConcatRequest request;
        std::size_t column;
        Texts cells;
    };
    const Case cases[] = {
        {"the target is a source: its old text counts",
         request({{"Name", "_"}, {"Tape", ""}}, "Name"),
         0,
         {"Clip_A001", "Clip2_A002", "Clip3_A003"}},
        {"texts of none sources still count",
         request({{"Name", "-a"}, {"none", "-b"}}, "Comments"),
         3,
         {"Clip-a-b", "Clip2-a-b", "Clip3-a-b"}},
        {"source 1 alone copies a column",
         request({{"Tape", ""}}, "Comments"),
         3,
         {"A001", "A002", "A003"}},
        {"every source and text in order",
         request({{"Tape", "/"},
                  {"Scene", "/"},
                  {"none", ""},
                  {"Name", ""},
                  {"none", "."},
                  {"Scene", ""}},
                 "Comments"),
         3,
         {"A001/12/Clip.12", "A002/13/Clip2.13", "A003/14/Clip3.14"}},
    };
    for (const Case& c : cases) {
        Ale ale = clips();
        const CommandResult r = concatenate(ale, c.request, allRows(ale.rowCount()));
        EXPECT_TRUE(r.ok) << c.name << ": " << r.message;
        EXPECT_EQ(cellsOf(ale, c.column), c.cells) << c.name;
        EXPECT_EQ(cellsOf(ale, 1), (Texts{"A001", "A002", "A003"})) << c.name;
    }
}

// Selected cells are pairs of row and column. Cells selected in the first source's column limit
// the command to their rows, so row 1 keeps its "x". A selection elsewhere does not limit it.
TEST(Concatenate, ChangesOnlyTheTargetRowsInTheFirstSourcesColumn) {
    Ale ale = clips();
    const ConcatRequest r = request({{"Name", "_"}, {"Tape", ""}}, "Comments");
    // Two cells selected in Name (source 1): those two rows.
    concatenate(ale, r, targetRows({{2, 0}, {0, 0}}, ale.columnIndex(r.sources[0]), 3));
    EXPECT_EQ(cellsOf(ale, 3), (Texts{"Clip_A001", "x", "Clip3_A003"}));
    // Only the target column selected: every row.
    Ale all = clips();
    concatenate(all, r, targetRows({{1, 3}}, all.columnIndex(r.sources[0]), 3));
    EXPECT_EQ(cellsOf(all, 3), (Texts{"Clip_A001", "Clip2_A002", "Clip3_A003"}));
}

// The missing "Take" is the third source, after two that exist, so all names have to be looked up
// before the first cell is written. Unlike the quiet refusals, these have a message for the user.
TEST(Concatenate, RefusesBeforeWritingAnything) {
    struct Case {
        const char* name;
        ConcatRequest request;
        std::string message;
    };
    const Case cases[] = {
        {"no target", request({{"Name", ""}}, "none"), "Pick a target column first!"},
        {"no first source", request({{"none", "x"}, {"Tape", ""}}, "Name"),
         "Pick a column as source 1 first!"},
        {"a missing target", request({{"Name", ""}}, "Reel"),
         "The log has no column named \"Reel\"."},
        {"a missing later source", request({{"Name", ""}, {"Tape", ""}, {"Take", ""}}, "Name"),
         "The log has no column named \"Take\"."},
        {"names match exactly", request({{"name", ""}}, "Name"),
         "The log has no column named \"name\"."},
    };
    for (const Case& c : cases) {
        Ale ale = clips();
        const CommandResult r = concatenate(ale, c.request, allRows(3));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.quiet) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(rowsOf(ale), rowsOf(clips())) << c.name;
    }
    EXPECT_FALSE(checkConcatTarget(request({{"Name", ""}}, "none")).ok);
    // This check only asks whether a target was picked. That the log has no "Reel" is found later,
    // by concatenate.
    EXPECT_TRUE(checkConcatTarget(request({{"Name", ""}}, "Reel")).ok);
}

TEST(ConcatText, IsWhatARowWouldGet) {
    const Ale ale = clips();
    const ConcatRequest r = request({{"Tape", "_"}, {"Scene", ""}}, "Name");
    EXPECT_EQ(concatText(ale, r, 0), "A001_12");
    // The rows are 0 to 2, so row 3 does not exist, and a source column needs a row to read from.
    EXPECT_EQ(concatText(ale, r, 3), std::nullopt);
    EXPECT_EQ(concatText(ale, request({{"Take", ""}}, "Name"), 0), std::nullopt);
    // Every source "none": the texts alone, which need no row.
    const ConcatRequest textsOnly = request({{"none", "X"}, {"none", "Y"}}, "Name");
    EXPECT_EQ(concatText(ale, textsOnly, 3), "XY");
    EXPECT_EQ(concatText(makeAle({"Name"}, {}), textsOnly, 0), "XY");
    // A column named "none" is no source.
    const Ale named = makeAle({"Name", "none"}, {{"Clip", "n"}});
    EXPECT_EQ(concatText(named, request({{"none", "-"}, {"Name", ""}}, "Name"), 0), "-Clip");
}

// Entries 0 to 5 of the header list are the sources and entry 9 is the target; "Comments" at entry
// 6 must not be taken for it.
TEST(ConcatRequest, ComesFromThePanelsPreferences) {
    const Texts headerlist{"Tape", "Scene",    "none", "none", "none",
                           "none", "Comments", "none", "none", "Name"};
    const Texts seperatorlist{"_", "", "", "", "", "-", "OK", "", ""};
    const ConcatRequest r = ConcatRequest::fromPanel(headerlist, seperatorlist);
    EXPECT_EQ(r.sources[0], "Tape");
    EXPECT_EQ(r.sources[5], "none");
    EXPECT_EQ(r.texts[0], "_");
    EXPECT_EQ(r.texts[5], "-");
    EXPECT_EQ(r.target, "Name");
    // A fresh record before the lists are filled: short lists give empty texts.
    const ConcatRequest empty = ConcatRequest::fromPanel({}, {});
    EXPECT_EQ(empty.sources[0], "");
    EXPECT_EQ(empty.target, "");
}

} // namespace
} // namespace rowmend
