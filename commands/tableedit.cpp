/*
 * Changes the table's rows, columns and single cells in place. Commands that can be refused run
 * their checks first and touch the document last, so a refusal leaves it as it was. Where text can
 * grow (a new name, an edited cell, an added column), the growth is worked out and put to
 * budgetRefusal before the change. Column names are resolved to indexes only once a check has
 * passed, because a name without a column has no usable index. Sorting works out a row order first
 * and applies it in one step.
 */
#include "commands/tableedit.h"

#include "commands/rewrite.h"
#include "commands/transforms.h"

#include <algorithm>
#include <functional>

namespace rowmend {

std::vector<std::size_t> sortedRowOrder(const Ale& ale, std::size_t keyColumn) {
    std::vector<std::size_t> order = allRows(ale.rowCount());
    // A missing key column gives the document order back. sortRows refuses such a column itself,
    // so this covers direct callers.
    if (keyColumn >= ale.columnCount())
        return order;
    // The key cells are looked at in nearly every comparison: their views are
    // taken once. The other columns only break ties.
    const Column& key = ale.cells(keyColumn);
    // These are views into the cells, so the table must not change until the sort has ended.
    std::vector<std::string_view> keys(key.begin(), key.end());
    std::vector<const Column*> others;
    for (std::size_t c = 0; c < ale.columnCount(); ++c)
        if (c != keyColumn)
            others.push_back(&ale.cells(c));
    // string_view compares bytes as unsigned char, and UTF-8 byte order is
    // code-point order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int k = keys[a].compare(keys[b]); k != 0)
            return k < 0;
        for (const Column* column : others)
            if (const int k = (*column)[a].compare((*column)[b]); k != 0)
                return k < 0;
        // Rows equal in every column must compare false both ways, as std::stable_sort requires;
        // they then keep their old order.
        return false;
    });
    return order;
}

CommandResult sortRows(Ale& ale, std::size_t keyColumn) {
    if (keyColumn >= ale.columnCount())
        return CommandResult::refused("There is no column " + std::to_string(keyColumn + 1) +
                                      " to sort by.");
    return guardedCommand(
        "Sort",
        [&]() -> CommandResult {
            const std::vector<std::size_t> order = sortedRowOrder(ale, keyColumn);
            // The order holds each row number once, so ascending means 0, 1, 2 and so on: nothing
            // would move, and the reordering is skipped.
            if (!std::is_sorted(order.begin(), order.end()))
                ale.reorderRows(order);
            return {};
        },
        refusedWith);
}

std::size_t deleteSelectedRows(Ale& ale, const Selection& selected) {
    // The result is the real difference in row count, so several selected cells in one row count
    // as one row.
    const std::size_t before = ale.rowCount();
    ale.removeRows(selectedRows(selected));
    return before - ale.rowCount();
}

void deleteColumns(Ale& ale, std::vector<std::size_t> columns) {
    // Removing a column shifts those behind it: with {1, 3}, taking 1 first would turn the old 3
    // into 2. Sorting also puts repeats side by side, which std::unique needs.
    std::sort(columns.begin(), columns.end(), std::greater<>());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (std::size_t c : columns)
        if (c < ale.columnCount())
            ale.removeColumn(c);
}

CommandResult deleteColumn(Ale& ale, std::string_view name) {
    // This has to pass before the cast below, since a negative index from chosenColumn would turn
    // into a huge one.
    if (CommandResult check = checkColumnChoice(ale, name); !check.ok)
        return check;
    ale.removeColumn(static_cast<std::size_t>(chosenColumn(ale, name)));
    return {};
}

