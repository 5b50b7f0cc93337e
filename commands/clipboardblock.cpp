#include "commands/clipboardblock.h"

#include "commands/rewrite.h"

#include "document/csvfile.h"
#include "document/lines.h"

#include <algorithm>

namespace rowmend {
namespace {

// Quoting covers every character a reader splits records at, not only CR and
// LF: a cell holding a form feed or U+2028 would otherwise come back as two
// rows.
bool needsQuotes(std::string_view field) {
    for (std::size_t i = 0; i < field.size(); ++i)
        if (field[i] == '\t' || field[i] == '"' || lineBoundaryAt(field, i) > 0)
            return true;
    return false;
}

bool endsField(std::string_view text, std::size_t i) {
    return i == text.size() || text[i] == '\t' || lineBoundaryAt(text, i) > 0;
}

// A quoted field starting at text[i] (a double quote): its unquoted value and
// the position after the closing quote, or false when it is not well formed.
bool readQuotedField(std::string_view text, std::size_t& i, std::string& value) {
    std::size_t j = i + 1;
    value.clear();
    for (;;) {
        const std::size_t quote = text.find('"', j);
        if (quote == std::string_view::npos)
            return false;
        value.append(text.substr(j, quote - j));
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
            value += '"';
            j = quote + 2;
            continue;
        }
        if (!endsField(text, quote + 1))
            return false;
        i = quote + 1;
        return true;
    }
}

} // namespace

std::string writeClipboardBlock(const std::vector<std::vector<std::string>>& records) {
    std::string out;
    std::vector<std::string_view> fields;
    for (const auto& record : records) {
        fields.assign(record.begin(), record.end());
        appendDelimitedRecord(out, fields, '\t', needsQuotes);
    }
    return out;
}

std::string copyBlock(const Ale& ale, const Selection& selected) {
    const std::optional<CellIndex> corner = topLeft(selected);
    if (!corner)
        return {};
    std::size_t bottom = corner->row;
    std::size_t right = corner->column;
    for (const CellIndex& cell : selected) {
        bottom = std::max(bottom, cell.row);
        right = std::max(right, cell.column);
    }
    const std::size_t height = bottom - corner->row + 1;
    const std::size_t width = right - corner->column + 1;
    std::vector<bool> chosen(height * width);
    for (const CellIndex& cell : selected)
        if (cell.row < ale.rowCount() && cell.column < ale.columnCount())
            chosen[(cell.row - corner->row) * width + (cell.column - corner->column)] = true;
    std::string out;
    std::vector<std::string_view> fields(width);
    for (std::size_t k = 0; k < height; ++k) {
        for (std::size_t m = 0; m < width; ++m)
            fields[m] = chosen[k * width + m] ? ale.cell(corner->column + m, corner->row + k)
                                              : std::string_view();
        appendDelimitedRecord(out, fields, '\t', needsQuotes);
    }
    return out;
}

std::vector<std::vector<std::string>> readClipboardBlock(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    if (text.empty())
        return records;
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        // After a trailing tab the last field is empty and starts at the end.
        if (i == text.size() || text[i] != '"' || !readQuotedField(text, i, field)) {
            std::size_t end = i;
            while (!endsField(text, end))
                ++end;
            field.assign(text.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i < text.size() && text[i] == '\t') {
            ++i;
            continue;
        }
        records.push_back(std::move(fields));
        fields.clear();
        if (i == text.size())
            break;
        i += lineBoundaryAt(text, i);
        if (i == text.size())
            break; // a line end at the very end adds no record
    }
    return records;
}

CommandResult pasteBlock(Ale& ale, const Selection& selected, std::string_view text,
                         std::size_t* widest) {
    CommandResult result;
    const std::optional<CellIndex> corner = topLeft(selected);
    if (!corner)
        return result;
    const auto records = readClipboardBlock(text);
    if (widest) {
        *widest = 0;
        for (const auto& record : records)
            *widest = std::max(*widest, record.size());
    }
    // The fields each column takes, by row; the rest is left out.
    std::vector<std::vector<std::size_t>> rowsOf;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::size_t row = corner->row + k;
        for (std::size_t m = 0; m < records[k].size(); ++m) {
            const std::size_t column = corner->column + m;
            if (row >= ale.rowCount() || column >= ale.columnCount()) {
                ++result.leftOut;
                continue;
            }
            if (rowsOf.size() <= m)
                rowsOf.resize(m + 1);
            rowsOf[m].push_back(row);
        }
    }
    // Every column is written anew first, counted against the log's budget
    // as one paste; the new columns take their places only once all are made.
    const CommandResult made = guardedCommand(
        "Paste",
        [&]() -> CommandResult {
            CommandBudget budget(ale, "Paste");
            std::vector<std::optional<Column>> columns;
            columns.reserve(rowsOf.size());
            for (std::size_t m = 0; m < rowsOf.size(); ++m) {
                bool withinBudget = true;
                columns.push_back(rewrittenColumn(
                    ale, corner->column + m, rowsOf[m],
                    [&](std::size_t row) {
                        return std::optional<std::string_view>(records[row - corner->row][m]);
                    },
                    budget, result.changed, withinBudget));
                if (!withinBudget)
                    return CommandResult::refused(budget.refusal());
            }
            for (std::size_t m = 0; m < columns.size(); ++m)
                if (columns[m])
                    ale.setColumn(corner->column + m, std::move(*columns[m]));
            return {};
        },
        refusedWith);
    if (!made.ok)
        return made;
    if (result.leftOut == 1)
        result.message = "1 pasted cell lies beyond the last row or column and was left out.";
    else if (result.leftOut > 1)
        result.message = std::to_string(result.leftOut) +
                         " pasted cells lie beyond the last row or column and were left out.";
    return result;
}

} // namespace rowmend
