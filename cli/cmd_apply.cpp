// The subcommand "apply": the window's column commands, appends and merges in
// batch, on every row of a log, for dailies pipelines.

#include "cli/applyplan.h"
#include "cli/logio.h"
#include "cli/subcommand.h"
#include "commands/selection.h"
#include "commands/tableedit.h"
#include "commands/transforms.h"
#include "merge/merge.h"

#include <cstdio>
#include <optional>
#include <type_traits>

namespace rowmend::cli {
namespace {

// An append or a merge with the log in `file`, read as IN was.
template <typename Combine>
CommandResult combineWith(Ale& ale, const std::string& file, const std::string& encoding,
                          Combine combine) {
    std::string why;
    const std::optional<Ale> add = readLog(file, InputOptions{encoding, std::nullopt}, why);
    if (!add)
        return CommandResult::refused(why);
    const MergeResult result = combine(ale, *add);
    return result.ok ? CommandResult{} : CommandResult::refused(result.message);
}

// Runs one operation on every row; a second log is read with `encoding`.
CommandResult run(Ale& ale, const Operation& operation, const std::string& encoding) {
    const std::vector<std::size_t> rows = allRows(ale.rowCount());
    return std::visit(
        [&](const auto& op) -> CommandResult {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, SetTextOp>) {
                return setText(ale, op.column, rows, op.text);
            } else if constexpr (std::is_same_v<Op, CaseOp>) {
                return setCase(ale, op.column, rows, op.upper);
            } else if constexpr (std::is_same_v<Op, ReplaceOp>) {
                return replaceText(ale, op.column, rows, op.find, op.replacement);
            } else if constexpr (std::is_same_v<Op, RemovePathOp>) {
                return removePaths(ale, op.column, rows, op.extension);
            } else if constexpr (std::is_same_v<Op, CharsOp>) {
                return keepCharRange(ale, op.column, rows, op.first, op.last);
            } else if constexpr (std::is_same_v<Op, TracksOp>) {
                return writeTracks(ale, rows, op.tracks);
            } else if constexpr (std::is_same_v<Op, SortOp>) {
                const int key = chosenColumn(ale, op.column);
                if (key < 0)
                    return CommandResult::refused(missingColumnMessage(op.column));
                return sortRows(ale, static_cast<std::size_t>(key));
            } else if constexpr (std::is_same_v<Op, AddColumnOp>) {
                return addColumn(ale, op.name);
            } else if constexpr (std::is_same_v<Op, DeleteColumnOp>) {
                return deleteColumn(ale, op.name);
            } else if constexpr (std::is_same_v<Op, RenameColumnOp>) {
                return renameColumn(ale, op.name, op.newName);
            } else if constexpr (std::is_same_v<Op, ConcatOp>) {
                return concatenate(ale, op.request, rows);
            } else if constexpr (std::is_same_v<Op, TimecodeOp>) {
                return convertTimecodes(ale, op.request, rows);
            } else if constexpr (std::is_same_v<Op, AppendOp>) {
                return combineWith(ale, op.file, encoding, appendfile);
            } else {
                static_assert(std::is_same_v<Op, MergeOp>);
                return combineWith(ale, op.file, encoding, [&](Ale& cur, const Ale& add) {
                    return mergeFiles(cur, add, op.options);
                });
            }
        },
        operation);
}

int applyCommand(const std::vector<std::string>& args) {
    auto parsed = parseApplyArguments(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        error(usage->message);
        std::fprintf(stderr, "usage: rowmend-cli %s\n", kApplyUsage);
        return kBadArguments;
    }
    const ApplyPlan& plan = std::get<ApplyPlan>(parsed);
    if (plan.help) {
        printHelp("apply");
        return 0;
    }
    auto ale = loadLog(plan.in, plan.input);
    if (!ale)
        return kFailed;
    // Everything runs on the document in memory; OUT is written once, at the
    // end, so a failing operation leaves it as it was.
    for (std::size_t i = 0; i < plan.operations.size(); ++i) {
        const CommandResult result = run(*ale, plan.operations[i], plan.input.encoding);
        if (!result.ok) {
            error(plan.labels[i] + ": " + result.message);
            return kFailed;
        }
        if (!result.message.empty())
            std::fprintf(stderr, "note: %s: %s\n", plan.labels[i].c_str(), result.message.c_str());
    }
    return writeLog(plan.out, *ale, plan.output) ? 0 : kFailed;
}

const Registration applyRegistration(
    "apply",
    {"runs the window's column commands, appends and merges on a log", kApplyUsage,
     "rowmend-cli apply day01_camera.ale day01_fixed.ale --output-encoding utf-8 \\\n"
     "    --remove-path-and-extension 'Source File' --concat Name Tape _ Scene - Take '' \\\n"
     "    --merge-tc day01_sound.csv Start End Start End Notes -- --sort Name"},
    applyCommand);

} // namespace
} // namespace rowmend::cli
