#pragma once

#include "document/ale.h"
#include "document/limits.h"
#include "document/utf8.h"
#include "document/xlsx/numberformat.h"
#include "document/xlsx/zippart.h"
#include "document/xlsxfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend::xlsx {

// The shared-string table: all texts in one block, so that millions of short
// strings do not cost an allocation each.
class StringTable {
public:
    void add(std::string_view text) {
        appendValidUtf8(bytes_, text);
        ends_.push_back(bytes_.size());
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// The strings of the shared-string part, in their order.
StringTable readSharedStrings(PartStream& in, const XlsxLimits& limits);

// One cell with a value, kept small: a sheet may have millions.
struct CellRef {
    std::uint32_t at;   // shared: the string's index; else where its text starts in `texts`
    std::uint32_t size; // of its own text
    std::uint32_t row;
    std::uint16_t column;
    bool shared;
};
static_assert(sizeof(CellRef) == 16);

struct SheetCells {
    std::string label; // for messages: worksheet "Log"
    std::vector<CellRef> cells;
    std::string texts; // the cells' own texts, one after another
};

struct CellContext {
    const StringTable& sharedStrings;
    const std::vector<DateFormat>& styles;
    bool date1904;
};

// The cells with a value of the worksheet named `name`, read a piece at a time.
SheetCells readSheet(PartStream& in, std::string_view name, const CellContext& ctx,
                     const XlsxLimits& limits);

// Fills the document with the cells as a table that starts at the first row and
// the first column that hold a value: that row names the columns, and the rows
// below it without a value become rows of empty cells. Its size is checked
// before anything is made.
// The table's columns, cells and text are counted against `budget` before
// anything is made.
void fillDocument(Ale& ale, const SheetCells& sheet, const StringTable& strings,
                  const XlsxLimits& limits, ReadBudget& budget);

} // namespace rowmend::xlsx
