#include "document/xlsxfile.h"

#include "document/csvfile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace rowmend {
namespace {

// Thrown inside the reader only; readxlsx turns it into the message of a load
// that ends.
struct XlsxFault {
    std::string reason;
};

[[noreturn]] void fail(std::string reason) {
    throw XlsxFault{std::move(reason)};
}

[[noreturn]] void damaged(const std::string& detail) {
    fail("The workbook is damaged: " + detail + ".");
}

// The sheet limits of the format itself: XFD is the last column.
constexpr std::uint32_t maxColumn = 16384;
constexpr std::uint32_t maxRow = 1048576;

// ---- the zip container -----------------------------------------------------

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

Zip openZip(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        fail("It is a folder, not a workbook.");
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (z)
        return Zip(z);
    switch (code) {
    case ZIP_ER_NOZIP: {
        // Password-protected workbooks and old .xls files are compound
        // documents, not zips; the user can do something about those.
        char head[8] = {};
        std::ifstream(path, std::ios::binary).read(head, sizeof head);
        if (std::string_view(head, sizeof head) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
            fail("The file is a password-protected workbook or an old .xls file; save it as an "
                 "unprotected .xlsx workbook and open that.");
        fail("The file is not an XLSX workbook.");
    }
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
    case ZIP_ER_READ:
        fail("The file could not be read: " + zipErrorText(code) + ".");
    default:
        damaged(zipErrorText(code));
    }
}

// Reads one part, or returns nothing when the archive has no part of that name.
// The size in the archive is checked first, and the bytes are counted while
// reading too, since a hostile archive may claim any size it likes.
std::optional<std::string> readPart(zip_t* zip, const std::string& name, const XlsxLimits& limits) {
    zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0)
        index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    const auto tooLarge = [&] {
        fail("The workbook is too large to load: its part " + name + " unpacks to more than " +
             std::to_string(limits.maxPartBytes >> 20) + " MiB.");
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        damaged(name + ": " + zip_strerror(zip));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limits.maxPartBytes)
        tooLarge();
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        damaged(name + ": " + zip_strerror(zip));
    std::string out;
    if (st.valid & ZIP_STAT_SIZE)
        out.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(st.size, 16u << 20)));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0)
            damaged(name + ": " + zip_file_strerror(file.get()));
        if (n == 0)
            break;
        if (out.size() + static_cast<std::uint64_t>(n) > limits.maxPartBytes)
            tooLarge();
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

// ---- XML helpers -------------------------------------------------------------

// Producers differ in namespace prefixes ("x:sheetData"), so elements and
// attributes are matched by their local names.
std::string_view localName(const char* name) {
    std::string_view s(name);
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            return c;
    return {};
}

template <class F> void forChildren(pugi::xml_node node, std::string_view name, F&& f) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            f(c);
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (localName(a.name()) == name)
            return a;
    return {};
}

