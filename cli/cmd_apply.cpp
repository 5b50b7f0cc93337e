// The subcommand "apply": the window's column commands, appends and merges in
// batch, on every row of a log, for dailies pipelines.

#include "cli/applyplan.h"
#include "cli/logio.h"
#include "cli/pipes.h"
#include "cli/streamed.h"
#include "cli/subcommand.h"
#include "commands/logdocument.h"
#include "prefs/keys.h"

#include <cstdio>
#include <iostream>
#include <optional>

namespace rowmend::cli {
namespace {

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
    StandardInput standardInput;
    if (std::string why; isStdio(plan.in) && !standardInput.open(why)) {
        error(why);
        return kFailed;
    }
    // Operations that go row by row run on the log a stretch at a time.
    switch (convertStreamed(plan.in, plan.input, &standardInput, plan.out, plan.output,
                            plan.operations, plan.labels)) {
    case Streamed::Done:
        return 0;
    case Streamed::Failed:
        return kFailed;
    case Streamed::Whole:
        break;
    }
    auto ale = loadLog(plan.in, plan.input, &standardInput);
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
