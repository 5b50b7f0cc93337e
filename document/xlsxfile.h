#pragma once

#include "document/ale.h"
#include "document/limits.h"
#include "document/loadresult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace rowmend {

// What the workbook reader is willing to unpack and hold. A workbook is a zip
// of XML parts whose sizes the file itself claims, so none of them is trusted: a
// part is measured as it is read, and the sheet's extent before any table is
// made. The worksheet, shared-string and style parts are parsed a piece at a
// time and, in UTF-8 (as good as all are), never held whole, so memory follows
// the cells rather than the markup. For scale: a log of 100,000 clips in 60 columns of short text
// is 6 million cells and about 210 MB of worksheet markup with shared strings (about twice that
// with inline strings).
struct XlsxLimits {
    // Unpacked bytes of the worksheet, shared-string and style parts; bounds
    // the time spent reading them.
    std::uint64_t maxPartBytes = std::uint64_t{512} << 20;
    // The workbook and relationship parts, parsed whole (as a tree about ten
    // times their size); real ones take kilobytes.
    std::uint64_t maxWholePartBytes = std::uint64_t{16} << 20;
    // One entry (cell, shared string, style) or one tag or comment. A cell
    // holds at most 32,767 characters, well below this.
    std::uint64_t maxItemBytes = std::uint64_t{4} << 20;
    // Cells with a value; also the rows times the columns of the table they span.
    std::uint64_t maxCells = 10'000'000;
    // No sheet can use more shared strings than it has cells.
    std::uint64_t maxSharedStrings = 10'000'000;
    // Number formats and cell styles; spreadsheet programs allow some 64,000.
    std::uint64_t maxStyles = 1'000'000;
    // Rows without a value inside the table beyond the number of rows with one:
    // two cells a million rows apart make no log.
    std::uint64_t maxEmptyRows = 100'000;
    // Not a limit but the step: how much markup is unpacked and parsed at a
    // time (small values serve tests).
    std::size_t pieceBytes = std::size_t{1} << 20;
    // Not a limit either: cells and shared strings in the plain form nearly
    // every producer writes are read without the XML parser. Off, all of them
    // go through the parser, which reads them the same (tests compare the two).
    bool plainCellsDirect = true;
};

// Fills a fresh document from the first worksheet (in workbook order) that is
// not hidden; a workbook whose worksheets are all hidden ends the load. The
// first row with a value names the columns; the rows below are data, padded
// with empty cells. Numbers, truth values and errors arrive as their text forms
// (see xlsxNumberText). Dates and times take the shape their number format
// shows: "YYYY-MM-DD", "HH:MM:SS" (a time of day, never with a date) or
// "YYYY-MM-DD HH:MM:SS", and elapsed time in the fields of its format, such as
// "36:00:00" under [h]:mm:ss or "-00:30" under [h]:mm. A moment is shown in its
// own second: the serial is rounded to the millisecond and the fraction of the
// second then dropped. Text that is not valid UTF-8 gets U+FFFD for each
// ill-formed sequence. A workbook with names and no rows gives columns without
// rows and the load goes on. A file that is no workbook, is damaged or is
// larger than `limits` ends the load with a message naming it; the document
// then stays empty.
// The table it makes is held to `readLimits` as every reader's is: its columns,
// its cells and the text they hold, shared strings counted for every cell
// that names them.
LoadResult readxlsx(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits = {},
                    const ReadLimits& readLimits = logLimits());

// A number as the table shows it: the shortest digits that read back as the
// same value, plain for 1e-4 <= |x| < 1e16 and in exponent form (at least two
// exponent digits) otherwise, never with a trailing ".0": 12, 0.1, 1e+20, 1e-05.
std::string xlsxNumberText(double value);

} // namespace rowmend
