#pragma once

#include "commands/commandresult.h"
#include "document/ale.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

inline constexpr std::string_view kPickTargetMessage = "Pick a target column first!";
inline constexpr std::string_view kPickFirstSourceMessage = "Pick a column as source 1 first!";

// The concatenation's choices: six sources, each followed by its text, and
// the target.
struct ConcatRequest {
    std::array<std::string, 6> sources{"none", "none", "none", "none", "none", "none"};
    std::array<std::string, 6> texts;
    std::string target = "none";

    // From the panel's preferences: headerlist entries 0 to 5 (sources) and 9
    // (target), seperatorlist entries 0 to 5. A missing entry is the empty text.
    static ConcatRequest fromPanel(const std::vector<std::string>& headerlist,
                                   const std::vector<std::string>& seperatorlist);
    bool operator==(const ConcatRequest&) const = default;
};

// Refuses a target of "none" with kPickTargetMessage. The window asks this
// before its undo snapshot: such a click leaves no undo step.
CommandResult checkConcatTarget(const ConcatRequest& request);

// The text a row gets: for each source in order, its cell (unless the source
// is "none"), then its text, also after a "none" source. Nothing when a
// source names no column, or when a source is a column and the row is past
// the end (with every source "none" any row gets the texts alone).
std::optional<std::string> concatText(const Ale& ale, const ConcatRequest& request,
                                      std::size_t row);

// Writes concatText into the target cell of each target row (the window takes
// the rows in the column of source 1). A source that is also the target adds
// its old text: a row's text is complete before its cell is written.
// Refused, before any cell is written, with kPickTargetMessage for a "none"
// target, with kPickFirstSourceMessage for a "none" source 1, and with
// missingColumnMessage for the target, then source 1 to 6, naming no column.
CommandResult concatenate(Ale& ale, const ConcatRequest& request,
                          const std::vector<std::size_t>& rows);
// What concatenate refuses, in its order, asked without changing anything.
CommandResult checkConcat(const Ale& ale, const ConcatRequest& request);

} // namespace rowmend