// Parses a part in place; the text must outlive the document.
void parseXml(pugi::xml_document& doc, std::string& text, const std::string& part) {
    // Whitespace-only text is kept where it is an element's only content, so a
    // cell holding a blank stays a blank.
    const pugi::xml_parse_result r = doc.load_buffer_inplace(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        damaged(part + " is not well-formed XML (" + r.description() + ")");
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool parseUnsigned(std::string_view s, std::uint64_t& value) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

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
            unsigned cp = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6; ++k) {
                const int h = hex(s[i + k]);
                ok = ok && h >= 0;
                cp = cp * 16 + static_cast<unsigned>(std::max(h, 0));
            }
            // NUL and lone surrogates are no text; such an escape stays as written.
            if (ok && cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) {
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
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

// ---- package structure ---------------------------------------------------------

struct Relationship {
    std::string type;
    std::string target; // a part name within the package
};

// Resolves a relationship target against the folder of the part that owns it.
std::string resolveTarget(const std::string& folder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string seg = joined.substr(start, slash - start);
        if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships of a part, by id; empty when it has none.
std::map<std::string, Relationship> relationshipsOf(zip_t* zip, const std::string& part,
                                                    const XlsxLimits& limits) {
    const std::string folder = folderOf(part);
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::map<std::string, Relationship> rels;
    std::optional<std::string> text = readPart(zip, relsName, limits);
    if (!text)
        return rels;
    pugi::xml_document doc;
    parseXml(doc, *text, relsName);
    forChildren(child(doc, "Relationships"), "Relationship", [&](pugi::xml_node r) {
        if (std::string_view(attribute(r, "TargetMode").value()) == "External")
            return;
        rels[attribute(r, "Id").value()] = {attribute(r, "Type").value(),
                                            resolveTarget(folder, attribute(r, "Target").value())};
    });
    return rels;
}

std::optional<std::string> targetOfType(const std::map<std::string, Relationship>& rels,
                                        std::string_view typeTail) {
    for (const auto& [id, rel] : rels)
        if (endsWith(rel.type, typeTail))
            return rel.target;
    return std::nullopt;
}

// ---- number formats ------------------------------------------------------------

enum class DateKind { None, Date, Time, DateTime };

// The built-in formats that show dates and times.
DateKind builtinKind(std::uint64_t id) {
    if (id >= 14 && id <= 17)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

// Whether a format code shows a date or a time: its date and time letters count
// only outside quoted text, escapes, fill and padding characters and brackets
// (except the elapsed-time brackets [h], [mm], [ss]). Only the first section is
// looked at. An "m" alone is a month; beside h or s it counts as minutes.
DateKind formatCodeKind(std::string_view code) {
    bool date = false;
    bool time = false;
    bool m = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break;
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const auto close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;
            i = close;
            continue;
        }
        switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
            date = true;
            break;
        case 'h':
        case 'H':
        case 's':
        case 'S':
            time = true;
            break;
        case 'm':
        case 'M':
            m = true;
            break;
        default:
            break;
        }
    }
    if (m && !time)
        date = true;
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

// The date kind of every cell style (the index a cell's "s" names).
std::vector<DateKind> styleKinds(pugi::xml_node styleSheet) {
    std::map<std::uint64_t, DateKind> custom;
    forChildren(child(styleSheet, "numFmts"), "numFmt", [&](pugi::xml_node f) {
        std::uint64_t id = 0;
        if (parseUnsigned(attribute(f, "numFmtId").value(), id))
            custom[id] = formatCodeKind(attribute(f, "formatCode").value());
    });
    std::vector<DateKind> kinds;
    forChildren(child(styleSheet, "cellXfs"), "xf", [&](pugi::xml_node xf) {
        std::uint64_t id = 0;
        DateKind kind = DateKind::None;
        if (parseUnsigned(attribute(xf, "numFmtId").value(), id)) {
            const auto it = custom.find(id);
            kind = it != custom.end() ? it->second : builtinKind(id);
        }
        kinds.push_back(kind);
    });
    return kinds;
}

// ---- cell values -------------------------------------------------------------

std::string twoDigits(long v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02ld", v);
    return buf;
}

// A serial day number as a date, a date and time, or a time of day. Serials are
// days since 1899-12-30 (1900 system; 1900-02-29 is the day Lotus counted by
// mistake and spreadsheets still number) or since 1904-01-01.
std::string serialText(double serial, bool date1904, DateKind kind) {
    const double lastSerial = date1904 ? 2957003 : 2958465; // 9999-12-31
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial + 1)
        return xlsxNumberText(serial);
    const auto totalSeconds = static_cast<long long>(std::llround(serial * 86400.0));
    const long long days = totalSeconds / 86400;
    const long seconds = static_cast<long>(totalSeconds % 86400);
    const std::string clock = twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
                              twoDigits(seconds % 60);
    if (kind == DateKind::Time && days == 0)
        return clock;

    using namespace std::chrono;
    std::string date;
    if (!date1904 && days == 60) {
        date = "1900-02-29";
    } else {
        const sys_days epoch = date1904    ? sys_days{year{1904} / 1 / 1}
                               : days < 60 ? sys_days{year{1899} / 12 / 31}
                                           : sys_days{year{1899} / 12 / 30};
        const year_month_day ymd{epoch + std::chrono::days{days}};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        date = buf;
    }
    return seconds == 0 ? date : date + " " + clock;
}

// A date cell of ISO 8601 text (t="d"), in the same form as serial dates.
std::string isoDateText(std::string text) {
    if (!text.empty() && text.back() == 'Z')
        text.pop_back();
    const auto t = text.find('T');
    if (t == std::string::npos)
        return text;
    std::string time = text.substr(t + 1);
    const auto fraction = time.find('.');
    if (fraction != std::string::npos)
        time.erase(fraction);
    if (time == "00:00:00" || time == "00:00")
        return text.substr(0, t);
    return text.substr(0, t) + " " + time;
}

struct CellContext {
    const std::vector<std::string>& sharedStrings;
    const std::vector<DateKind>& styles;
    bool date1904;
};

// The text of a cell; empty for a cell without a value.
std::string cellText(pugi::xml_node c, const CellContext& ctx) {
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
        return ctx.sharedStrings[static_cast<std::size_t>(index)];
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
    if (type == "d")
        return isoDateText(std::string(value));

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
    std::uint64_t style = 0;
    if (parseUnsigned(attribute(c, "s").value(), style) && style < ctx.styles.size() &&
        ctx.styles[static_cast<std::size_t>(style)] != DateKind::None)
        return serialText(number, ctx.date1904, ctx.styles[static_cast<std::size_t>(style)]);
    return xlsxNumberText(number);
}

// "BC12" as column 55, row 12; the row is 0 when the reference has none.
bool parseCellRef(std::string_view ref, std::uint32_t& column, std::uint64_t& row) {
    std::size_t i = 0;
    std::uint64_t col = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ref[i])));
        col = col * 26 + static_cast<std::uint64_t>(up - 'A' + 1);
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

