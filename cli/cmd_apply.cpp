// The subcommand "apply": the window's column commands, appends and merges in
// batch, on every row of a log, for dailies pipelines.

#include "cli/applyplan.h"
#include "cli/logio.h"
#include "cli/pipes.h"
#include "cli/subcommand.h"
#include "commands/logdocument.h"
#include "prefs/keys.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace rowmend::cli {
namespace {

std::string rowsOf(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

// What an append or a merge found, for standard error: "merge on TC with
// day14_sound.csv: 34 of 43 rows matched; 9 did not; 2 rows of
// day14_sound.csv matched no row".
std::string combineReport(const Operation& op, const MergeReport& r) {
    const auto nameOf = [](const std::string& file) {
        return isStdio(file) ? std::string(kStdinName)
                             : std::filesystem::path(file).filename().string();
    };
    if (const auto* append = std::get_if<AppendOp>(&op)) {
        const std::string name = nameOf(append->file);
        return "append " + name + ": " + rowsOf(r.secondRows) + " of " + name + " below the " +
               rowsOf(r.rows) + " of the log; " + rowsOf(r.rows + r.secondRows) + " in all";
    }
    const auto& merge = std::get<MergeOp>(op);
    const std::string name = nameOf(merge.file);
    return std::string(merge.options.mergetype == 0 ? "merge on text" : "merge on TC") + " with " +
           name + ": " + std::to_string(r.matched) + " of " + rowsOf(r.rows) + " matched; " +
           std::to_string(r.unmatched.size()) + " did not; " + rowsOf(r.secondUnmatched) + " of " +
           name + " matched no row";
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
    // The same open log the window drives, without an undo history: every
    // operation runs on the document in memory, and OUT is written once, at
    // the end, so a failing operation leaves it as it was.
    Prefs prefs(kProgramVersion, {}, std::cerr);
    LogDocument doc(prefs, {}, std::cerr);
    doc.setKeepsUndo(false);
    doc.adopt(std::move(*ale), OpenMode::Open, plan.in);
    for (std::size_t i = 0; i < plan.operations.size(); ++i) {
        const Operation& op = plan.operations[i];
        // The second log of an append or a merge is read when its turn
        // comes, as IN was.
        if (needsSecondLog(op)) {
            const std::string& file = std::holds_alternative<AppendOp>(op)
                                          ? std::get<AppendOp>(op).file
                                          : std::get<MergeOp>(op).file;
            std::string why;
            auto second = readLog(file, InputOptions{plan.input.encoding, std::nullopt}, why);
            if (!second) {
                error(plan.labels[i] + ": " + why);
                return kFailed;
            }
            doc.adopt(std::move(*second), OpenMode::Merge, file);
        }
        const OperationResult result = doc.apply(op);
        if (!result.ok) {
            error(plan.labels[i] + ": " + result.message);
            return kFailed;
        }
        if (needsSecondLog(op))
            std::fprintf(stderr, "%s\n", combineReport(op, result.merge).c_str());
        if (!result.message.empty())
            std::fprintf(stderr, "note: %s: %s\n", plan.labels[i].c_str(), result.message.c_str());
    }
    return writeLog(plan.out, *doc.curAle(), plan.output) ? 0 : kFailed;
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
