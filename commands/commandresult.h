#pragma once

#include "document/ale.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rowmend {

// "none" in a column choice: no column, also in a log that has a column of
// that name (such a column can be chosen by no list of the panel).
inline constexpr std::string_view kNoColumn = "none";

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

// The column a column choice names: the first of that exact name; -1 for
// kNoColumn or a name no column has.
int chosenColumn(const Ale& ale, std::string_view name);

// The sentence for a column choice that names no column of the log; for
// kNoColumn it says that no column was chosen.
std::string missingColumnMessage(std::string_view name);

// A command's column choice that names no column: refused quietly, as the
// window has always stopped there without a word.
CommandResult checkColumnChoice(const Ale& ale, std::string_view name);

} // namespace rowmend
