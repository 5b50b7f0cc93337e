#pragma once

#include "commands/selection.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace rowmend {

// What one change did to the current document, for the views that show it:
// a table model turns it into its own signals, and a view of the columns
// keeps what belongs to each column where that column went.
struct DocumentChange {
    // A document of its own (opened, undone, redone): nothing of the one
    // before carries over, and the rest below is empty.
    bool replaced = false;

    // When the columns changed: for each column after the change, the index
    // it had before, or none for a new column. The columns that stayed keep
    // their order. Empty: the columns are those of before.
    std::vector<std::optional<std::size_t>> columnsFrom;
    // Columns (by their index after the change) that took a new name.
    std::vector<std::size_t> renamed;
    // Columns (by their index after the change) some of whose cells changed;
    // new columns are not listed.
    std::vector<std::size_t> cells;
    // One cell and nothing else changed (an edit by hand).
    std::optional<CellIndex> cell;

    // Rows removed, by their index before the change, ascending.
    std::vector<std::size_t> rowsRemoved;
    // Rows added after the last one.
    std::size_t rowsAppended = 0;
    // The rows stand in another order (every column's cells moved).
    bool rowsReordered = false;

    static DocumentChange whole() {
        DocumentChange change;
        change.replaced = true;
        return change;
    }
    static DocumentChange cellsOf(std::vector<std::size_t> columns) {
        DocumentChange change;
        change.cells = std::move(columns);
        return change;
    }
    bool empty() const {
        return !replaced && columnsFrom.empty() && renamed.empty() && cells.empty() && !cell &&
               rowsRemoved.empty() && rowsAppended == 0 && !rowsReordered;
    }
    bool operator==(const DocumentChange&) const = default;
};

} // namespace rowmend
