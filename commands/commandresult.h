#pragma once

#include "document/ale.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rowmend {

// What a command over the document did, for the window's message box and the
// command-line tool's standard error.
//
// ok false: the command refused and the document is unchanged; `message`
// says why. ok true: `message` is empty, or a note the user should see
// although the command ran (cells it had to leave, pasted cells that fell
// outside the table).
struct CommandResult {
    bool ok = true;
    std::string message;
    // The window has always stopped without a word here (a column choice that
    // names no column of the log); `message` is then for batch use only.
    bool quiet = false;
    // Cells written.
    std::size_t changed = 0;
    // Cells the command could not take: cells left unchanged because they hold
    // no value it can read, or pasted fields beyond the table.
    std::size_t leftOut = 0;
    // The row of the first cell left unchanged (0-based), where rows count.
    std::optional<std::size_t> firstLeftRow;

    static CommandResult refused(std::string message, bool quiet = false) {
        CommandResult r;
        r.ok = false;
        r.message = std::move(message);
        r.quiet = quiet;
        return r;
    }
};

// The sentence for a column name that no column of the log has.
std::string missingColumnMessage(std::string_view name);

// The first column a command's column choice names, or nothing when no column
// has that name.
std::optional<std::size_t> chosenColumn(const Ale& ale, std::string_view name);
// A command's column choice that names no column: refused quietly, as the
// window has always stopped there without a word.
CommandResult checkColumnChoice(const Ale& ale, std::string_view name);

} // namespace rowmend
