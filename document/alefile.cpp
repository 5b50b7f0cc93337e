#include "document/alefile.h"

#include "document/excerpt.h"
#include "document/lines.h"
#include "document/savefile.h"
#include "document/utf8.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace rowmend {
namespace {

constexpr std::size_t maxCellCodePoints = 255;

std::string blanksToTabs(std::string_view entry) {
    std::string out(entry);
    std::replace(out.begin(), out.end(), ' ', '\t');
    return out;
}

bool listed(std::span<const std::string_view> entries, std::string_view text) {
    return std::find(entries.begin(), entries.end(), text) != entries.end();
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Calls `each` with the heading lines the heading check looks at: those
// before the first empty line, every tab read as a blank.
template <typename Fn> void forEachHeadingLine(const std::vector<std::string>& header, Fn each) {
    for (const std::string& raw : header) {
        if (raw.empty())
            break;
        std::string line = raw;
        std::replace(line.begin(), line.end(), '\t', ' ');
        each(line);
    }
}

} // namespace

bool isFpsEntry(std::string_view text) {
    return listed(fpsEntries, text);
}

bool isFormatEntry(std::string_view text) {
    return listed(videoFormatEntries, text) || listed(filmFormatEntries, text);
}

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

std::vector<std::string> namesOfLine(std::string_view line, ReadBudget& budget) {
    // Trailing empty names are dropped anyway: they are not even counted.
    const std::size_t kept = line.find_last_not_of('\t');
    line = kept == std::string_view::npos ? std::string_view() : line.substr(0, kept + 1);
    const std::size_t count = countFields(line, budget.limits().maxColumns + 1);
    budget.columns(count);
    budget.add(0, line.size());
    std::vector<std::string> names;
    names.reserve(count);
    forEachField(line, count,
                 [&](std::size_t, std::string_view name) { names.emplace_back(name); });
    return names;
}

void RowFiller::reserve(const LineCursor& rest) {
    // Rows from the line ends still to come; room for the text of each column
    // from the lines at the start, so the columns fill without regrowing.
    // Never more than the budget allows: a file of empty lines says nothing
    // of the rows it makes.
    const std::size_t columns = std::max<std::size_t>(columns_.size(), 1);
    const std::size_t rows = static_cast<std::size_t>(
        std::min<std::uint64_t>(estimateLines(rest), budget_.limits().maxCells / columns + 1));
    const std::uint64_t maxBytes = budget_.limits().maxTextBytes / columns + 64;
    LineCursor sample = rest;
    std::vector<std::size_t> bytes(columns_.size());
    std::size_t lines = 0;
    std::string_view line;
    while (lines < 512 && sample.next(line)) {
        forEachField(line, columns_.size(),
                     [&](std::size_t c, std::string_view field) { bytes[c] += field.size(); });
        ++lines;
    }
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const std::size_t perRow = lines ? bytes[c] / lines + 1 : 0;
        columns_[c].reserve(rows, static_cast<std::size_t>(std::min<std::uint64_t>(
                                      rows * perRow + rows * perRow / 8 + 64, maxBytes)));
    }
}

void RowFiller::add(std::string_view line, std::size_t fields) {
    const std::size_t columns = columns_.size();
    std::size_t bytes = 0;
    forEachField(line, columns, [&](std::size_t c, std::string_view field) {
        columns_[c].push_back(field);
        bytes += field.size();
    });
    for (std::size_t c = fields; c < columns; ++c)
        columns_[c].push_back({});
    budget_.add(columns, bytes);
}

std::size_t estimateLines(const LineCursor& rest) {
    const std::string_view text = rest.remaining();
    std::size_t cr = 0;
    std::size_t lf = 0;
    for (const char end : {'\r', '\n'}) {
        std::size_t& count = end == '\r' ? cr : lf;
        const char* p = text.data();
        const char* const stop = p + text.size();
        while (const void* hit = std::memchr(p, end, static_cast<std::size_t>(stop - p))) {
            ++count;
            p = static_cast<const char*>(hit) + 1;
        }
    }
    return std::max(cr, lf) + 1;
}

LoadResult readAleLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget) {
    std::string_view line;
    bool marker = false;
    while (!marker && lines.next(line)) {
        budget.add(0, line.size());
        ale.header.emplace_back(line);
        marker = line == "Column";
    }
    if (!marker)
        return loadEnds(path, "There is no line \"Column\", so the file names no columns.");
    if (lines.next(line))
        ale.initcontent(namesOfLine(line, budget));
    if (ale.keys.empty())
        return loadEnds(path, "The line after \"Column\" names no columns.");

    const std::size_t columns = ale.keys.size();
    const LineCursor afterNames = lines;
    bool data = false;
    while (!data && lines.next(line))
        data = line == "Data";
    RowFiller rows(ale.body, budget);
    if (!data) {
        // Without a "Data" line nothing tells rows from the lines around them,
        // so only lines with a field for every column count.
        lines = afterNames;
        rows.reserve(lines);
        while (lines.next(line)) {
            const std::size_t fields = countFields(line, columns);
            if (fields >= columns)
                rows.add(line, fields);
        }
        return {true, {}};
    }
    // After "Data" every line is a row; one that lost its trailing tabs is
    // padded rather than dropped. Blank lines there are no rows unless they
    // hold a field for every column, as the writer's all-empty rows do.
    rows.reserve(lines);
    while (lines.next(line)) {
        const std::size_t fields = countFields(line, columns);
        if (fields < columns && isBlankRecord(line))
            continue;
        rows.add(line, fields);
    }
    return {true, {}};
}

