#pragma once

#include "document/column.h"
#include "document/limits.h"
#include "document/lines.h"

#include <cstddef>
#include <exception>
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
// A line's first n fields (n > 0), looked at without being cut: how many
// there are (up to n), where the last of them ends, and the longest.
struct LineFields {
    std::size_t count = 0;
    std::size_t end = 0;
    std::size_t longest = 0;
};
LineFields fieldsOfLine(std::string_view line, std::size_t n);

// The row lines of one stretch of the input, cut into fields, for a reader
// that takes them as they are (two threads filling columns, a writer that
// writes rows straight from a file).
struct CutRows {
    // n per row; each a view into the input or into `decoded`.
    std::vector<std::string_view> fields;
    std::vector<std::size_t> rowBytes;
    std::size_t rows = 0;
    // Lines that had to be decoded, kept while their fields are taken.
    std::string decoded;
    // What stopped the cutting after `rows` rows, if anything did.
    std::exception_ptr fault;
};

// Cuts the row lines of `lines`, which are those of `stretch` of the input,
// into n fields each (the missing ones empty), replacing what `into` held.
void cutRows(LineCursor lines, std::string_view stretch, RowRule isRow, std::size_t n,
             CutRows& into);

// Inputs from `twoThreadsFrom` bytes on are read on two threads.
void fillRows(std::vector<Column>& columns, LineCursor rest, RowRule isRow, ReadBudget& budget,
              std::size_t twoThreadsFrom = std::size_t{4} << 20);

} // namespace rowmend
