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
// Anything else, well-formed or not, is left to the parser (0).
struct PlainCell {
    bool hasRef = false;
    std::string_view ref;
    CellFields fields;
};

// A part of an item's text by where it stands in the item, which moves in
// memory between its reading and its turn.
struct Place {
    std::uint32_t at = 0;
    std::uint32_t size = 0;

    Place() = default;
    Place(std::string_view item, std::string_view part)
        : at(part.empty() ? 0 : static_cast<std::uint32_t>(part.data() - item.data())),
          size(static_cast<std::uint32_t>(part.size())) {}
    std::string_view in(std::string_view item) const { return item.substr(at, size); }
};

// An item's text given to a reader, cut so that every Place fits.
std::string_view upToPlaceLimit(std::string_view text) {
    return text.substr(0, std::numeric_limits<std::uint32_t>::max());
}

// A plain cell kept until its turn.
struct KeptCell {
    Place ref, type, style, value;
    bool hasRef = false;
    bool hasValue = false;

    KeptCell(std::string_view item, const PlainCell& cell)
        : ref(item, cell.ref), type(item, cell.fields.type), style(item, cell.fields.style),
          value(item, cell.fields.value), hasRef(cell.hasRef), hasValue(cell.fields.hasValue) {}
    PlainCell in(std::string_view item) const {
        PlainCell cell;
        cell.hasRef = hasRef;
        cell.ref = ref.in(item);
        cell.fields.type = type.in(item);
        cell.fields.style = style.in(item);
        cell.fields.hasValue = hasValue;
        cell.fields.value = value.in(item);
        return cell;
    }
};

// Reads one item at the start of a text that may go on past it, and says how
// long the item is.
class PlainMarkupReader {
public:
    explicit PlainMarkupReader(std::string_view text) : s_(text) {}

    std::size_t readCell(PlainCell& cell) {
        std::string_view name;
        if (!take('<') || !qname(name) || !sameShort(localName(name), "c"))
            return 0;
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
            return 0;
        if (cell.fields.type == "inlineStr")
            return 0;
        if (empty)
            return pos_;
        bool formula = false;
        for (;;) {
            blanks();
            if (startsEndTag())
                return endTag(name) ? pos_ : 0;
            std::string_view inner;
            if (!take('<') || !qname(inner))
                return 0;
            const std::string_view local = localName(inner);
            if (sameShort(local, "v") && !cell.fields.hasValue) {
                cell.fields.hasValue = true;
                if (take('/')) {
                    if (!take('>'))
                        return 0;
                } else if (!take('>') || !text(cell.fields.value) || !endTag(inner)) {
                    return 0;
                }
            } else if (sameShort(local, "f") && !formula && !cell.fields.hasValue) {
                formula = true;
                bool closed = false;
                std::string_view ignored;
                if (!attributes(closed, [](std::string_view, std::string_view) {}))
                    return 0;
                if (!closed && (!text(ignored) || !endTag(inner)))
                    return 0;
            } else {
                return 0;
            }
        }
    }

    // A shared string as nearly every producer writes it, one <t> and no runs:
    //   <si><t ATTRIBUTES>TEXT</t></si>   or   <si><t/></si>
    std::size_t readStringItem(std::string_view& text) {
        std::string_view name;
        std::string_view inner;
        bool empty = false;
        text = {};
        if (!take('<') || !qname(name) || !sameShort(localName(name), "si") ||
            !attributes(empty, [](std::string_view, std::string_view) {}) || empty)
            return 0;
        blanks();
        if (!take('<') || !qname(inner) || !sameShort(localName(inner), "t") ||
            !attributes(empty, [](std::string_view, std::string_view) {}))
            return 0;
        if (!empty && (!this->text(text) || !endTag(inner)))
            return 0;
        blanks();
        return endTag(name) ? pos_ : 0;
    }

private:
    // What the parser would change in an attribute value or in text:
    // character references and entities, tabs, line breaks, NUL, and (in
    // values) a '<', which it refuses. Nothing else of an item can hold them.
    static bool plainText(std::string_view text, bool value) {
        static constexpr ByteSet refused(std::string_view("&\t\r\n\0", 5));
        static constexpr ByteSet refusedInValue(std::string_view("&\t\r\n\0<", 6));
        return (value ? refusedInValue : refused).findIn(text) == std::string_view::npos;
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
            if (!plainText(value, true))
                return false;
            pos_ = close + 1;
            on(attr, value);
        }
    }
    // Character data up to the next tag, when the parser would take it as it stands.
    bool text(std::string_view& out) {
        const std::size_t lt = findNear('<');
        if (lt == std::string_view::npos)
            return false;
        out = s_.substr(pos_, lt - pos_);
        pos_ = lt;
        return plainText(out, false);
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
    std::vector<Place> plain;
    std::size_t nextPlain = 0;
    PieceReader reader(in, {"sst"}, false, limits);
    reader.read([](std::string_view, std::string_view) { return true; },
                [&](pugi::xml_node si) {
                    if (localName(si.name()) == "si")
                        add(stringItemText(si));
                },
                [&](std::string_view markup) -> std::size_t {
                    if (!limits.plainCellsDirect)
                        return 0;
                    markup = upToPlaceLimit(markup);
                    std::string_view text;
                    const std::size_t length = PlainMarkupReader(markup).readStringItem(text);
                    if (length != 0)
                        plain.emplace_back(markup, text);
                    return length;
                },
                [&](std::string_view item) {
                    add(unescapeXString(plain[nextPlain++].in(item)));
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
        constexpr std::size_t most = std::numeric_limits<std::uint32_t>::max();
        if (shared) {
            if (*shared > most)
                tooLarge("its " + sheet.label + " uses too many shared strings");
            cell.at = static_cast<std::uint32_t>(*shared);
        } else {
            const std::size_t at = sheet.texts.size();
            appendValidUtf8(sheet.texts, text);
            if (sheet.texts.size() > most)
                tooLarge("the cells of its " + sheet.label + " hold more than 4 GB of text");
            cell.at = static_cast<std::uint32_t>(at);
            cell.size = static_cast<std::uint32_t>(sheet.texts.size() - at);
        }
        sheet.cells.push_back(cell);
    };
    // The plain cells of the run being read, until their turn comes.
    std::vector<KeptCell> plain;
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
        [&](std::string_view markup) -> std::size_t {
            if (!limits.plainCellsDirect)
                return 0;
            markup = upToPlaceLimit(markup);
            PlainCell cell;
            const std::size_t length = PlainMarkupReader(markup).readCell(cell);
            if (length != 0)
                plain.emplace_back(markup, cell);
            return length;
        },
        [&](std::string_view item) {
            const PlainCell cell = plain[nextPlain++].in(item);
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
