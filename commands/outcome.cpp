/*
 * Puts the result of a finished operation into one English sentence for the user. outcomeSentence
 * picks the wording by the type held in the Operation variant; counts come from the
 * OperationResult, column and file names from the operation itself. Timecode and merge outcomes
 * have functions of their own, because they also tell how much was left out or found no match.
 * Nothing here looks at a log or changes state, so the sentence is only as right as the counts
 * handed in.
 */
#include "commands/outcome.h"

#include "commands/transforms.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

namespace rowmend {

namespace {

// Only 1 takes the singular, so zero reads "0 rows".
std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "43 rows", or "3 selected rows" when the command ran on a selection.
std::string rowsText(std::size_t n, const RowSet& rows) {
    // The wording depends on whether a row set is present, not on its size. The number is the
    // caller's count: with result.changed at 3, a selection of 5 rows still gives "3 selected
    // rows".
    return count(n, rows ? "selected row" : "row", rows ? "selected rows" : "rows");
}

// Keeps the last part of a path: "logs/day1.csv" becomes "day1.csv".
std::string fileNameOf(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

std::string timecodeSentence(const TimecodeOp& op, const OperationResult& result) {
    const bool toFrames = op.request.operation == TimecodeOperation::ToFrames;
    std::string sentence = op.request.target + ": " +
                           count(result.changed, "timecode", "timecodes") +
                           (toFrames ? " turned into frames" : " changed");
    // The second half appears only when something was left out. For target Start with changed 41
    // and leftOut 1 the whole reads "Start: 41 timecodes changed, 1 left as it was (not a
    // timecode)."
    if (result.leftOut == 0)
        return sentence + ".";
    return sentence + ", " + std::to_string(result.leftOut) +
           (result.leftOut == 1 ? " left as it was (not a timecode)."
                                : " left as they were (not timecodes).");
}

} // namespace

std::string mergeSentence(const MergeOp& op, const MergeReport& report) {
    // Any mergetype other than 0 is worded as a merge on TC.
    std::string sentence = op.options.mergetype == 0 ? "Merged on Text" : "Merged on TC";
    if (!op.file.empty())
        sentence += " with " + fileNameOf(op.file);
    sentence += ": " + std::to_string(report.matched) + " of " + count(report.rows, "row", "rows") +
                " found a match";
    // Both counts are unsigned, so a matched count above rows would wrap round to a huge number;
    // the min holds the difference at 0. With 43 rows and 34 matched, missed is 9.
    const std::size_t missed = report.rows - std::min(report.matched, report.rows);
    if (missed == 0)
        return sentence + ".";
    return sentence + "; " + std::to_string(missed) + " did not.";
}

std::string outcomeSentence(const Operation& operation, const OperationResult& result) {
    // A refused or failed operation has no outcome to tell; callers get an empty string and must
    // be ready for it.
    if (!result.ok)
        return {};
    // The visitor is one generic lambda, so its branches are chosen at compile time by the
    // operation's type. The decay strips const and reference, without which none of the is_same_v
    // tests would match.
    return std::visit(
        [&](const auto& op) -> std::string {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, SetTextOp>) {
                return op.column + " set on " + rowsText(result.changed, op.rows) + ".";
            } else if constexpr (std::is_same_v<Op, CaseOp>) {
                return op.column + (op.upper ? " in upper case on " : " in lower case on ") +
                       rowsText(result.changed, op.rows) + ".";
            } else if constexpr (std::is_same_v<Op, ReplaceOp>) {
                return op.column + ": text replaced on " + rowsText(result.changed, op.rows) + ".";
            } else if constexpr (std::is_same_v<Op, RemovePathOp>) {
                return op.column +
                       (op.extension ? ": path and extension removed on " : ": path removed on ") +
                       rowsText(result.changed, op.rows) + ".";
            } else if constexpr (std::is_same_v<Op, CharsOp>) {
                return op.column + ": characters kept on " + rowsText(result.changed, op.rows) +
                       ".";
            } else if constexpr (std::is_same_v<Op, TracksOp>) {
                return std::string(kTracksColumn) + " set on " + rowsText(result.changed, op.rows) +
                       ".";
            } else if constexpr (std::is_same_v<Op, ConcatOp>) {
                return op.request.target + " joined on " + rowsText(result.changed, op.rows) + ".";
            } else if constexpr (std::is_same_v<Op, TimecodeOp>) {
                return timecodeSentence(op, result);
            } else if constexpr (std::is_same_v<Op, SortOp>) {
                return "Rows sorted by " + op.column + ".";
            } else if constexpr (std::is_same_v<Op, AddColumnOp>) {
                return "Column " + op.name + " added.";
            } else if constexpr (std::is_same_v<Op, DeleteColumnOp>) {
                return "Column " + op.name + " deleted.";
            } else if constexpr (std::is_same_v<Op, DeleteColumnsOp>) {
                // The number is taken from the result and not from the length of the requested
                // list, so it tells what was removed. The row deletion below does the same.
                return count(result.columnsRemoved, "column", "columns") + " deleted.";
            } else if constexpr (std::is_same_v<Op, RenameColumnOp>) {
                return "Column " + op.name + " renamed to " + op.newName + ".";
            } else if constexpr (std::is_same_v<Op, DeleteRowsOp>) {
                return count(result.change.rowsRemoved.size(), "row", "rows") + " deleted.";
            } else if constexpr (std::is_same_v<Op, PasteOp>) {
                return count(result.changed, "cell", "cells") + " pasted.";
            } else if constexpr (std::is_same_v<Op, EditCellOp>) {
                return {};
            } else if constexpr (std::is_same_v<Op, AppendOp>) {
                // An append reports through the merge part of the result: secondRows are the rows
                // added, rows those already there.
                const MergeReport& r = result.merge;
                std::string sentence = "Appended";
                if (!op.file.empty())
                    sentence += " " + fileNameOf(op.file);
                return sentence + ": " + count(r.secondRows, "row", "rows") + " added below the " +
                       count(r.rows, "row", "rows") + " there were.";
            } else {
                // MergeOp is the one type left for this branch. An operation type added to the
                // variant without a branch above stops the build here instead of being worded as a
                // merge.
                static_assert(std::is_same_v<Op, MergeOp>);
                return mergeSentence(op, result.merge);
            }
        },
        operation);
}

} // namespace rowmend
