#include "document/xlsx/sheet.h"

#include "document/excerpt.h"
#include "document/utf8.h"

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

// What the reading of one cell needs from its markup.
struct CellFields {
    std::string_view type;  // its t attribute, empty when it has none
    std::string_view style; // its s attribute, empty when it has none
    bool hasValue = false;  // it has a <v>
    std::string_view value; // the text of that <v>
};

// The text of a cell that is not an inline string; empty for a cell without a
// value. A shared string's index goes to *shared instead.
std::string valueText(const CellFields& cell, const CellContext& ctx,
                      std::optional<std::size_t>* shared) {
    if (!cell.hasValue)
        return {};
    const std::string_view type = cell.type;
    const std::string_view value = cell.value;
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
    const DateFormat& format = parseUnsigned(cell.style, style) && style < ctx.styles.size()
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

// The same from the parsed element, inline strings included.
std::string cellText(pugi::xml_node c, const CellContext& ctx, std::optional<std::size_t>* shared) {
    CellFields cell;
    cell.type = attribute(c, "t").value();
    if (cell.type == "inlineStr")
        return stringItemText(child(c, "is"));
    cell.style = attribute(c, "s").value();
    if (const pugi::xml_node v = child(c, "v")) {
        cell.hasValue = true;
        cell.value = v.child_value();
    }
    return valueText(cell, ctx, shared);
}

// A cell as nearly every producer writes it reads the same without the XML
// parser, at a fraction of its cost:
//   <c ATTRIBUTES/>   or   <c ATTRIBUTES>[<f ...>...</f> or <f .../>][<v>TEXT</v>]</c>
// with any prefix on the names, single blanks between the parts, and no
// character reference, entity, comment, CDATA, tab or line break anywhere.
// Anything else, well-formed or not, is left to the parser (false).
struct PlainCell {
    bool hasRef = false;
    std::string_view ref;
    CellFields fields;
};

class PlainMarkupReader {
public:
    explicit PlainMarkupReader(std::string_view item) : s_(item) {}

    bool readCell(PlainCell& cell) {
        if (!acceptable())
            return false;
        std::string_view name;
        if (!take('<') || !qname(name) || !sameShort(localName(name), "c"))
            return false;
        bool hasType = false, hasStyle = false;
        bool empty = false;
        if (!attributes(empty, [&](std::string_view attr, std::string_view value) {
                const std::string_view local = localName(attr);
                if (sameShort(local, "r") && !cell.hasRef) {
                    cell.hasRef = true;
                    cell.ref = value;
                } else if (sameShort(local, "t") && !hasType) {
                    hasType = true;
                    cell.fields.type = value;
                } else if (sameShort(local, "s") && !hasStyle) {
                    hasStyle = true;
                    cell.fields.style = value;
                }
            }))
            return false;
        if (cell.fields.type == "inlineStr")
            return false;
        if (empty)
            return pos_ == s_.size();
        bool formula = false;
        for (;;) {
            blanks();
            if (startsEndTag())
                return endTag(name) && pos_ == s_.size();
            std::string_view inner;
            if (!take('<') || !qname(inner))
                return false;
            const std::string_view local = localName(inner);
            if (sameShort(local, "v") && !cell.fields.hasValue) {
                cell.fields.hasValue = true;
                if (take('/')) {
                    if (!take('>'))
                        return false;
                } else if (!take('>') || !text(cell.fields.value) || !endTag(inner)) {
                    return false;
                }
            } else if (sameShort(local, "f") && !formula && !cell.fields.hasValue) {
                formula = true;
                bool closed = false;
                std::string_view ignored;
                if (!attributes(closed, [](std::string_view, std::string_view) {}))
                    return false;
                if (!closed && (!text(ignored) || !endTag(inner)))
                    return false;
            } else {
                return false;
            }
        }
    }

    // A shared string as nearly every producer writes it, one <t> and no runs:
    //   <si><t ATTRIBUTES>TEXT</t></si>   or   <si><t/></si>
    bool readStringItem(std::string_view& text) {
        std::string_view name;
        std::string_view inner;
        bool empty = false;
        text = {};
        if (!acceptable() || !take('<') || !qname(name) || !sameShort(localName(name), "si") ||
            !attributes(empty, [](std::string_view, std::string_view) {}) || empty)
            return false;
        blanks();
        if (!take('<') || !qname(inner) || !sameShort(localName(inner), "t") ||
            !attributes(empty, [](std::string_view, std::string_view) {}))
            return false;
        if (!empty && (!this->text(text) || !endTag(inner)))
            return false;
        blanks();
        return endTag(name) && pos_ == s_.size();
    }

private:
    // No character reference or entity, tab, line break or NUL anywhere: the
    // parser would change those.
    bool acceptable() const {
        static constexpr ByteSet refused(std::string_view("&\t\r\n\0", 5));
        return refused.findIn(s_) == std::string_view::npos;
    }
    bool take(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void blanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }
    static bool nameChar(char c) {
        return isAsciiAlpha(c) || isAsciiDigit(c) || c == '_' || c == ':' || c == '-' || c == '.';
    }
    bool qname(std::string_view& name) {
        const std::size_t start = pos_;
        if (pos_ >= s_.size() || !(isAsciiAlpha(s_[pos_]) || s_[pos_] == '_'))
            return false;
        while (pos_ < s_.size() && nameChar(s_[pos_]))
            ++pos_;
        name = s_.substr(start, pos_ - start);
        return true;
    }
    // The attributes of a start tag up to its end: `empty` tells "/>" from ">".
    template <class OnAttribute> bool attributes(bool& empty, OnAttribute&& on) {
        for (;;) {
            const bool separated = pos_ < s_.size() && s_[pos_] == ' ';
            blanks();
            if (take('>')) {
                empty = false;
                return true;
            }
            if (take('/')) {
                empty = true;
                return take('>');
            }
            std::string_view attr;
            if (!separated || !qname(attr) || !take('='))
                return false;
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
                return false;
            const char quote = s_[pos_++];
            const std::size_t close = findNear(quote);
            if (close == std::string_view::npos)
                return false;
            const std::string_view value = s_.substr(pos_, close - pos_);
            for (const char c : value)
                if (c == '<')
                    return false;
            pos_ = close + 1;
            on(attr, value);
        }
    }
    // Character data up to the next tag.
    bool text(std::string_view& out) {
        const std::size_t lt = findNear('<');
        if (lt == std::string_view::npos)
            return false;
        out = s_.substr(pos_, lt - pos_);
        pos_ = lt;
        return true;
    }
    bool startsEndTag() const {
        return pos_ + 1 < s_.size() && s_[pos_] == '<' && s_[pos_ + 1] == '/';
    }
    // Where the next `c` from here stands: looked for byte by byte over the
    // few bytes values and names mostly take, then by the library's search.
    std::size_t findNear(char c) const {
        const std::size_t near = std::min(s_.size(), pos_ + 32);
        for (std::size_t i = pos_; i < near; ++i)
            if (s_[i] == c)
                return i;
        return near == s_.size() ? std::string_view::npos : s_.find(c, near);
    }
    bool endTag(std::string_view name) {
        if (!startsEndTag() || !sameShort(s_.substr(pos_ + 2, name.size()), name))
            return false;
        pos_ += 2 + name.size();
        blanks();
        return take('>');
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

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
    auto add = [&](const std::string& text) {
        if (table.size() >= limits.maxSharedStrings)
            tooLarge("its shared-string part holds more than " +
                     std::to_string(limits.maxSharedStrings) + " strings");
        table.add(text);
    };
    // Plain items are read straight from the markup (see PlainMarkupReader).
    std::vector<std::string_view> plain;
    std::size_t nextPlain = 0;
    PieceReader reader(in, {"sst"}, false, limits);
    reader.read([](std::string_view, std::string_view) { return true; },
                [&](pugi::xml_node si) {
                    if (localName(si.name()) == "si")
                        add(stringItemText(si));
                },
                [&](std::string_view item) {
                    std::string_view text;
                    if (!limits.plainCellsDirect || !PlainMarkupReader(item).readStringItem(text))
                        return false;
                    plain.push_back(text);
                    return true;
                },
                [&] {
                    add(unescapeXString(plain[nextPlain++]));
                    if (nextPlain == plain.size()) {
                        plain.clear();
                        nextPlain = 0;
                    }
                });
    return table;
}

SheetCells readSheet(PartStream& in, std::string_view name, const CellContext& ctx,
                     const XlsxLimits& limits) {
    SheetCells sheet;
    sheet.label = "worksheet \"" + std::string(name) + "\"";
    // Room for the cells the part's size suggests (a cell takes some thirty
    // bytes of markup), so the list is not copied again and again as it grows.
    // The claim may be anything: the room is capped, and unused room is never
    // touched.
    constexpr std::uint64_t markupPerCell = 24;
    constexpr std::uint64_t roomCap = std::uint64_t{4} << 20;
    sheet.cells.reserve(static_cast<std::size_t>(
        std::min({in.claimedSize() / markupPerCell, roomCap, limits.maxCells})));
    std::uint64_t rowIndex = 0;
    std::uint32_t column = 0;
    // One cell, its position from its r attribute when it has one; `textOf`
    // gives its text or its shared string's index.
    auto addCell = [&](bool hasRef, std::string_view ref, auto&& textOf) {
        std::uint64_t refRow = 0;
        if (hasRef) {
            if (!parseCellRef(ref, column, refRow))
                damaged("a cell has the position " + quotedExcerpt(ref) +
                        ", beyond column XFD or no position at all");
        } else if (++column > maxColumn) {
            damaged("a row holds cells beyond column XFD");
        }
        std::optional<std::size_t> shared;
        const std::string text = textOf(&shared);
        if (shared ? ctx.sharedStrings[*shared].empty() : text.empty())
            return;
        if (sheet.cells.size() >= limits.maxCells)
            tooLarge("its " + sheet.label + " holds more than " + std::to_string(limits.maxCells) +
                     " cells");
        CellRef cell{0, 0, static_cast<std::uint32_t>(rowIndex), static_cast<std::uint16_t>(column),
                     shared.has_value()};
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
    };
    // The plain cells of the run being read, until their turn comes.
    std::vector<PlainCell> plain;
    std::size_t nextPlain = 0;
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
            addCell(static_cast<bool>(ref), ref.value(),
                    [&](std::optional<std::size_t>* shared) { return cellText(c, ctx, shared); });
        },
        [&](std::string_view item) {
            PlainCell cell;
            if (!limits.plainCellsDirect || !PlainMarkupReader(item).readCell(cell))
                return false;
            plain.push_back(cell);
            return true;
        },
        [&] {
            const PlainCell& cell = plain[nextPlain++];
            addCell(cell.hasRef, cell.ref, [&](std::optional<std::size_t>* shared) {
                return valueText(cell.fields, ctx, shared);
            });
            if (nextPlain == plain.size()) {
                plain.clear();
                nextPlain = 0;
            }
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
    std::vector<std::size_t> columnBytes(static_cast<std::size_t>(cols));
    for (const CellRef& c : sheet.cells) {
        const std::size_t size = c.shared ? strings[c.at].size() : c.size;
        textBytes += size;
        if (c.row != firstRow)
            columnBytes[c.column - firstCol] += size;
    }
    budget.add(rows * cols, textBytes);

    // Each column gets the room for its text at once, so none regrows.
    ale.keys.assign(static_cast<std::size_t>(cols), {});
    ale.body.assign(static_cast<std::size_t>(cols), Column(static_cast<std::size_t>(rows - 1)));
    for (std::size_t col = 0; col < ale.body.size(); ++col)
        ale.body[col].reserve(static_cast<std::size_t>(rows - 1), columnBytes[col]);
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
