#include "document/ale.h"
#include "document/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rowmend {
namespace {

using Names = std::vector<std::string>;

struct InitCase {
    Names names;
    Names keys;
};

class InitContent : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitContent, DropsOnlyTrailingEmptyNames) {
    Ale a;
    a.initcontent(GetParam().names);
    EXPECT_EQ(a.keys, GetParam().keys);
    EXPECT_EQ(a.body.size(), a.keys.size());
    EXPECT_EQ(a.rowCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, InitContent,
                         ::testing::Values(InitCase{{"Name", "Start", "", ""}, {"Name", "Start"}},
                                           InitCase{{"Name", "", "End"}, {"Name", "", "End"}},
                                           InitCase{{"", ""}, {}}, InitCase{{}, {}},
                                           InitCase{{"A", "A"}, {"A", "A"}}));

TEST(SetContent, AddsRowsAndKeepsColumnsEqual) {
    Ale a;
    a.initcontent({"Name", "Name", "End"});
    EXPECT_TRUE(a.setcontent({"a", "b", "c", "extra"}));
    EXPECT_FALSE(a.setcontent({"x", "y"}));
    EXPECT_TRUE(a.setcontent({"d", "e", "f"}));
    ASSERT_EQ(a.rowCount(), 2u);
    EXPECT_EQ(a.body[0], (Names{"a", "d"}));
    EXPECT_EQ(a.body[1], (Names{"b", "e"}));
    EXPECT_EQ(a.body[2], (Names{"c", "f"}));
    // A name lookup finds the first of two columns of that name.
    EXPECT_EQ(a.columnIndex("Name"), 0);
    EXPECT_EQ(*a.column("Name"), (Names{"a", "d"}));
    EXPECT_EQ(a.columnIndex("Missing"), -1);
    EXPECT_EQ(a.column("Missing"), nullptr);
}

Ale sample() {
    Ale a;
    a.initcontent({"Name", "Start", "Name"});
    a.setcontent({"a", "1", "x"});
    a.setcontent({"b", "2", "y"});
    a.setcontent({"c", "3", "z"});
    return a;
}

TEST(AleEditing, ColumnsComeAndGoWithEveryRow) {
    Ale a = sample();
    a.insertColumn(1, "Tape");
    a.appendColumn("Notes", Column{"n1", "n2", "n3"});
    EXPECT_EQ(a.keys, (Names{"Name", "Tape", "Start", "Name", "Notes"}));
    EXPECT_EQ(a.body[1], (Names{"", "", ""}));
    EXPECT_EQ(a.body[4], (Names{"n1", "n2", "n3"}));
    a.removeColumn(0);
    EXPECT_EQ(a.columnIndex("Name"), 2);
    EXPECT_EQ(a.cells(2), (Names{"x", "y", "z"}));
    a.renameColumn(2, "Clip");
    EXPECT_EQ(a.columnIndex("Name"), -1);
    a.setColumn(0, Column{"T1", "T2", "T3"});
    EXPECT_EQ(a.cell(0, 2), "T3");
    for (const Column& column : a.body)
        EXPECT_EQ(column.size(), a.rowCount());
}

TEST(AleEditing, RowsAreRemovedAndReorderedInEveryColumn) {
    Ale a = sample();
    a.reorderRows({2, 0, 1});
    EXPECT_EQ(a.body[0], (Names{"c", "a", "b"}));
    EXPECT_EQ(a.body[2], (Names{"z", "x", "y"}));
    // Any order, repeats and rows past the end are all taken as meant.
    a.removeRows({2, 0, 2, 7});
    EXPECT_EQ(a.body[0], (Names{"a"}));
    EXPECT_EQ(a.body[1], (Names{"1"}));
    EXPECT_EQ(a.rowCount(), 1u);
}

TEST(ColumnStore, CellsSurviveEveryKindOfWrite) {
    // A reference column of std::string follows every step; the compact
    // column must read the same after each.
    Column column;
    Names expected;
    auto check = [&](const char* step) {
        ASSERT_EQ(column.size(), expected.size()) << step;
        for (std::size_t r = 0; r < expected.size(); ++r)
            ASSERT_EQ(column[r], expected[r]) << step << " row " << r;
    };
    for (int i = 0; i < 200; ++i) {
        expected.push_back(std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26));
        column.push_back(expected.back());
    }
    check("push_back");
    for (int round = 0; round < 20; ++round) {
        for (std::size_t r = 0; r < expected.size(); r += 3) {
            // Longer and shorter texts, the empty text, and text taken from
            // another cell of the same column.
            std::string text = round % 4 == 0   ? std::string()
                               : round % 4 == 1 ? expected[r] + "\xc3\xa9" + expected[r]
                               : round % 4 == 2 ? expected[(r + 7) % expected.size()]
                                                : expected[r].substr(0, expected[r].size() / 2);
            if (round % 4 == 2)
                column.set(r, column[(r + 7) % expected.size()]);
            else
                column.set(r, text);
            expected[r] = text;
        }
        check("set");
    }
    // A cell's own text written back a part of itself.
    column.set(5, column[5].substr(1));
    expected[5] = expected[5].substr(1);
    check("self");
    // Compaction keeps the garbage below the live text.
    EXPECT_LT(column.memoryBytes(), 64u * 1024u);
    std::vector<std::size_t> order(expected.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = order.size() - 1 - i;
    column.permute(order);
    std::reverse(expected.begin(), expected.end());
    check("permute");
    column.eraseRows({0, 1, 50, 199});
    for (std::size_t r : {199u, 50u, 1u, 0u})
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(r));
    check("eraseRows");
    column.append(column);
    const Names twice = [&] {
        Names t = expected;
        t.insert(t.end(), expected.begin(), expected.end());
        return t;
    }();
    expected = twice;
    check("append itself");
    column.resize(3);
    expected.resize(3);
    check("resize down");
    column.resize(5);
    expected.resize(5);
    check("resize up");
    EXPECT_EQ(column.toStrings(), expected);
}

