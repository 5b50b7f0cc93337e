#pragma once

#include "commands/commandresult.h"
#include "commands/documentchange.h"
#include "commands/operation.h"
#include "document/ale.h"

#include <string>

namespace rowmend {

// Running an operation on a document, in two steps: the check asks
// everything the operation could refuse without changing anything, so a
// front end takes its undo step only for an operation that will run; the run
// then changes the document and says what it changed.

struct OperationResult : CommandResult {
    // What the run changed, for the views (empty after a refusal).
    DocumentChange change;
    // A character range: what "First char" holds afterwards (the start read,
    // plus 1).
    std::string firstchar;
    // An append or a merge: what it found.
    MergeReport merge;
    // Deleting columns: how many went.
    std::size_t columnsRemoved = 0;

    static OperationResult from(CommandResult result) {
        OperationResult r;
        static_cast<CommandResult&>(r) = std::move(result);
        return r;
    }
};

// The refusals of the operation on `cur`, with `second` as the second log of
// an append or a merge: each kind refuses what its command refuses (a column
// choice naming no column, an amount that is no timecode, a name already
// taken, ...) with the command's own message, and an explicit row past the
// last row.
CommandResult checkOperation(const Ale& cur, const Ale& second, const Operation& op);

// Runs an operation that checkOperation let through.
OperationResult runOperation(Ale& cur, const Ale& second, const Operation& op);

} // namespace rowmend
