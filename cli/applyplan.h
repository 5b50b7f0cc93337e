#pragma once

#include "cli/logio.h"
#include "commands/concat.h"
#include "commands/tccolumn.h"
#include "merge/merge.h"

#include <string>
#include <variant>
#include <vector>

namespace rowmend::cli {

// What "rowmend-cli apply" is asked to do: the files, the reading and writing
// choices, and the operations in the order given. Each operation holds its
// arguments as the window's panel would hold them; a new kind of operation is
// one more alternative of Operation and one more entry of the parser's table.

struct SetTextOp {
    std::string column, text;
};
struct CaseOp {
    std::string column;
    bool upper = true;
};
struct ReplaceOp {
    std::string column, find, replacement;
};
struct RemovePathOp {
    std::string column;
    bool extension = false;
};
struct CharsOp {
    std::string column, first, last; // digits only, as the fields store them
};
struct TracksOp {
    std::vector<bool> tracks; // 25 entries: V, A1 ... A24
};
struct SortOp {
    std::string column;
};
struct AddColumnOp {
    std::string name;
};
struct DeleteColumnOp {
    std::string name;
};
struct RenameColumnOp {
    std::string name, newName;
};
struct ConcatOp {
    ConcatRequest request;
};
struct TimecodeOp {
    TimecodeRequest request;
};
// The second log of these is read when the operation runs, as IN was.
struct AppendOp {
    std::string file;
};
struct MergeOp {
    std::string file;
    MergeOptions options; // mergetype: 0 on text, 1 on timecode
};

using Operation =
    std::variant<SetTextOp, CaseOp, ReplaceOp, RemovePathOp, CharsOp, TracksOp, SortOp, AddColumnOp,
                 DeleteColumnOp, RenameColumnOp, ConcatOp, TimecodeOp, AppendOp, MergeOp>;

struct ApplyPlan {
    bool help = false; // --help: print the usage, do nothing else
    std::string in, out;
    InputOptions input; // of IN; any other log is read with its encoding
    OutputOptions output;
    std::vector<Operation> operations;
    // The operations as written, for messages: "--sort Name".
    std::vector<std::string> labels;
};

struct UsageError {
    std::string message;
};

// Reads the arguments after "apply". Touches no file: every refusal here is a
// usage error (status 2).
std::variant<ApplyPlan, UsageError> parseApplyArguments(const std::vector<std::string>& args);

extern const char* const kApplyUsage;

} // namespace rowmend::cli