// What a column says of all its cells at once: a byte none of them holds is
// never said to be there, and the longest cell is the longest live one.
TEST(ColumnStore, WhatAllCellsHold) {
    struct Case {
        const char* what;
        Column column;
        bool breakEverWritten; // a line break was ever in the column's text
        std::size_t longest;
    };
    Column replaced{"a\nb", "cd"};
    replaced.set(0, "ab"); // the old text may still be there
    Column erased{"a\rb", "longer text", "c"};
    erased.eraseRows({0, 1});
    const Case cases[] = {
        {"no cells", Column(), false, 0},
        {"empty cells", Column(3), false, 0},
        {"plain", Column{"a", "bcd", ""}, false, 3},
        {"a line feed", Column{"a", "b\nc"}, true, 3},
        {"a carriage return at the end", Column{"abcdef", "x\r"}, true, 6},
        {"replaced", replaced, true, 2},
        {"erased", erased, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.breakEverWritten) {
            EXPECT_FALSE(c.column.mayHoldAnyOf("\r\n"));
        }
        bool holds = false;
        for (std::string_view cell : c.column)
            holds = holds || cell.find_first_of("\r\n") != std::string_view::npos;
        if (holds) {
            EXPECT_TRUE(c.column.mayHoldAnyOf("\r\n"));
        }
        EXPECT_EQ(c.column.longestCell(), c.longest);
    }
}

// Making room present changes nothing a column holds or will hold: not the
// cells before the room, not the bytes at the edges of pages it starts or
// ends in, and not what is written into it afterwards.
TEST(ColumnStore, RoomMadePresentKeepsEveryCell) {
    for (const std::size_t before : {std::size_t{0}, std::size_t{1}, std::size_t{5000}}) {
        SCOPED_TRACE(before);
        Column column;
        column.reserve(before + 20000, (before + 20000) * 7);
        Names expected;
        for (std::size_t r = 0; r < before; ++r) {
            expected.push_back("cell " + std::to_string(r));
            column.push_back(expected.back());
        }
        column.makeRoomPresent();
        for (std::size_t r = before; r < before + 20000; ++r) {
            expected.push_back("c" + std::to_string(r));
            column.push_back(expected.back());
        }
        // A cell of the column itself, with room left and with none.
        column.push_back(column[before]);
        expected.push_back(expected[before]);
        column.reserve(column.size() + 1, column.storedText().size() + 1000);
        column.push_back(column[before + 1]);
        expected.push_back(expected[before + 1]);
        EXPECT_EQ(column, expected);
    }
    std::vector<char> bytes(3 * 4096 + 100, 'x');
    makePresent(bytes.data() + 17, bytes.size() - 40);
    makePresent(bytes.data() + 1, 10);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), static_cast<long>(bytes.size()));
}

// Cells appended many at once read as the same cells appended one by one,
// whether the room reserved holds them or not.
TEST(ColumnStore, CellsAppendedAtOnceReadAsAppendedOneByOne) {
    // Three texts a row; the middle one of each row is appended.
    Names texts;
    for (int r = 0; r < 40; ++r)
        for (int k = 0; k < 3; ++k)
            texts.push_back(r % 4 == 1 ? std::string()
                                       : std::string(1 + (r * 7 + k) % 13, 'a' + r % 26));
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    struct Case {
        const char* what;
        std::size_t cells; // room reserved
        std::size_t bytes;
    };
    const Case cases[] = {
        {"room for all", 100, 1000},
        {"no room", 0, 0},
        {"room for the cells, not their text", 100, 20},
        {"room for the text, not the cells", 10, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Column column{"first", ""};
        Names expected{"first", ""};
        column.reserve(c.cells, c.bytes);
        column.appendCells(views.data() + 1, 3, 40);
        for (std::size_t r = 0; r < 40; ++r)
            expected.push_back(texts[r * 3 + 1]);
        EXPECT_EQ(column, expected);
        column.push_back("after");
        column.set(2, "changed");
        expected.push_back("after");
        expected[2] = "changed";
        EXPECT_EQ(column, expected);
    }
}

TEST(ColumnStore, ManyGrowingEditsOfOneCellKeepMemoryBounded) {
    Column column(1000);
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += 'x';
        column.set(static_cast<std::size_t>(i % 10), text);
    }
    EXPECT_EQ(column[9], text);
    // Ten live cells of up to 5000 bytes: the arena may hold at most about
    // twice that, not the 12.5 MB every version of them would take.
    EXPECT_LT(column.memoryBytes(), 400u * 1024u);
}

} // namespace
} // namespace rowmend
