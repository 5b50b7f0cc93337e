#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace rowmend {

// One clip log in memory: the heading lines of the ALE it came from, the column
// names and one list of UTF-8 cell texts per column. All columns have the same
// length; that invariant is what every reader, writer and command relies on.
class Ale {
public:
    std::vector<std::string> header;
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> body;

    // Gives a fresh document its columns. Trailing empty names are dropped;
    // empty names before a non-empty one stay.
    void initcontent(std::vector<std::string> names);

    // Appends one row. Values beyond the column count are ignored. A row with
    // fewer values than columns changes nothing and returns false.
    bool setcontent(const std::vector<std::string>& row);
    // The same, moving the values in.
    bool setcontent(std::vector<std::string>&& row);

    // Index of the first column of that exact name, or -1.
    int columnIndex(const std::string& name) const;

    // The cells of the first column of that name, or nullptr.
    const std::vector<std::string>* column(const std::string& name) const;
    std::vector<std::string>* column(const std::string& name);

    // Number of rows: the length of the first column (0 without columns).
    std::size_t rowCount() const { return body.empty() ? 0 : body.front().size(); }
    std::size_t columnCount() const { return keys.size(); }

    // The undo snapshot: one line of ASCII-only JSON.
    std::string snapshotText() const;
    // Takes header, keys and body from snapshot text. On any error the document
    // is left as it was and false is returned with a reason in *error.
    bool fromSnapshotText(const std::string& text, std::string* error = nullptr);

    // Writes the snapshot to a file (through a temporary file renamed over it).
    bool backup(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Reads a snapshot file; a missing or damaged file leaves the document unchanged.
    bool restore(const std::filesystem::path& file, std::string* error = nullptr);
};

} // namespace rowmend
