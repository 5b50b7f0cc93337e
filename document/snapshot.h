#pragma once

#include "document/ale.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The undo snapshot of a document: one line of ASCII-only JSON holding
// "header", "report" (a CSV report's block, only when the log has one),
// "body", "keys" and then one member per distinct column name that mirrors its
// cells (the last column of a repeated name, where the name first stands; none
// for a column named "header", "body" or "keys", nor for one named "report"
// when the block is written). A reader takes "report" as the block only before
// "keys"; a snapshot without it has none.

// Hands the snapshot text to `sink` a block of about a megabyte at a time, so
// the text of a big log never stands in memory whole. Stops, returning false,
// as soon as `sink` does.
bool writeSnapshot(const Ale& ale, const std::function<bool(std::string_view)>& sink);
// The whole text, for small documents and tests.
std::string snapshotText(const Ale& ale);

// The snapshot text in order: fixed text, and where the cells of a column go
// (its brackets are in the text around it). A column without cells has no
// part of its own. What a writer that gets the rows a stretch at a time needs
// to put the text together once it has every column's cells.
struct SnapshotPart {
    std::string text;
    std::optional<std::size_t> column;
};
std::vector<SnapshotPart> snapshotLayout(const Ale& ale);

// The cells of rows [from, to) of a column as the snapshot writes them in the
// column's array: ", " before each but the column's first (row 0). `plain`
// (snapshotCellsPlain) says that no cell needs escaping, so each goes out as
// it stands.
bool snapshotCellsPlain(const Column& column);
void appendSnapshotCells(std::string& out, const Column& column, std::size_t from, std::size_t to,
                         bool plain);

// Takes header, report, keys and body from snapshot text; the mirror members are
// skipped. On any error the document is left as it was and false is returned
// with a reason in *error. `passed`, when given, hears now and then how far
// the reading has come: the text before that offset is not looked at again.
//
// `knownRows` names the columns the caller holds already, with the very cells
// the snapshot has for them: knownRows[c] is the row count of column c, or
// Ale::knownAbsent. Such a column is read through and its cells are counted,
// a count other than knownRows[c] being damage, but nothing is built: it is
// left empty, for the caller to fill from its own copy.
bool fromSnapshotText(Ale& ale, std::string_view text, std::string* error = nullptr,
                      const std::function<void(std::size_t)>& passed = {},
                      std::span<const std::size_t> knownRows = {});

} // namespace rowmend
