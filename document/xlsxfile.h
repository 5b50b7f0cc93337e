#pragma once

#include "document/ale.h"
#include "document/loadresult.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace rowmend {

// What the workbook reader is willing to unpack. A workbook is a zip of XML
// parts whose sizes the file itself claims, so none of them is trusted: a part
// is measured as it is read and the sheet's extent before any table is made.
struct XlsxLimits {
    std::uint64_t maxPartBytes = std::uint64_t{256} << 20; // unpacked, per part
    std::uint64_t maxCells = 20'000'000;                   // cells with a value, and table size
};

// Fills a fresh document from the first worksheet (in workbook order) of an
// XLSX workbook. The first row with a value names the columns; the rows below
// are data, padded with empty cells. Numbers, dates, truth values and errors
// arrive as their text forms (see xlsxNumberText). A workbook with names and no
// rows gives columns without rows and the load goes on. A file that is no
// workbook, is damaged or is larger than `limits` ends the load with a message
// naming it; the document then stays empty.
LoadResult readxlsx(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits = {});

// A number as the table shows it: the shortest digits that read back as the
// same value, plain for 1e-4 <= |x| < 1e16 and in exponent form (at least two
// exponent digits) otherwise, never with a trailing ".0": 12, 0.1, 1e+20, 1e-05.
std::string xlsxNumberText(double value);

} // namespace rowmend
