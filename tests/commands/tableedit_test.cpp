/*
 * Checks the commands that sort, delete, rename, edit and insert in a table held as column names
 * (keys) and cells (body). A test builds a small table with makeAle, runs a command on it, and
 * reads the outcome back through keys, rowsOf or cellsOf. Where a command can refuse, the
 * CommandResult is checked as well, mostly together with the table, which a refusal has to leave
 * as it was. Tables are built afresh per test or case, so no state passes between them.
 */
#include "commands/tableedit.h"

#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::cellsOf;
using testsupport::makeAle;
using testsupport::PrintTo;
using testsupport::rowsOf;
using testsupport::Texts;

struct SortCase {
    const char* name;
    Texts names;
    std::vector<Texts> rows;
    // Index into names, counted from 0, of the column compared first.
    std::size_t key;
    std::vector<Texts> sorted;
};

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersRowsByTheKeyThenTheOtherColumns) {
    const auto& c = GetParam();
    Ale ale = makeAle(c.names, c.rows);
    EXPECT_TRUE(sortRows(ale, c.key).ok);
    EXPECT_EQ(rowsOf(ale), c.sorted);
    // Sorting moves rows, so the column names have to keep their places.
    EXPECT_EQ(ale.keys, c.names);
}

// Keys are compared as text, so "10" sorts before "9" because '1' is below '9'. In the case beyond
// ASCII, U+FF21 comes before U+1F3AC; comparing UTF-16 units would swap them, since the latter
// begins with the surrogate 0xD83C. In the tie case three rows share "k": X puts "1" before "2",
// and Y then orders the two rows that have "1" in X.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTest,
    ::testing::Values(SortCase{"rows move together",
                               {"K", "N"},
                               {{"b", "1"}, {"a", "3"}, {"a", "2"}},
                               0,
                               {{"a", "2"}, {"a", "3"}, {"b", "1"}}},
                      SortCase{"code points: digits, capitals, small letters",
                               {"K"},
                               {{"apple"}, {"Apple"}, {"9"}, {"10"}},
                               0,
                               {{"10"}, {"9"}, {"Apple"}, {"apple"}}},
                      SortCase{"a text before a longer one it begins, empty first",
                               {"K"},
                               {{"ab"}, {"a"}, {""}},
                               0,
                               {{""}, {"a"}, {"ab"}}},
                      SortCase{"beyond ASCII by code point",
                               {"K"},
                               {{"\xf0\x9f\x8e\xac"}, {"\xc3\xa9"}, {"z"}, {"\xef\xbc\xa1"}},
                               0,
                               {{"z"}, {"\xc3\xa9"}, {"\xef\xbc\xa1"}, {"\xf0\x9f\x8e\xac"}}},
                      SortCase{
                          "ties go by the other columns in document order, the first included",
                          {"X", "K", "Y"},
                          {{"2", "k", "a"}, {"1", "k", "b"}, {"1", "k", "a"}, {"0", "j", "z"}},
                          1,
                          {{"0", "j", "z"}, {"1", "k", "a"}, {"1", "k", "b"}, {"2", "k", "a"}}},
                      SortCase{"already sorted stays", {"K"}, {{"a"}, {"b"}}, 0, {{"a"}, {"b"}}},
                      SortCase{"no rows", {"K", "N"}, {}, 1, {}}));

TEST(Sort, AKeyPastTheLastColumnIsRefused) {
    Ale ale = makeAle({"K"}, {{"b"}, {"a"}});
    // With one column the valid key is 0, so 1 is the first index out of range. The rows were
    // given unsorted, which makes a sort done despite the refusal visible.
    EXPECT_FALSE(sortRows(ale, 1).ok);
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"b", "a"}));
}

TEST(Sort, IsStableForEqualRows) {
    // Equal rows cannot be told apart, so stability shows in the order.
    const Ale ale = makeAle({"K", "N"}, {{"b", "1"}, {"a", "1"}, {"b", "1"}, {"a", "1"}});
    // The result lists old row numbers in their new order. Rows 1 and 3 are both {"a", "1"} and
    // keep that order, followed by the equal rows 0 and 2.
    EXPECT_EQ(sortedRowOrder(ale, 0), (std::vector<std::size_t>{1, 3, 0, 2}));
}