CommandResult renameColumn(Ale& ale, std::string_view name, std::string newName) {
    if (CommandResult check = checkColumnChoice(ale, name); !check.ok)
        return check;
    const auto column = static_cast<std::size_t>(chosenColumn(ale, name));
    // Signed, because a shorter name shrinks the log: "Start" renamed to "In" gives -3, where
    // unsigned subtraction would wrap.
    const auto grows = static_cast<std::int64_t>(newName.size()) -
                       static_cast<std::int64_t>(ale.keys[column].size());
    if (const auto refusal = budgetRefusal(ale, "Rename column", {0, 0, grows}))
        return CommandResult::refused(*refusal);
    ale.renameColumn(column, std::move(newName));
    return {};
}

CellEdit cellEdit(const Ale& ale, std::size_t row, std::size_t column, std::string_view text) {
    // The column is tested first, as its cells can only be measured if it exists.
    if (column >= ale.columnCount() || row >= ale.cells(column).size())
        return CellEdit::NoCell;
    return ale.cell(column, row) == text ? CellEdit::Unchanged : CellEdit::Changes;
}

CommandResult editCell(Ale& ale, std::size_t row, std::size_t column, std::string_view text) {
    if (cellEdit(ale, row, column, text) == CellEdit::NoCell)
        return CommandResult::refused("There is no such cell.", true);
    const auto grows = static_cast<std::int64_t>(text.size()) -
                       static_cast<std::int64_t>(ale.cell(column, row).size());
    if (const auto refusal = budgetRefusal(ale, "Edit", {0, 0, grows}))
        return CommandResult::refused(*refusal);
    // One cell is replaced in place, or not at all when memory runs out.
    return guardedCommand(
        "Edit",
        [&]() -> CommandResult {
            ale.setCell(column, row, text);
            CommandResult result;
            result.changed = 1;
            return result;
        },
        refusedWith);
}

std::string alreadyInAleMessage(std::string_view name) {
    std::string text(name);
    text += " is already in the ale! ";
    return text;
}

CommandResult checkAddColumn(const Ale& ale, std::string_view name) {
    if (name.empty())
        return CommandResult::refused(std::string(kTypeColumnNameMessage));
    // The new name takes the full Unicode mapping even when the key is ASCII: the Kelvin sign
    // lowers to a plain "k" and so clashes with a column "K".
    const std::string lowered = changeCase(name, false);
    // ASCII names, nearly all of them, are lowered without asking ICU: a
    // script that adds thousands of columns checks each against all others.
    const auto sameName = [&](const std::string& key) {
        const bool ascii = std::all_of(key.begin(), key.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii)
            return changeCase(key, false) == lowered;
        // Only the key's letters are lowered here, as the other side already is. ASCII lowering
        // keeps the length, so differing sizes settle it early.
        return key.size() == lowered.size() &&
               std::equal(key.begin(), key.end(), lowered.begin(), [](char k, char l) {
                   return (k >= 'A' && k <= 'Z' ? static_cast<char>(k - 'A' + 'a') : k) == l;
               });
    };
    for (const std::string& key : ale.keys)
        if (sameName(key))
            return CommandResult::refused(alreadyInAleMessage(name));
    if (ale.columnCount() == 0)
        return CommandResult::refused(std::string(kNothingLoadedForAddMessage));
    return {};
}

CommandResult addColumn(Ale& ale, std::string_view name) {
    if (CommandResult check = checkAddColumn(ale, name); !check.ok)
        return check;
    // One column, one cell for each row, and the bytes of the name: "Reel" in a log of 1200 rows
    // gives {1, 1200, 4}.
    const LogGrowth growth{1, static_cast<std::int64_t>(ale.rowCount()),
                           static_cast<std::int64_t>(name.size())};
    if (const auto refusal = budgetRefusal(ale, "Add column", growth))
        return CommandResult::refused(*refusal);
    return guardedCommand(
        "Add column",
        [&]() -> CommandResult {
            // Inserting at 0 moves every existing column up by one, so column indexes taken before
            // this call no longer fit.
            ale.insertColumn(0, std::string(name));
            return {};
        },
        refusedWith);
}

} // namespace rowmend
