#pragma once

#include "commands/commandresult.h"
#include "commands/selection.h"
#include "document/ale.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// Changes made on the table itself: sorting, deleting rows and columns,
// adding and renaming columns.

// The row order that sorts the document: rows compared as the sequence of
// their cell in `keyColumn` followed by their cells in every other column in
// document order; texts by code point (UTF-8 bytes), a text before any longer
// text it begins, no case folding, no locale ("10" < "9" < "Apple" <
// "apple"). Stable. Element i is the old row that goes to row i.
std::vector<std::size_t> sortedRowOrder(const Ale& ale, std::size_t keyColumn);

// Sorts the rows by sortedRowOrder; every column keeps its place. The window's
// key column is the smallest selected column (topLeft). A column index past
// the last column is refused.
CommandResult sortRows(Ale& ale, std::size_t keyColumn);

// Removes the rows of the selected cells; returns how many rows went.
std::size_t deleteSelectedRows(Ale& ale, const Selection& selected);

// Removes the columns at these document indexes, highest first, so every
// index names the column it named before (repeats and indexes past the last
// column are ignored).
void deleteColumns(Ale& ale, std::vector<std::size_t> columns);

// Removes the first column of that name (the "Delete" button). "none" and a
// name no column has are refused quietly.
CommandResult deleteColumn(Ale& ale, std::string_view name);

// The first column of that name takes `newName` exactly as typed, even empty
// or the name of another column. "none" and a name no column has are refused
// quietly.
CommandResult renameColumn(Ale& ale, std::string_view name, std::string newName);

// What an edit by hand would do: no cell there (outside the table, or past
// the end of its own column should a damaged document have a short one),
// nothing (the text stands there already), or a change.
enum class CellEdit { NoCell, Unchanged, Changes };
CellEdit cellEdit(const Ale& ale, std::size_t row, std::size_t column, std::string_view text);

// A cell edited by hand. Refused quietly where there is no cell.
CommandResult editCell(Ale& ale, std::size_t row, std::size_t column, std::string_view text);

inline constexpr std::string_view kTypeColumnNameMessage = "Type a new column name";
inline constexpr std::string_view kNothingLoadedForAddMessage =
    "Could not add a column, did you load an ALE?";

// "<name> is already in the ale! ", trailing blank included.
std::string alreadyInAleMessage(std::string_view name);

// Inserts an empty column called `name` in front of all others. Refused with
// kTypeColumnNameMessage for an empty name, alreadyInAleMessage when a column
// has the same name once both are lower-cased (full Unicode lower case, root
// locale), and kNothingLoadedForAddMessage for a document without columns,
// checked in that order. The window then puts 100 at the front of its column
// widths.
CommandResult addColumn(Ale& ale, std::string_view name);
// What addColumn refuses, asked without changing anything.
CommandResult checkAddColumn(const Ale& ale, std::string_view name);

} // namespace rowmend