TEST(DeleteRows, RemovesEachSelectedRowOnce) {
    Ale ale = makeAle({"N"}, {{"0"}, {"1"}, {"2"}, {"3"}, {"4"}});
    // Row 3 is selected twice but counted once, hence 2. The numbers mean rows before any removal:
    // taking out row 1 and then whatever had moved to place 3 would delete "4" instead of "3".
    EXPECT_EQ(deleteSelectedRows(ale, {{1, 0}, {3, 0}, {3, 0}}), 2u);
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"0", "2", "4"}));
    // An empty selection deletes nothing here, whereas targetRows reads it as the whole table.
    EXPECT_EQ(deleteSelectedRows(ale, {}), 0u);
}

TEST(DeleteColumns, EachIndexNamesTheColumnItNamedBefore) {
    struct Case {
        const char* name;
        std::vector<std::size_t> columns;
        Texts keys, cells;
    };
    // With {0, 2}, A and C must go. Removing A first and then using index 2 on the remaining B, C,
    // D would hit D, so the indexes have to be applied to the original positions. In {3, 7} the 7
    // is ignored and the 3 still takes effect.
    const Case cases[] = {
        {"ascending", {0, 2}, {"B", "D"}, {"b", "d"}},
        {"any order", {2, 0}, {"B", "D"}, {"b", "d"}},
        {"repeats", {1, 1}, {"A", "C", "D"}, {"a", "c", "d"}},
        {"past the end", {3, 7}, {"A", "B", "C"}, {"a", "b", "c"}},
        {"none", {}, {"A", "B", "C", "D"}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        Ale ale = makeAle({"A", "B", "C", "D"}, {{"a", "b", "c", "d"}});
        deleteColumns(ale, c.columns);
        EXPECT_EQ(ale.keys, c.keys) << c.name;
        EXPECT_EQ(rowsOf(ale), std::vector<Texts>{c.cells}) << c.name;
    }
}

TEST(DeleteColumn, TheFirstOfThatName) {
    Ale ale = makeAle({"A", "B", "A"}, {{"1", "2", "3"}});
    EXPECT_TRUE(deleteColumn(ale, "A").ok);
    EXPECT_EQ(ale.keys, (Texts{"B", "A"}));
    // The second A has moved from index 2 to 1 and still has its own cell, so the name and the
    // cells of the first A left together.
    EXPECT_EQ(cellsOf(ale, 1), Texts{"3"});
    const CommandResult r = deleteColumn(ale, "none");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.quiet);
    EXPECT_EQ(ale.keys, (Texts{"B", "A"}));
    // "none" is no column's name but the choice of none.
    Ale withNone = makeAle({"A", "none"}, {{"1", "2"}});
    EXPECT_FALSE(deleteColumn(withNone, "none").ok);
    EXPECT_EQ(withNone.keys, (Texts{"A", "none"}));
}

TEST(RenameColumn, TakesTheNameAsTyped) {
    Ale ale = makeAle({"A", "B", "A"}, {{"1", "2", "3"}});
    // Renaming accepts an empty name and, further down, a name another column already has.
    // addColumn refuses both.
    EXPECT_TRUE(renameColumn(ale, "A", "").ok);
    EXPECT_EQ(ale.keys, (Texts{"", "B", "A"}));
    EXPECT_TRUE(renameColumn(ale, "A", "B").ok);
    EXPECT_EQ(ale.keys, (Texts{"", "B", "B"}));
    // Both columns once named A have been renamed by now, so the lookup finds nothing and the
    // names stay as they are.
    const CommandResult r = renameColumn(ale, "A", "C");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.quiet);
    EXPECT_EQ(ale.keys, (Texts{"", "B", "B"}));
    Ale withNone = makeAle({"A", "none"}, {{"1", "2"}});
    const CommandResult none = renameColumn(withNone, "none", "C");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, "No column was chosen (\"none\" stands for no column).");
    EXPECT_EQ(withNone.keys, (Texts{"A", "none"}));
}