LoadResult readale(Ale& ale, std::string_view text, const std::filesystem::path& path,
                   const ReadLimits& limits) {
    return guardedLoad(ale, path, [&] {
        ReadBudget budget(limits);
        return readAleLines(ale, LineCursor(text), path, budget);
    });
}

HeadingCheck syncheader(const std::vector<std::string>& header) {
    // The three tests run independently on every line; only the film sentence
    // ends without a line feed, as the warning has always read.
    struct Rule {
        std::string_view keyword;
        bool skipAudio;
        std::span<const std::string_view> entries;
        std::optional<std::string> HeadingCheck::*selected;
        std::string_view sentence;
    };
    static const Rule rules[] = {
        {"FPS", false, fpsEntries, &HeadingCheck::fps, "FPS not properly defined.\n"},
        {"VIDEO_FORMAT", true, videoFormatEntries, &HeadingCheck::videoFormat,
         "VIDEO_FORMAT not properly defined.\n"},
        {"FILM_FORMAT", true, filmFormatEntries, &HeadingCheck::filmFormat,
         "FILM_FORMAT not properly defined."},
    };
    HeadingCheck check;
    std::string message = "Warning!\n";
    bool appended = false;
    forEachHeadingLine(header, [&](const std::string& line) {
        for (const Rule& rule : rules) {
            if (!contains(line, rule.keyword) || (rule.skipAudio && contains(line, "AUDIO")))
                continue;
            if (listed(rule.entries, line)) {
                check.*rule.selected = line;
            } else {
                message += rule.sentence;
                appended = true;
            }
        }
    });
    if (appended)
        check.warning = std::move(message);
    return check;
}

OutputHeading outputHeadingOf(const std::vector<std::string>& header) {
    OutputHeading found;
    forEachHeadingLine(header, [&](const std::string& line) {
        if (isFpsEntry(line))
            found.fps = line;
        else if (isFormatEntry(line))
            found.format = line;
    });
    return found;
}

static void appendAleCell(std::string& out, std::string_view cell) {
    // Most cells are short and on one line: they go out as they are.
    if (cell.size() <= maxCellCodePoints &&
        std::none_of(cell.begin(), cell.end(), [](char c) { return c == '\r' || c == '\n'; })) {
        out.append(cell);
        return;
    }
    out += prepareAleCell(cell);
}

std::string prepareAleCell(std::string_view cell) {
    std::string lf(cutAfterCodePoints(cell, maxCellCodePoints));
    std::replace(lf.begin(), lf.end(), '\r', '\n');
    std::string out;
    out.reserve(lf.size());
    for (std::size_t i = 0; i < lf.size(); ++i) {
        out += lf[i];
        if (lf[i] == '\n' && i + 1 < lf.size() && lf[i + 1] == '\n')
            ++i;
    }
    return out;
}

std::string aleText(const Ale& ale, std::string_view headingFormat, std::string_view headingFPS) {
    std::string out;
    std::size_t estimate = 256;
    for (const auto& column : ale.body)
        for (const auto& cell : column)
            estimate += cell.size() + 1;
    out.reserve(estimate);
    out += "Heading\r";
    out += "FIELD_DELIM\tTABS\r";
    out += blanksToTabs(headingFormat) + "\r";
    out += "AUDIO_FORMAT\t48khz\r\n";
    out += blanksToTabs(headingFPS) + "\r\r";
    out += "Column\r";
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
    // The longest column sets the row count, so a document that lost its
    // equal lengths still loses no cell here.
    std::size_t rows = 0;
    for (const auto& column : ale.body)
        rows = std::max(rows, column.size());
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < ale.keys.size(); ++c) {
            if (c > 0)
                out += '\t';
            if (c < ale.body.size() && r < ale.body[c].size())
                appendAleCell(out, ale.body[c][r]);
        }
        out += '\r';
    }
    return out;
}

WriteResult writeAle(const std::filesystem::path& path, const Ale& ale,
                     std::string_view headingFormat, std::string_view headingFPS,
                     const std::string& encoding) {
    return writeEncoded(path, aleText(ale, headingFormat, headingFPS), encoding);
}

} // namespace rowmend
