#pragma once

#include "document/column.h"
#include "document/limits.h"
#include "document/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The rows of a tab-separated log (ALE, text), read into its columns.

// The column names a line gives: its fields, trailing empty ones dropped,
// checked against the budget before any is made.
std::vector<std::string> namesOfLine(std::string_view line, ReadBudget& budget);

// How many lines the input still holds after the cursor, about: its line ends.
std::size_t estimateLines(const LineCursor& rest);

// Which lines of a tab-separated log are rows, given their fields (counted
// up to the columns): true to take the line as a row (padded where short).
using RowRule = bool (*)(std::string_view line, std::size_t fields, std::size_t columns);

// Appends the rows of the lines from `rest` on to the columns: the first field
// of a line to the first column and so on, fields beyond the columns never
// made and missing ones empty; every row counted against the budget. The
// columns get their room first, from the line ends still to come. A big input
// is read by two threads at once, each cutting every other stretch of its
// lines and filling half of the columns from all of them; the result, and
// the fault a bad input meets first, are those of one pass.
// Inputs from `twoThreadsFrom` bytes on are read on two threads.
void fillRows(std::vector<Column>& columns, LineCursor rest, RowRule isRow, ReadBudget& budget,
              std::size_t twoThreadsFrom = std::size_t{4} << 20);

} // namespace rowmend
