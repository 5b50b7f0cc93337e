#pragma once

#include "commands/concat.h"
#include "commands/tccolumn.h"
#include "merge/merge.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rowmend {

// Every change a user can make to a log, as a value: what the window's panel
// and table build from their controls and the selection, what
// `rowmend-cli apply` builds from its arguments, and what a recipe keeps.
// An operation carries its arguments and nothing of the window; the open log
// (LogDocument::apply) checks it against the current document, takes the
// undo step and runs it.

// The rows a column command changes, as document row numbers in the order
// they are changed (a row listed twice counts once): none given means every
// row. The window turns its selection into these rows in the command's own
// column (targetRows), so a selection with no cell there is every row.
using RowSet = std::optional<std::vector<std::size_t>>;

struct SetTextOp {
    std::string column, text;
    RowSet rows;
    bool operator==(const SetTextOp&) const = default;
};
struct CaseOp {
    std::string column;
    bool upper = true;
    RowSet rows;
    bool operator==(const CaseOp&) const = default;
};
struct ReplaceOp {
    std::string column, find, replacement;
    RowSet rows;
    bool operator==(const ReplaceOp&) const = default;
};
struct RemovePathOp {
    std::string column;
    bool extension = false;
    RowSet rows;
    bool operator==(const RemovePathOp&) const = default;
};
struct CharsOp {
    std::string column, first, last; // the texts of "First char" and "Last char"
    RowSet rows;
    bool operator==(const CharsOp&) const = default;
};
// The track text into the column "Tracks".
struct TracksOp {
    std::vector<bool> tracks = std::vector<bool>(25, false); // V, A1 ... A24
    RowSet rows;
    bool operator==(const TracksOp&) const = default;
};
// The rows are taken in the column of source 1.
struct ConcatOp {
    ConcatRequest request;
    RowSet rows;
    bool operator==(const ConcatOp&) const = default;
};
// The rows are taken in the source column.
struct TimecodeOp {
    TimecodeRequest request;
    RowSet rows;
    bool operator==(const TimecodeOp&) const = default;
};
// Every row, keyed on the first column of that name; or on the column at
// `index` when the table says which of several columns of one name it is.
struct SortOp {
    std::string column;
    std::optional<std::size_t> index;
    bool operator==(const SortOp&) const = default;
};
struct AddColumnOp {
    std::string name;
    bool operator==(const AddColumnOp&) const = default;
};
// The first column of that name.
struct DeleteColumnOp {
    std::string name;
    bool operator==(const DeleteColumnOp&) const = default;
};
// The columns at these document indexes (a selection in the table).
struct DeleteColumnsOp {
    std::vector<std::size_t> columns;
    bool operator==(const DeleteColumnsOp&) const = default;
};
struct RenameColumnOp {
    std::string name, newName;
    bool operator==(const RenameColumnOp&) const = default;
};
struct DeleteRowsOp {
    std::vector<std::size_t> rows;
    bool operator==(const DeleteRowsOp&) const = default;
};
// A clipboard block with its first field at (row, column).
struct PasteOp {
    std::size_t row = 0, column = 0;
    std::string text;
    bool operator==(const PasteOp&) const = default;
};
// One cell edited by hand.
struct EditCellOp {
    std::size_t row = 0, column = 0;
    std::string text;
    bool operator==(const EditCellOp&) const = default;
};
// The second log's rows below the current ones. The second log is the open
// log's second document; `file` names it for people (and for the front end
// that reads it).
struct AppendOp {
    std::string file;
    bool operator==(const AppendOp&) const = default;
};
// The second log merged in, on text (mergetype 0) or on timecode (1).
struct MergeOp {
    std::string file;
    MergeOptions options;
    bool operator==(const MergeOp&) const = default;
};

using Operation =
    std::variant<SetTextOp, CaseOp, ReplaceOp, RemovePathOp, CharsOp, TracksOp, ConcatOp,
                 TimecodeOp, SortOp, AddColumnOp, DeleteColumnOp, DeleteColumnsOp, RenameColumnOp,
                 DeleteRowsOp, PasteOp, EditCellOp, AppendOp, MergeOp>;

// A short name for people, as the Edit menu shows it after "Undo ":
// "Set Tracks", "Merge on TC with day03_sound.csv".
std::string operationName(const Operation& op);

// Whether the operation needs the open log's second document.
bool needsSecondLog(const Operation& op);

// The JSON form: an object whose "op" names the kind ("set-text", "merge-tc",
// ...) and whose other members are the arguments; "rows" is left out for
// every row. Reading takes any member order, and a missing optional member
// takes its default; anything else malformed (no object, an unknown kind, a
// member of the wrong type, a value out of range) is an error that names the
// member, never an exception.
nlohmann::ordered_json toJson(const Operation& op);
struct OperationFromJson {
    bool ok = false;
    Operation op;
    std::string error;
};
OperationFromJson operationFromJson(const nlohmann::ordered_json& json);

// The pieces of an operation as people write them, shared by the JSON form
// and the command line. Each gives nothing for a text it cannot read.
//
// A frame-rate setting: "23.976", "24", "25", "29.97d", "29.97", "30",
// "47.952", "48", "50", "59.94d", "59.94", "60", or "from-ale" (kRateFromAle).
std::optional<std::string> rateSettingNamed(std::string_view text);
// The other way: "from-ale" for kRateFromAle, else the setting itself.
std::string rateSettingText(std::string_view setting);
// A track list, "V,A1,A2" (the empty text: no track), as 25 flags.
std::optional<std::vector<bool>> trackListNamed(std::string_view text);
// The names of the set tracks: "V", "A1", ...
std::vector<std::string> trackNames(const std::vector<bool>& tracks);
// A timecode operation's word: "add", "subtract", "to-frames", and back.
std::string_view timecodeOperationWord(TimecodeOperation op);
std::optional<TimecodeOperation> timecodeOperationWord(std::string_view word);
// A minimum width of "To Frames": "as-needed" (none), or 1 to 20.
std::optional<std::optional<std::size_t>> framesDigitsNamed(std::string_view text);

} // namespace rowmend
