/*
 * Carries out an Operation variant by calling the command that belongs to it, and records what
 * moved or changed as a DocumentChange for the views. checkOperation reads the log and gives a
 * refusal or a pass; runOperation then does the work and dereferences its column lookups untested,
 * so it must follow a passed check on the same, unchanged log. Both visit the variant through a
 * chain of type tests whose last branch asserts the one type left, so a type added to the variant
 * does not compile until both chains know it.
 */
#include "commands/runoperation.h"

#include "commands/clipboardblock.h"
#include "commands/selection.h"
#include "commands/tableedit.h"
#include "commands/transforms.h"

#include <algorithm>
#include <type_traits>

namespace rowmend {

namespace {

// 0 .. rowCount-1, kept per thread: a command on every row of a big log
// would otherwise build the list of its hundred thousand rows each time.
const std::vector<std::size_t>& everyRow(std::size_t rowCount) {
    // The reference handed out points into this one list, so the next call on the same thread with
    // another count resizes it under the holder.
    thread_local std::vector<std::size_t> rows;
    const std::size_t had = rows.size();
    rows.resize(rowCount);
    // Entries that survive the resize already hold their own index, so the fill starts at the old
    // size: after a call for 3 rows, one for 5 writes just 3 and 4.
    for (std::size_t r = had; r < rowCount; ++r)
        rows[r] = r;
    return rows;
}

// The rows given, each once, in their order.
std::vector<std::size_t> rowsOf(const std::vector<std::size_t>& rows, std::size_t rowCount) {
    std::vector<std::size_t> out;
    out.reserve(rows.size());
    std::vector<bool> seen(rowCount, false);
    for (std::size_t row : rows) {
        // The range test comes first because it guards the index into `seen`. With 5 rows, {4, 1,
        // 4, 9} gives {4, 1}: a repeat would have the command visit the cell twice.
        if (row >= rowCount || seen[row])
            continue;
        seen[row] = true;
        out.push_back(row);
    }
    return out;
}

// No row set means every row, which cannot be out of range. Otherwise the first row past the end
// is named in the message, counted from 1: index 5 in a log of 5 rows is refused as row 6.
CommandResult checkRows(const Ale& ale, const RowSet& rows) {
    if (!rows)
        return {};
    for (std::size_t row : *rows)
        if (row >= ale.rowCount())
            return CommandResult::refused("Row " + std::to_string(row + 1) +
                                          " is past the last row of the log, which has " +
                                          std::to_string(ale.rowCount()) + " rows.");
    return {};
}

// The column whose cells a column command changes.
template <typename Op> std::string_view changedColumn(const Op& op) {
    if constexpr (std::is_same_v<Op, TracksOp>)
        return kTracksColumn;
    else if constexpr (std::is_same_v<Op, ConcatOp> || std::is_same_v<Op, TimecodeOp>)
        return op.request.target;
    else
        return op.column;
}

// Commands that change cells in one column and carry an optional row list. In their shared branch
// of runOperation the final else takes TimecodeOp, so a type added here needs its own case before
// it.
template <typename Op>
constexpr bool isColumnCommand =
    std::is_same_v<Op, SetTextOp> || std::is_same_v<Op, CaseOp> || std::is_same_v<Op, ReplaceOp> ||
    std::is_same_v<Op, RemovePathOp> || std::is_same_v<Op, CharsOp> ||
    std::is_same_v<Op, TracksOp> || std::is_same_v<Op, ConcatOp> || std::is_same_v<Op, TimecodeOp>;

// The column of a sort: the one at `index` when it has the name given, else
// the first of that name.
// A column choice as an index, nothing for none.
std::optional<std::size_t> columnOf(const Ale& ale, std::string_view name) {
    const int c = chosenColumn(ale, name);
    return c < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(c));
}

// The index tells columns of the same name apart, but counts only while that place still bears the
// name: with headings Name, Scene, Name, index 2 picks the second Name, while index 1 falls back
// to the lookup by name.
std::optional<std::size_t> sortColumn(const Ale& ale, const SortOp& op) {
    if (op.index && *op.index < ale.columnCount() && ale.keys[*op.index] == op.column)
        return op.index;
    return columnOf(ale, op.column);
}

// Sorting has to come first, since unique drops only neighbouring repeats. {7, 2, 2, 0} with a
// count of 5 becomes {0, 2}; the walk over deleted columns in runOperation relies on the ascending
// order. The list is a copy, so the operation keeps its own.
std::vector<std::size_t> existing(std::vector<std::size_t> indexes, std::size_t count) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.erase(
        std::remove_if(indexes.begin(), indexes.end(), [&](std::size_t i) { return i >= count; }),
        indexes.end());
    return indexes;
}

