/*
 * Checks how a selection of cells, given as {row, column} pairs counted from 0, becomes the list
 * of rows a command works on. It also checks how a selection reduces to sorted distinct rows and
 * columns and to one corner.
 */
#include "commands/selection.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using Rows = std::vector<std::size_t>;

TEST(TargetRows, FollowTheSelectionInTheCommandsColumn) {
    struct Case {
        const char* name;
        Selection selected;
        int column;
        Rows rows;
    };
    const Case cases[] = {
        {"nothing selected: every row", {}, 1, {0, 1, 2, 3}},
        {"cells in the column, in listed order", {{3, 1}, {0, 1}, {2, 1}}, 1, {3, 0, 2}},
        {"cells elsewhere only: every row", {{0, 0}, {2, 2}}, 1, {0, 1, 2, 3}},
        {"only the cells in the column count", {{0, 0}, {2, 1}, {3, 2}}, 1, {2}},
        {"a cell listed twice counts once", {{2, 1}, {0, 1}, {2, 1}}, 1, {2, 0}},
        {"rows past the end are left out", {{9, 1}, {1, 1}}, 1, {1}},
        {"no column: every row", {{0, 1}}, -1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(targetRows(c.selected, c.column, 4), c.rows) << c.name;
    // With a row count of 0, "nothing selected" still means the whole table, which here is no
    // rows.
    EXPECT_EQ(targetRows({}, 0, 0), Rows{});
}

TEST(SelectionShape, DistinctRowsColumnsAndTheTopLeftCorner) {
    const Selection scattered{{5, 1}, {2, 4}, {5, 1}, {3, 0}};
    EXPECT_EQ(selectedRows(scattered), (Rows{2, 3, 5}));
    EXPECT_EQ(selectedColumns(scattered), (Rows{0, 1, 4}));
    // Row and column minimums are taken separately: {5, 1} and {2, 4} give {2, 1}, which is
    // neither cell.
    EXPECT_EQ(topLeft({{5, 1}, {2, 4}}), (CellIndex{2, 1}));
    EXPECT_FALSE(topLeft({}));
}

} // namespace
} // namespace rowmend
