#include "document/xlsx/sheet.h"

#include "document/excerpt.h"

#include "document/xlsx/fault.h"
#include "document/xlsx/xmlpieces.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace rowmend::xlsx {
namespace {

// The sheet limits of the format itself: XFD is the last column.
constexpr std::uint32_t maxColumn = 16384;
constexpr std::uint32_t maxRow = 1048576;

// Text of the string types: OOXML writes characters XML cannot hold as
// "_xHHHH_" (and a literal "_x" as "_x005F_x").
std::string unescapeXString(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            char32_t cp = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6; ++k) {
                const int h = hex(s[i + k]);
                ok = ok && h >= 0;
                cp = cp * 16 + static_cast<char32_t>(std::max(h, 0));
            }
            // NUL and lone surrogates are no text; such an escape stays as written.
            if (ok && cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) {
                appendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text of a shared or inline string: its own <t>, or its rich-text runs
// joined. Phonetic runs (<rPh>) are reading aids, not part of the text.
std::string stringItemText(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view name = localName(c.name());
        if (name == "t")
            text += c.child_value();
        else if (name == "r")
            text += child(c, "t").child_value();
    }
    return unescapeXString(text);
}

// The text of a cell that is not a shared string; empty for a cell without a
// value. A shared string's index goes to *shared instead.
std::string cellText(pugi::xml_node c, const CellContext& ctx, std::optional<std::size_t>* shared) {
    const std::string_view type = attribute(c, "t").value();
    if (type == "inlineStr")
        return stringItemText(child(c, "is"));
    const pugi::xml_node v = child(c, "v");
    if (!v)
        return {};
    const std::string_view value = v.child_value();
    if (value.empty())
        return {}; // an empty <v/> is no value, whatever the type says
    if (type == "s") {
        std::uint64_t index = 0;
        if (!parseUnsigned(value, index) || index >= ctx.sharedStrings.size())
            damaged("a cell names shared string " + std::string(value) + ", which does not exist");
        *shared = static_cast<std::size_t>(index);
        return {};
    }
    if (type == "str")
        return unescapeXString(value);
    if (type == "b") {
        if (value == "1" || value == "true")
            return "TRUE";
        if (value == "0" || value == "false")
            return "FALSE";
        return std::string(value);
    }
    if (type == "e")
        return std::string(value);
    std::uint64_t style = 0;
    static const DateFormat noDate;
    const DateFormat& format =
        parseUnsigned(attribute(c, "s").value(), style) && style < ctx.styles.size()
            ? ctx.styles[static_cast<std::size_t>(style)]
            : noDate;
    if (type == "d")
        return isoDateText(value, format);

    std::string_view digits = value;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    double number = 0;
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty() ||
        !std::isfinite(number))
        return std::string(value); // not a number after all: keep what it says
    if (format.kind != DateKind::None)
        return serialText(number, ctx.date1904, format);
    return xlsxNumberText(number);
}

// "BC12" as column 55, row 12; the row is 0 when the reference has none.
bool parseCellRef(std::string_view ref, std::uint32_t& column, std::uint64_t& row) {
    std::size_t i = 0;
    std::uint64_t col = 0;
    while (i < ref.size() && isAsciiAlpha(ref[i])) {
        col = col * 26 + static_cast<std::uint64_t>(asciiLower(ref[i]) - 'a' + 1);
        if (col > maxColumn)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    column = static_cast<std::uint32_t>(col);
    row = 0;
    return i == ref.size() || parseUnsigned(ref.substr(i), row);
}

} // namespace

StringTable readSharedStrings(PartStream& in, const XlsxLimits& limits) {
    StringTable table;
    PieceReader reader(in, {"sst"}, false, limits);
    reader.read([](std::string_view, std::string_view) { return true; },
                [&](pugi::xml_node si) {
                    if (localName(si.name()) != "si")
                        return;
                    if (table.size() >= limits.maxSharedStrings)
                        tooLarge("its shared-string part holds more than " +
                                 std::to_string(limits.maxSharedStrings) + " strings");
                    table.add(stringItemText(si));
                });
    return table;
}

