#pragma once

#include "commands/commandresult.h"
#include "document/ale.h"
#include "document/limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// A refusal in the command result's shape.
inline CommandResult refusedWith(std::string message) {
    return CommandResult::refused(std::move(message));
}

// The one way a command writes cells of a column: text(row) is asked for
// each target row in the order listed (rows past the end passed over) and
// gives the cell's new text (an optional string or view), or nothing to leave
// it. The new cells go into a
// new column, counted against `budget` as they come; the log itself is not
// touched. The new column, or nothing when no cell changed; false in
// `withinBudget` once the budget said no. text() may read the log, the
// column included.
template <typename Text>
std::optional<Column>
rewrittenColumn(const Ale& ale, std::size_t column, const std::vector<std::size_t>& rows,
                Text&& text, CommandBudget& budget, std::size_t& changed, bool& withinBudget) {
    withinBudget = true;
    const Column& old = ale.cells(column);
    const std::size_t count = std::min(ale.rowCount(), old.size());
    const auto counted = [&](std::string_view value, std::string_view was) {
        withinBudget = budget.add(
            {0, 0,
             static_cast<std::int64_t>(value.size()) - static_cast<std::int64_t>(was.size())});
        return withinBudget;
    };
    std::size_t made = 0;
    // Rows in ascending order, as every row or a selection made top down
    // comes: the column is built anew in one pass.
    if (std::is_sorted(rows.begin(), rows.end(), std::less_equal<>())) {
        Column fresh;
        fresh.reserve(old.size(), old.textBytes());
        std::size_t next = 0;
        for (std::size_t row = 0; row < old.size(); ++row) {
            const bool target = next < rows.size() && rows[next] == row && row < count;
            if (next < rows.size() && rows[next] == row)
                ++next;
            decltype(text(row)) value;
            if (target)
                value = text(row);
            if (!value) {
                fresh.push_back(old[row]);
                continue;
            }
            if (!counted(*value, old[row]))
                return std::nullopt;
            fresh.push_back(std::string_view(*value));
            ++made;
        }
        changed += made;
        if (made == 0)
            return std::nullopt;
        return fresh;
    }
    // Any other order: the cells are changed in a copy of the column in the
    // order listed.
    std::optional<Column> fresh; // made at the first cell that changes
    for (const std::size_t row : rows) {
        if (row >= count)
            continue;
        const auto value = text(row);
        if (!value)
            continue;
        if (!fresh)
            fresh.emplace(old);
        if (!counted(*value, (*fresh)[row]))
            return std::nullopt;
        fresh->set(row, std::string_view(*value));
        ++made;
    }
    changed += made;
    return fresh;
}

// rewrittenColumn for one command on one column, the new column taking the
// old one's place once it is whole. A command that would take the log past
// its budget, or memory that runs out, leaves the log as it was.
template <typename Text>
CommandResult rewriteColumn(Ale& ale, std::string_view command, std::size_t column,
                            const std::vector<std::size_t>& rows, Text&& text) {
    return guardedCommand(
        command,
        [&]() -> CommandResult {
            CommandResult result;
            CommandBudget budget(ale, command);
            bool withinBudget = true;
            std::optional<Column> fresh =
                rewrittenColumn(ale, column, rows, text, budget, result.changed, withinBudget);
            if (!withinBudget)
                return refusedWith(budget.refusal());
            if (fresh)
                ale.setColumn(column, std::move(*fresh));
            return result;
        },
        refusedWith);
}

} // namespace rowmend
