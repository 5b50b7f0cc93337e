#pragma once

#include "document/column.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// One clip log in memory: the heading lines of the ALE it came from, the lines
// above the table of a CSV report, the column names and the UTF-8 cell texts
// of each column. All columns have the same
// length; that invariant is what every reader, writer and command relies on.
//
// Readers and writers walk `body` column by column; commands go through the
// methods below, which keep the invariant.
class Ale {
public:
    std::vector<std::string> header;
    // A recorder's block about the day above a CSV report's table (project,
    // roll, date, ...): its lines as they stand, blank ones included. Empty
    // for every other file. No writer puts it into a table.
    std::vector<std::string> report;
    std::vector<std::string> keys;
    std::vector<Column> body;

    // Gives a fresh document its columns. Trailing empty names are dropped;
    // empty names before a non-empty one stay.
    void initcontent(std::vector<std::string> names);

    // Appends one row. Values beyond the column count are ignored. A row with
    // fewer values than columns changes nothing and returns false.
    template <typename Texts> bool setcontent(const Texts& row) {
        if (row.size() < keys.size())
            return false;
        for (std::size_t i = 0; i < keys.size(); ++i)
            body[i].push_back(row[i]);
        return true;
    }
    bool setcontent(std::initializer_list<std::string_view> row) {
        return setcontent(std::vector<std::string_view>(row));
    }

    // Index of the first column of that exact name, or -1.
    int columnIndex(std::string_view name) const;
    // The cells of the first column of that name, or nullptr.
    const Column* column(std::string_view name) const;

    // Number of rows: the length of the first column (0 without columns).
    std::size_t rowCount() const { return body.empty() ? 0 : body.front().size(); }
    std::size_t columnCount() const { return keys.size(); }

    // One cell. The view lasts until the next change of that column.
    std::string_view cell(std::size_t column, std::size_t row) const { return body[column][row]; }
    void setCell(std::size_t column, std::size_t row, std::string_view text) {
        body[column].set(row, text);
    }
    const Column& cells(std::size_t column) const { return body[column]; }
    // Replaces a whole column; `cells` has one text per row.
    void setColumn(std::size_t column, Column cells);
    // A new column at `position` (0 .. columnCount()); without cells it is
    // empty in every row.
    void insertColumn(std::size_t position, std::string name, Column cells = {});
    void appendColumn(std::string name, Column cells = {}) {
        insertColumn(keys.size(), std::move(name), std::move(cells));
    }
    void removeColumn(std::size_t column);
    void renameColumn(std::size_t column, std::string name);
    // Drops rows (any order, repeats allowed).
    void removeRows(std::vector<std::size_t> rows);
    // Row i becomes the old row order[i]; order is a permutation of the rows.
    void reorderRows(const std::vector<std::size_t>& order);
    // Empties the document: no heading, no report block, no columns, no rows.
    void clear();

    // Heap bytes held by the cells.
    std::size_t memoryBytes() const;

    // What the document holds, cheaply: heading, report block and names, and the stamp of
    // each column. Two equal states are documents with the same content;
    // any change in between (by these methods or through `body`) makes the
    // states differ.
    struct State {
        std::vector<std::string> header;
        std::vector<std::string> report;
        std::vector<std::string> keys;
        std::vector<std::uint64_t> columns;
        bool operator==(const State&) const = default;
    };
    State state() const;

    // Writes the document as an undo snapshot into a file, creating it (for
    // the user alone) or replacing its content where it stands. A file left
    // half written by a failure is the caller's to remove.
    bool backup(const std::filesystem::path& file, std::string* error = nullptr) const;
    // The row count in `knownRows` of a column restore() is not to build.
    static constexpr std::size_t knownAbsent = static_cast<std::size_t>(-1);
    // Takes header, report, keys and body back from a snapshot file; a missing or
    // damaged file leaves the document unchanged. Columns with a row count in
    // `knownRows` (not knownAbsent) are the caller's to fill: they are
    // checked, not built (see fromSnapshotText).
    bool restore(const std::filesystem::path& file, std::string* error = nullptr,
                 std::span<const std::size_t> knownRows = {});
};

} // namespace rowmend
