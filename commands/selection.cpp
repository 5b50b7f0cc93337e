/*
 * Reduces a list of picked cells to what commands work on: target rows in a column, the distinct
 * rows or columns touched, or the top left corner. selectedRowsIn gives nothing when no usable
 * cell lies in the column, and targetRows turns that into every row. Those two drop rows past the
 * end; the other functions take the cells as they come.
 */
#include "commands/selection.h"

#include <algorithm>
#include <numeric>

namespace rowmend {

std::vector<std::size_t> allRows(std::size_t rowCount) {
    std::vector<std::size_t> rows(rowCount);
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    return rows;
}

std::optional<std::vector<std::size_t>>
selectedRowsIn(const Selection& selected, std::optional<std::size_t> column, std::size_t rowCount) {
    std::vector<std::size_t> rows;
    if (column) {
        // A cell listed twice must not be changed twice: a replace or a
        // concatenation into its own column would apply again.
        std::vector<bool> seen(rowCount);
        for (const CellIndex& cell : selected) {
            if (cell.column != *column || cell.row >= rowCount || seen[cell.row])
                continue;
            seen[cell.row] = true;
            rows.push_back(cell.row);
        }
    }
    if (rows.empty())
        return std::nullopt;
    return rows;
}

// A negative column means none was chosen. Cells picked elsewhere do not narrow the command: with
// a selection in column 2 and column 4 asked for, all rows are the target.
std::vector<std::size_t> targetRows(const Selection& selected, int column, std::size_t rowCount) {
    const auto rows = selectedRowsIn(
        selected, column < 0 ? std::nullopt : std::optional<std::size_t>(column), rowCount);
    return rows ? *rows : allRows(rowCount);
}

namespace {

// The distinct values of one field of the selected cells, ascending.
std::vector<std::size_t> distinct(const Selection& selected, std::size_t CellIndex::*field) {
    std::vector<std::size_t> values;
    values.reserve(selected.size());
    for (const CellIndex& cell : selected)
        values.push_back(cell.*field);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

std::vector<std::size_t> selectedRows(const Selection& selected) {
    return distinct(selected, &CellIndex::row);
}

std::vector<std::size_t> selectedColumns(const Selection& selected) {
    return distinct(selected, &CellIndex::column);
}

// Row and column are lowered apart from each other, so cells (2, 5) and (4, 1) give (2, 1), which
// need not be selected itself.
std::optional<CellIndex> topLeft(const Selection& selected) {
    if (selected.empty())
        return std::nullopt;
    CellIndex corner = selected.front();
    for (const CellIndex& cell : selected) {
        corner.row = std::min(corner.row, cell.row);
        corner.column = std::min(corner.column, cell.column);
    }
    return corner;
}

} // namespace rowmend
