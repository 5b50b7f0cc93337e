#include "document/alefile.h"

#include "document/excerpt.h"
#include "document/fileread.h"
#include "document/lines.h"
#include "document/logwriter.h"
#include "document/tabrows.h"
#include "document/utf8.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace rowmend {

LoadResult decodeLogBytes(const std::filesystem::path& path, std::string_view bytes,
                          const std::string& encoding, std::string& text) {
    DecodeError failure;
    if (decodeBytes(bytes, encoding, text, &failure))
        return {true, {}};
    // The message users know, and on a line of its own the file and where.
    std::string message = std::string(decodeFailedMessage) + "\n" + path.string() + ": ";
    if (failure.line == 0)
        message += quotedExcerpt(encoding) + " is no text encoding";
    else
        message += "line " + std::to_string(failure.line) +
                   " holds bytes that are not defined in " + encoding;
    return {false, std::move(message)};
}

LoadResult decodelog(const std::filesystem::path& path, const std::string& encoding,
                     std::string& text) {
    std::string bytes;
    std::string error;
    if (!readWholeFile(path, bytes, &error))
        return {false, error};
    return decodeLogBytes(path, bytes, encoding, text);
}

namespace {

// Without a "Data" line nothing tells rows from the lines around them, so
// only lines with a field for every column count.
bool rowWithoutData(std::string_view, std::size_t fields, std::size_t columns) {
    return fields >= columns;
}

// After "Data" every line is a row; one that lost its trailing tabs is padded
// rather than dropped. Blank lines there are no rows unless they hold a field
// for every column, as the writer's all-empty rows do.
bool rowAfterData(std::string_view line, std::size_t fields, std::size_t columns) {
    return fields >= columns || !isBlankRecord(line);
}

} // namespace

LoadResult readAleHead(Ale& ale, LineCursor& lines, const std::filesystem::path& path,
                       ReadBudget& budget, RowRule& rule) {
    std::string_view line;
    bool marker = false;
    while (!marker && lines.next(line)) {
        budget.add(0, line.size());
        ale.header.emplace_back(line);
        marker = line == "Column";
    }
    if (!marker)
        return loadEnds(path, "There is no line \"Column\", so the file names no columns.");
    if (lines.next(line)) {
        // Some tools put empty lines between "Column" and the names; the
        // first line after them names the columns, unless it is the "Data"
        // line, which leaves the log without names as only empty lines do.
        bool skipped = false;
        while (line.empty() && lines.next(line))
            skipped = true;
        if (!(skipped && line == "Data"))
            ale.initcontent(namesOfLine(line, budget));
    }
    if (ale.keys.empty())
        return loadEnds(path, "The line after \"Column\" names no columns.");

    const LineCursor afterNames = lines;
    bool data = false;
    while (!data && lines.next(line))
        data = line == "Data";
    rule = data ? rowAfterData : rowWithoutData;
    if (!data)
        lines = afterNames;
    return {true, {}};
}

LoadResult readAleLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget) {
    RowRule rule = nullptr;
    LoadResult head = readAleHead(ale, lines, path, budget, rule);
    if (head.goesOn)
        fillRows(ale.body, lines, rule, budget);
    return head;
}

LoadResult readale(Ale& ale, std::string_view text, const std::filesystem::path& path,
                   const ReadLimits& limits) {
    return guardedLoad(ale, path, [&] {
        ReadBudget budget(limits);
        return readAleLines(ale, LineCursor(text), path, budget);
    });
}