struct Cell {
    std::uint64_t row;
    std::uint32_t column;
    std::string text;
};

std::vector<Cell> sheetCells(pugi::xml_node worksheet, const CellContext& ctx,
                             const XlsxLimits& limits) {
    std::vector<Cell> cells;
    std::uint64_t rowIndex = 0;
    forChildren(child(worksheet, "sheetData"), "row", [&](pugi::xml_node row) {
        const pugi::xml_attribute r = attribute(row, "r");
        if (r) {
            if (!parseUnsigned(r.value(), rowIndex))
                damaged(std::string("a row is numbered \"") + r.value() + "\"");
        } else {
            ++rowIndex;
        }
        if (rowIndex == 0 || rowIndex > maxRow)
            damaged("a row lies beyond row " + std::to_string(maxRow));
        std::uint32_t column = 0;
        forChildren(row, "c", [&](pugi::xml_node c) {
            const pugi::xml_attribute ref = attribute(c, "r");
            std::uint64_t refRow = 0;
            if (ref) {
                if (!parseCellRef(ref.value(), column, refRow))
                    damaged(std::string("a cell has the position \"") + ref.value() +
                            "\", beyond column XFD or no position at all");
            } else if (++column > maxColumn) {
                damaged("a row holds cells beyond column XFD");
            }
            std::string text = cellText(c, ctx);
            if (text.empty())
                return;
            if (cells.size() >= limits.maxCells)
                fail("The workbook is too large to load: its first worksheet holds more than " +
                     std::to_string(limits.maxCells) + " cells.");
            cells.push_back({rowIndex, column, std::move(text)});
        });
    });
    return cells;
}

// The cells as a table that starts at the first row and the first column that
// hold a value; rows between them without a value become rows of empty cells.
TableRows tableOf(std::vector<Cell>& cells, const XlsxLimits& limits) {
    if (cells.empty())
        return {};
    std::uint64_t firstRow = cells.front().row, lastRow = firstRow;
    std::uint32_t firstCol = cells.front().column, lastCol = firstCol;
    for (const Cell& c : cells) {
        firstRow = std::min(firstRow, c.row);
        lastRow = std::max(lastRow, c.row);
        firstCol = std::min(firstCol, c.column);
        lastCol = std::max(lastCol, c.column);
    }
    const std::uint64_t rows = lastRow - firstRow + 1;
    const std::uint64_t cols = lastCol - firstCol + 1;
    if (rows * cols > limits.maxCells)
        fail("The workbook is too large to load: its first worksheet spans " +
             std::to_string(rows) + " rows and " + std::to_string(cols) + " columns.");
    TableRows table(static_cast<std::size_t>(rows), std::vector<std::string>(cols));
    for (Cell& c : cells)
        table[c.row - firstRow][c.column - firstCol] = std::move(c.text);
    return table;
}