CommandResult fromMerge(const MergeResult& r) {
    return r.ok ? CommandResult{} : CommandResult::refused(r.message);
}

// The columns after a change that added `added` columns after the last one.
DocumentChange columnsAppended(std::size_t before, std::size_t added) {
    DocumentChange change;
    // An empty columnsFrom stands for columns that stayed where they were, so nothing is listed
    // when none were added.
    if (added == 0)
        return change;
    for (std::size_t c = 0; c < before; ++c)
        change.columnsFrom.emplace_back(c);
    // The resize adds empty entries, each marking a column with no forerunner: 3 columns and 2
    // added give {0, 1, 2, none, none}.
    change.columnsFrom.resize(before + added);
    return change;
}

} // namespace

CommandResult checkOperation(const Ale& cur, const Ale& second, const Operation& operation) {
    return std::visit(
        [&](const auto& op) -> CommandResult {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (isColumnCommand<Op>) {
                CommandResult check;
                if constexpr (std::is_same_v<Op, TracksOp>)
                    check = checkTracks(cur);
                else if constexpr (std::is_same_v<Op, ConcatOp>)
                    check = checkConcat(cur, op.request);
                else if constexpr (std::is_same_v<Op, TimecodeOp>)
                    check = checkTimecodes(cur, op.request);
                else
                    check = checkColumnChoice(cur, op.column);
                if (!check.ok)
                    return check;
                // Rows are looked at after the column, so a bad column is what gets reported when
                // both are wrong.
                return checkRows(cur, op.rows);
            } else if constexpr (std::is_same_v<Op, SortOp>) {
                if (!sortColumn(cur, op))
                    return CommandResult::refused(missingColumnMessage(op.column));
                return {};
            } else if constexpr (std::is_same_v<Op, AddColumnOp>) {
                return checkAddColumn(cur, op.name);
            } else if constexpr (std::is_same_v<Op, DeleteColumnOp>) {
                return checkColumnChoice(cur, op.name);
            } else if constexpr (std::is_same_v<Op, RenameColumnOp>) {
                return checkColumnChoice(cur, op.name);
            } else if constexpr (std::is_same_v<Op, DeleteColumnsOp>) {
                if (existing(op.columns, cur.columnCount()).empty())
                    return CommandResult::refused("No column to delete.", true);
                return {};
            } else if constexpr (std::is_same_v<Op, DeleteRowsOp>) {
                if (existing(op.rows, cur.rowCount()).empty())
                    return CommandResult::refused("No row to delete.", true);
                return {};
            } else if constexpr (std::is_same_v<Op, PasteOp>) {
                // Just the cell the paste starts from has to exist; the size of the block is not
                // looked at.
                if (op.row >= cur.rowCount() || op.column >= cur.columnCount())
                    return CommandResult::refused("There is no such cell.", true);
                return {};
            } else if constexpr (std::is_same_v<Op, EditCellOp>) {
                switch (cellEdit(cur, op.row, op.column, op.text)) {
                case CellEdit::NoCell:
                    return CommandResult::refused("There is no such cell.", true);
                case CellEdit::Unchanged:
                    return CommandResult::refused("The cell holds that text already.", true);
                case CellEdit::Changes:
                    break;
                }
                return {};
            } else if constexpr (std::is_same_v<Op, AppendOp>) {
                return fromMerge(checkAppend(cur, second));
            } else {
                static_assert(std::is_same_v<Op, MergeOp>);
                return fromMerge(checkMerge(cur, second, op.options));
            }
        },
        operation);
}