TEST(EditCell, WritesOneCellInsideTheTableOnly) {
    Ale ale = makeAle({"A", "B"}, {{"1", "2"}, {"3", "4"}});
    // editCell takes the row before the column, while ale.cell and ale.body go by column first.
    // Swapping the two here would write into the first row.
    EXPECT_TRUE(editCell(ale, 1, 0, "caf\xc3\xa9").ok);
    EXPECT_EQ(rowsOf(ale), (std::vector<Texts>{{"1", "2"}, {"caf\xc3\xa9", "4"}}));
    // The table is 2 by 2, so 2 is the first index outside it in either direction.
    for (const auto& [row, column] : {std::pair{2, 0}, std::pair{0, 2}}) {
        const CommandResult r = editCell(ale, row, column, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.quiet);
    }
    EXPECT_EQ(rowsOf(ale), (std::vector<Texts>{{"1", "2"}, {"caf\xc3\xa9", "4"}}));
    EXPECT_EQ(cellEdit(ale, 1, 0, "caf\xc3\xa9"), CellEdit::Unchanged);
    EXPECT_EQ(cellEdit(ale, 1, 0, "cafe"), CellEdit::Changes);
    // Past the end of a short column of a damaged document.
    ale.body[1].pop_back();
    // body holds one list per column. Column 0 still reaches row 1 but column 1 now ends at row 0,
    // so the row has to be checked against the column being edited.
    EXPECT_EQ(cellEdit(ale, 1, 1, "x"), CellEdit::NoCell);
    EXPECT_FALSE(editCell(ale, 1, 1, "x").ok);
}

struct AddCase {
    const char* name;
    Texts keys;
    std::string added;
    std::string message; // empty: added
};

class AddColumnTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddColumnTest, ChecksTheNameThenInsertsInFront) {
    const auto& c = GetParam();
    // Builds two rows with an "x" under each name. Without names there is nothing to fill, so the
    // table gets no rows either.
    Ale ale = makeAle(c.keys, c.keys.empty() ? std::vector<Texts>{}
                                             : std::vector<Texts>(2, Texts(c.keys.size(), "x")));
    const Ale before = ale;
    const CommandResult r = addColumn(ale, c.added);
    if (c.message.empty()) {
        ASSERT_TRUE(r.ok) << r.message;
        // This stops the test on failure because the lines below read columns 0 and 1, which have
        // to exist.
        ASSERT_EQ(ale.columnCount(), c.keys.size() + 1);
        EXPECT_EQ(ale.keys.front(), c.added);
        // The new column gets one empty cell per existing row, which keeps the columns equally
        // long.
        EXPECT_EQ(cellsOf(ale, 0), Texts(2, ""));
        EXPECT_EQ(cellsOf(ale, 1), Texts(2, "x"));
    } else {
        EXPECT_FALSE(r.ok);
        // These refusals are not quiet, unlike those for a column that is not found or a cell
        // outside the table.
        EXPECT_FALSE(r.quiet);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(ale.keys, before.keys);
        EXPECT_EQ(ale.body, before.body);
    }
}

// Names clash when their lower-case forms match, with both small sigmas counted as one letter.
// "STRASSE" lowers to "strasse", which differs from the name spelled with a sharp s; upper-casing
// would turn that letter into "SS" and report a clash. The message repeats the name as typed, not
// as the log spells it. That literal is split because "e" is a hex digit and would be read as part
// of \x9f.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddColumnTest,
    ::testing::Values(
        AddCase{"a new name", {"Name", "Tape"}, "Scene", ""},
        AddCase{"an empty name", {"Name"}, "", "Type a new column name"},
        AddCase{"the same name in another case",
                {"Tape", "Name"},
                "name",
                "name is already in the ale! "},
        AddCase{"lower case beyond ASCII",
                {"\xc3\x89TAT"},
                "\xc3\xa9tat",
                "\xc3\xa9tat is already in the ale! "},
        AddCase{"final sigma lowers alike",
                {"\xce\xa3\xce\x91\xce\xa3"},
                "\xcf\x83\xce\xb1\xcf\x82",
                "\xcf\x83\xce\xb1\xcf\x82 is already in the ale! "},
        AddCase{"lower case, not upper case, is compared",
                {"stra\xc3\x9f"
                 "e"},
                "STRASSE",
                ""},
        AddCase{"no columns", {}, "Scene", "Could not add a column, did you load an ALE?"},
        AddCase{"an empty name is told first", {}, "", "Type a new column name"}));

} // namespace
} // namespace rowmend