TableRows readWorkbook(const std::filesystem::path& path, const XlsxLimits& limits) {
    const Zip zip = openZip(path);
    const auto rootRels = relationshipsOf(zip.get(), "", limits);
    const std::string workbookPart =
        targetOfType(rootRels, "/officeDocument").value_or("xl/workbook.xml");
    std::optional<std::string> workbookText = readPart(zip.get(), workbookPart, limits);
    if (!workbookText)
        fail("The file is not an XLSX workbook: it has no workbook part.");
    pugi::xml_document workbook;
    parseXml(workbook, *workbookText, workbookPart);
    const pugi::xml_node wb = child(workbook, "workbook");
    const std::string_view date1904Flag = attribute(child(wb, "workbookPr"), "date1904").value();
    const bool date1904 = date1904Flag == "1" || date1904Flag == "true";

    const auto rels = relationshipsOf(zip.get(), workbookPart, limits);
    std::optional<std::string> sheetPart;
    forChildren(child(wb, "sheets"), "sheet", [&](pugi::xml_node sheet) {
        const auto it = rels.find(attribute(sheet, "id").value());
        if (!sheetPart && it != rels.end() && endsWith(it->second.type, "/worksheet"))
            sheetPart = it->second.target;
    });
    if (!sheetPart)
        fail("The workbook has no worksheet.");

    std::vector<std::string> sharedStrings;
    if (const auto part = targetOfType(rels, "/sharedStrings")) {
        if (std::optional<std::string> text = readPart(zip.get(), *part, limits)) {
            pugi::xml_document doc;
            parseXml(doc, *text, *part);
            forChildren(child(doc, "sst"), "si",
                        [&](pugi::xml_node si) { sharedStrings.push_back(stringItemText(si)); });
        }
    }
    std::vector<DateKind> styles;
    if (const auto part = targetOfType(rels, "/styles")) {
        if (std::optional<std::string> text = readPart(zip.get(), *part, limits)) {
            pugi::xml_document doc;
            parseXml(doc, *text, *part);
            styles = styleKinds(child(doc, "styleSheet"));
        }
    }

    std::optional<std::string> sheetText = readPart(zip.get(), *sheetPart, limits);
    if (!sheetText)
        damaged("its first worksheet " + *sheetPart + " is missing");
    std::vector<Cell> cells;
    {
        pugi::xml_document sheet;
        parseXml(sheet, *sheetText, *sheetPart);
        cells = sheetCells(child(sheet, "worksheet"), {sharedStrings, styles, date1904}, limits);
    }
    sheetText.reset();
    return tableOf(cells, limits);
}

} // namespace

std::string xlsxNumberText(double value) {
    if (value == 0)
        return "0"; // negative zero too
    const double magnitude = std::fabs(value);
    const auto format = magnitude >= 1e-4 && magnitude < 1e16 ? std::chars_format::fixed
                                                              : std::chars_format::scientific;
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, ec == std::errc() ? end : buf);
}

LoadResult readxlsx(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits) {
    TableRows rows;
    try {
        rows = readWorkbook(path, limits);
    } catch (const XlsxFault& fault) {
        return loadEnds(path, fault.reason);
    } catch (const std::bad_alloc&) {
        return loadEnds(path, "The workbook is too large to load into memory.");
    }
    switch (fillFromRows(ale, std::move(rows))) {
    case FillOutcome::NoRows:
    case FillOutcome::NoNames:
        return loadEnds(path, "The first worksheet holds no column names.");
    case FillOutcome::NamesOnly:
    case FillOutcome::Filled:
        break;
    }
    return {true, {}};
}

} // namespace rowmend