namespace {

// A cell as the writer puts it, appended: most cells are short and on one
// line and go out whole; the others are cut and their line ends mended with
// the runs between line ends copied whole.
void appendAleCell(std::string& out, std::string_view cell) {
    if (cell.size() > maxCellCodePoints)
        cell = cutAfterCodePoints(cell, maxCellCodePoints);
    std::size_t i = 0;
    bool lastWasLf = false; // the character written last is an LF
    for (;;) {
        static constexpr ByteSet lineBreaks("\r\n");
        const std::size_t end = lineBreaks.findIn(cell, i);
        if (end == std::string_view::npos) {
            out.append(cell.substr(i));
            return;
        }
        if (end > i) {
            out.append(cell.substr(i, end - i));
            lastWasLf = false;
        }
        // Every CR is an LF; a second LF right after one that was written
        // is dropped, and the one after that is written again.
        if (lastWasLf) {
            lastWasLf = false;
        } else {
            out += '\n';
            lastWasLf = true;
        }
        i = end + 1;
    }
}

} // namespace

std::string prepareAleCell(std::string_view cell) {
    std::string out;
    appendAleCell(out, cell);
    return out;
}

void appendAleHead(std::string& out, const Ale& ale, std::string_view headingFormat,
                   std::string_view headingFPS) {
    appendAleHeading(out, ale.header, headingFormat, headingFPS);
    for (std::size_t c = 0; c < ale.keys.size(); ++c) {
        if (c > 0)
            out += '\t';
        // The names line must stay one line of single-tab fields, or every
        // column after a name with a tab or a line break would be lost on
        // reading; such characters are written as blanks.
        for (char ch : ale.keys[c])
            out += (ch == '\t' || ch == '\r' || ch == '\n') ? ' ' : ch;
    }
    out += "\r\r";
    out += "Data\r";
}

std::vector<char> aleColumnsAsTheyStand(const Ale& ale) {
    // Most columns hold no cell that needs preparing, and are known to at
    // once: no line break anywhere in their text and no cell long enough to
    // be cut. Their cells go out as they stand.
    std::vector<char> asTheyStand(ale.keys.size(), 0);
    for (std::size_t c = 0; c < ale.keys.size() && c < ale.body.size(); ++c)
        asTheyStand[c] =
            ale.body[c].longestCell() <= maxCellCodePoints && !ale.body[c].mayHoldAnyOf("\r\n");
    return asTheyStand;
}

void appendAleFields(std::string& out, std::span<const std::string_view> fields,
                     const std::vector<char>* asTheyStand) {
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c > 0)
            out += '\t';
        const std::string_view cell = fields[c];
        // Without column flags the cells are a line's fields, which hold no
        // line break: only a long one needs preparing.
        if (asTheyStand ? (*asTheyStand)[c] != 0 : cell.size() <= maxCellCodePoints)
            out.append(cell);
        else
            appendAleCell(out, cell);
    }
    out += '\r';
}

void appendAleLine(std::string& out, std::string_view fields, std::size_t count,
                   std::size_t longest, std::size_t columns) {
    if (longest <= maxCellCodePoints) {
        // No cell to cut, and a line's fields hold no line break: the line
        // itself, and a tab for each field it lacks.
        out.append(fields);
        out.append(columns - count, '\t');
        out += '\r';
        return;
    }
    std::vector<std::string_view> cells(columns);
    forEachField(fields, columns, [&](std::size_t c, std::string_view field) { cells[c] = field; });
    appendAleFields(out, cells, nullptr);
}

void appendAleRows(std::string& out, const Ale& ale, std::size_t from, std::size_t to,
                   const std::vector<char>& asTheyStand) {
    // A column shorter than the longest (a document that lost its equal
    // lengths) still loses no cell of the others.
    std::vector<std::string_view> fields(ale.keys.size());
    for (std::size_t r = from; r < to; ++r) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            fields[c] =
                c < ale.body.size() && r < ale.body[c].size() ? ale.body[c][r] : std::string_view();
        appendAleFields(out, fields, &asTheyStand);
    }
}

std::string aleText(const Ale& ale, std::string_view headingFormat, std::string_view headingFPS) {
    std::string out;
    appendAleHead(out, ale, headingFormat, headingFPS);
    appendAleRows(out, ale, 0, longestColumn(ale), aleColumnsAsTheyStand(ale));
    return out;
}

} // namespace rowmend