OperationResult runOperation(Ale& cur, const Ale& second, const Operation& operation) {
    return std::visit(
        [&](const auto& op) -> OperationResult {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (isColumnCommand<Op>) {
                std::vector<std::size_t> given;
                if (op.rows)
                    given = rowsOf(*op.rows, cur.rowCount());
                // A list that is set but empty stays empty and touches no row; only an unset one
                // stands for every row. Both arms are lvalues, so the long shared list is bound
                // and not copied.
                const std::vector<std::size_t>& rows = op.rows ? given : everyRow(cur.rowCount());
                OperationResult result;
                if constexpr (std::is_same_v<Op, SetTextOp>) {
                    result = OperationResult::from(setText(cur, op.column, rows, op.text));
                } else if constexpr (std::is_same_v<Op, CaseOp>) {
                    result = OperationResult::from(setCase(cur, op.column, rows, op.upper));
                } else if constexpr (std::is_same_v<Op, ReplaceOp>) {
                    result = OperationResult::from(
                        replaceText(cur, op.column, rows, op.find, op.replacement));
                } else if constexpr (std::is_same_v<Op, RemovePathOp>) {
                    result = OperationResult::from(removePaths(cur, op.column, rows, op.extension));
                } else if constexpr (std::is_same_v<Op, CharsOp>) {
                    CharRangeResult r = keepCharRange(cur, op.column, rows, op.first, op.last);
                    // Assigning through the base moves just the CommandResult part of r, so
                    // firstchar has to be carried over by hand.
                    result.firstchar = r.firstchar;
                    static_cast<CommandResult&>(result) = std::move(r);
                } else if constexpr (std::is_same_v<Op, TracksOp>) {
                    result = OperationResult::from(writeTracks(cur, rows, op.tracks));
                } else if constexpr (std::is_same_v<Op, ConcatOp>) {
                    result = OperationResult::from(concatenate(cur, op.request, rows));
                } else {
                    result = OperationResult::from(convertTimecodes(cur, op.request, rows));
                }
                if (result.ok)
                    if (const auto c = columnOf(cur, changedColumn(op)))
                        result.change = DocumentChange::cellsOf({*c});
                return result;
            } else if constexpr (std::is_same_v<Op, SortOp>) {
                OperationResult result = OperationResult::from(sortRows(cur, *sortColumn(cur, op)));
                result.change.rowsReordered = result.ok;
                return result;
            } else if constexpr (std::is_same_v<Op, AddColumnOp>) {
                OperationResult result = OperationResult::from(addColumn(cur, op.name));
                if (result.ok) {
                    // The new column stands first, so its empty entry leads and the old ones
                    // follow. columnCount() is the new count by now, hence c + 1: 2 columns grown
                    // to 3 give {none, 0, 1}.
                    result.change.columnsFrom.emplace_back();
                    for (std::size_t c = 0; c + 1 < cur.columnCount(); ++c)
                        result.change.columnsFrom.emplace_back(c);
                }
                return result;
            } else if constexpr (std::is_same_v<Op, DeleteColumnOp> ||
                                 std::is_same_v<Op, DeleteColumnsOp>) {
                std::vector<std::size_t> gone;
                if constexpr (std::is_same_v<Op, DeleteColumnOp>)
                    gone = {*columnOf(cur, op.name)};
                else
                    gone = existing(op.columns, cur.columnCount());
                OperationResult result;
                // Walks the columns before any is deleted, with k moving along the ascending
                // `gone`: of 5 columns with {1, 3} gone, columnsFrom becomes {0, 2, 4}.
                for (std::size_t c = 0, k = 0; c < cur.columnCount(); ++c) {
                    if (k < gone.size() && gone[k] == c)
                        ++k;
                    else
                        result.change.columnsFrom.emplace_back(c);
                }
                // With every column gone the list is empty, which would read as no columns moved,
                // so the whole document is reported as changed.
                if (result.change.columnsFrom.empty())
                    result.change = DocumentChange::whole();
                result.columnsRemoved = gone.size();
                deleteColumns(cur, gone);
                return result;
            } else if constexpr (std::is_same_v<Op, RenameColumnOp>) {
                // Looked up before the rename, after which the old name may no longer lead to the
                // column.
                const std::size_t c = *columnOf(cur, op.name);
                OperationResult result =
                    OperationResult::from(renameColumn(cur, op.name, op.newName));
                if (result.ok)
                    result.change.renamed = {c};
                return result;
            } else if constexpr (std::is_same_v<Op, DeleteRowsOp>) {
                OperationResult result;
                // Numbers of the rows as they were before the removal, ascending and each once.
                result.change.rowsRemoved = existing(op.rows, cur.rowCount());
                cur.removeRows(result.change.rowsRemoved);
                return result;
            } else if constexpr (std::is_same_v<Op, PasteOp>) {
                std::size_t widest = 0;
                OperationResult result =
                    OperationResult::from(pasteBlock(cur, {{op.row, op.column}}, op.text, &widest));
                // Marks the columns the block reached, cut off at the last one: with `widest` 4
                // and a start at column 3 of a 5-column table, columns 3 and 4 are listed.
                for (std::size_t c = op.column; c < cur.columnCount() && c < op.column + widest;
                     ++c)
                    result.change.cells.push_back(c);
                return result;
            } else if constexpr (std::is_same_v<Op, EditCellOp>) {
                OperationResult result =
                    OperationResult::from(editCell(cur, op.row, op.column, op.text));
                if (result.ok) {
                    result.change = DocumentChange::cellsOf({op.column});
                    result.change.cell = CellIndex{op.row, op.column};
                }
                return result;
            } else if constexpr (std::is_same_v<Op, AppendOp>) {
                const std::size_t columns = cur.columnCount();
                const MergeResult appended = appendfile(cur, second);
                OperationResult result = OperationResult::from(fromMerge(appended));
                result.merge = appended.report;
                if (result.ok) {
                    result.change = columnsAppended(columns, cur.columnCount() - columns);
                    result.change.rowsAppended = second.rowCount();
                }
                return result;
            } else {
                static_assert(std::is_same_v<Op, MergeOp>);
                const std::size_t columns = cur.columnCount();
                const MergeResult merged = mergeFiles(cur, second, op.options);
                OperationResult result = OperationResult::from(fromMerge(merged));
                result.merge = merged.report;
                result.change = columnsAppended(columns, cur.columnCount() - columns);
                // Columns the merge added are already told by columnsFrom; this gathers the older
                // ones it copied into. The name is a copy because the second log's match column is
                // swapped for this log's below.
                for (std::string name : op.options.columnstocopy) {
                    if (op.options.mergetype == 0 && name == op.options.targetmergecolumn) {
                        // A loose match copies nothing into the match column.
                        if (!op.options.matchesExactly())
                            continue;
                        name = op.options.currentmergecolumn;
                    }
                    if (const auto c = columnOf(cur, name); c && *c < columns)
                        result.change.cells.push_back(*c);
                }
                // Two copied names can end at one column: with mergetype 0 and Clip matched
                // exactly to Name, copying both Clip and Name lists Name twice, which sort and
                // unique reduce to one.
                std::sort(result.change.cells.begin(), result.change.cells.end());
                result.change.cells.erase(
                    std::unique(result.change.cells.begin(), result.change.cells.end()),
                    result.change.cells.end());
                return result;
            }
        },
        operation);
}

} // namespace rowmend
