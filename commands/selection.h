#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace rowmend {

// A selected cell of the table, by document row and document column (never
// by on-screen position).
struct CellIndex {
    std::size_t row = 0;
    std::size_t column = 0;
    bool operator==(const CellIndex&) const = default;
};

// The selected cells in the order the view lists them (selection ranges in
// the order they were made, each row by row; hidden columns not listed).
using Selection = std::vector<CellIndex>;

// The rows a column command changes: the rows of the listed cells that lie in
// `column`, in listed order (a row listed twice counts once); when none lies
// there (or `column` is -1, no column), every row 0 .. rowCount-1. Rows at or
// past rowCount are left out.
std::vector<std::size_t> targetRows(const Selection& selected, int column, std::size_t rowCount);
// The same rows, or nothing where targetRows gives every row for want of a
// selected cell in the column (or of a column).
std::optional<std::vector<std::size_t>>
selectedRowsIn(const Selection& selected, std::optional<std::size_t> column, std::size_t rowCount);

// Every row 0 .. rowCount-1: the target rows of batch use, where nothing is
// selected.
std::vector<std::size_t> allRows(std::size_t rowCount);

// The distinct rows, and the distinct columns, of the selection, ascending.
std::vector<std::size_t> selectedRows(const Selection& selected);
std::vector<std::size_t> selectedColumns(const Selection& selected);

// The top-left corner of the selection's bounding box: the smallest selected
// row and the smallest selected column, taken independently. Nothing when
// nothing is selected.
std::optional<CellIndex> topLeft(const Selection& selected);

} // namespace rowmend