SheetCells readSheet(PartStream& in, std::string_view name, const CellContext& ctx,
                     const XlsxLimits& limits) {
    SheetCells sheet;
    sheet.label = "worksheet \"" + std::string(name) + "\"";
    std::uint64_t rowIndex = 0;
    std::uint32_t column = 0;
    PieceReader reader(in, {"worksheet", "sheetData"}, true, limits);
    reader.read(
        [&](std::string_view tag, std::string_view name) {
            if (name != "row")
                return false;
            if (const auto r = tagAttribute(tag, "r")) {
                if (!parseUnsigned(*r, rowIndex))
                    damaged("a row is numbered " + quotedExcerpt(*r));
            } else {
                ++rowIndex;
            }
            if (rowIndex == 0)
                damaged("it has a row number 0");
            if (rowIndex > maxRow)
                damaged("a row lies beyond row " + std::to_string(maxRow));
            column = 0;
            return true;
        },
        [&](pugi::xml_node c) {
            if (localName(c.name()) != "c")
                return;
            const pugi::xml_attribute ref = attribute(c, "r");
            std::uint64_t refRow = 0;
            if (ref) {
                if (!parseCellRef(ref.value(), column, refRow))
                    damaged("a cell has the position " + quotedExcerpt(ref.value()) +
                            ", beyond column XFD or no position at all");
            } else if (++column > maxColumn) {
                damaged("a row holds cells beyond column XFD");
            }
            std::optional<std::size_t> shared;
            const std::string text = cellText(c, ctx, &shared);
            if (shared ? ctx.sharedStrings[*shared].empty() : text.empty())
                return;
            if (sheet.cells.size() >= limits.maxCells)
                tooLarge("its " + sheet.label + " holds more than " +
                         std::to_string(limits.maxCells) + " cells");
            CellRef cell{0, 0, static_cast<std::uint32_t>(rowIndex),
                         static_cast<std::uint16_t>(column), shared.has_value()};
            if (shared) {
                cell.at = *shared;
            } else {
                cell.at = sheet.texts.size();
                appendValidUtf8(sheet.texts, text);
                if (sheet.texts.size() - cell.at > std::numeric_limits<std::uint32_t>::max())
                    tooLarge("one of its cells holds too long a text");
                cell.size = static_cast<std::uint32_t>(sheet.texts.size() - cell.at);
            }
            sheet.cells.push_back(cell);
        });
    return sheet;
}

void fillDocument(Ale& ale, const SheetCells& sheet, const StringTable& strings,
                  const XlsxLimits& limits, ReadBudget& budget) {
    if (sheet.cells.empty())
        return;
    std::uint32_t firstRow = sheet.cells.front().row, lastRow = firstRow;
    std::uint16_t firstCol = sheet.cells.front().column, lastCol = firstCol;
    for (const CellRef& c : sheet.cells) {
        firstRow = std::min(firstRow, c.row);
        lastRow = std::max(lastRow, c.row);
        firstCol = std::min(firstCol, c.column);
        lastCol = std::max(lastCol, c.column);
    }
    const std::uint64_t rows = std::uint64_t{lastRow} - firstRow + 1;
    const std::uint64_t cols = std::uint64_t{lastCol} - firstCol + 1;
    if (rows * cols > limits.maxCells)
        tooLarge("its " + sheet.label + " spans " + std::to_string(rows) + " rows and " +
                 std::to_string(cols) + " columns");
    // Rows without a value between rows with one are kept as empty rows, but a
    // sheet that is mostly such rows (two cells a million rows apart) would
    // make a huge table out of nothing.
    std::vector<bool> hasValue(static_cast<std::size_t>(rows));
    for (const CellRef& c : sheet.cells)
        hasValue[c.row - firstRow] = true;
    const auto filled =
        static_cast<std::uint64_t>(std::count(hasValue.begin(), hasValue.end(), true));
    if (rows - filled > filled + limits.maxEmptyRows)
        tooLarge("its " + sheet.label + " spans " + std::to_string(rows) + " rows, of which only " +
                 std::to_string(filled) + " hold a value");

    // One shared string may stand in thousands of cells: the text counted is
    // what the cells will hold.
    budget.columns(static_cast<std::size_t>(cols));
    std::uint64_t textBytes = 0;
    for (const CellRef& c : sheet.cells)
        textBytes += c.shared ? strings[c.at].size() : c.size;
    budget.add(rows * cols, textBytes);

    ale.keys.assign(static_cast<std::size_t>(cols), {});
    ale.body.assign(static_cast<std::size_t>(cols), Column(static_cast<std::size_t>(rows - 1)));
    for (const CellRef& c : sheet.cells) {
        const std::string_view text =
            c.shared ? strings[c.at] : std::string_view(sheet.texts).substr(c.at, c.size);
        const std::size_t col = c.column - firstCol;
        if (c.row == firstRow)
            ale.keys[col] = text;
        else
            ale.body[col].set(c.row - firstRow - 1, text);
    }
}

} // namespace rowmend::xlsx
