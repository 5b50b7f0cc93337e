// The subcommand "apply": the window's column commands, appends and merges in
// batch, on every row of a log, for dailies pipelines; recipes replayed and
// recorded.

#include "cli/applyplan.h"
#include "cli/checkreport.h"
#include "cli/logio.h"
#include "cli/pipes.h"
#include "cli/streamed.h"
#include "cli/subcommand.h"
#include "commands/logdocument.h"
#include "commands/recipe.h"
#include "prefs/keys.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace rowmend::cli {
namespace {

// One step of the run, from the command line or from a recipe, and how the
// messages name it: "--sort", "day.json step 3 (Merge on TC)".
struct Step {
    Operation op;
    std::string label;
};

// Why the steps could not be put together: a recipe that cannot be read
// (status 1) or second logs that do not match its appends and merges (a
// usage error).
struct StepsRefused {
    int status;
    std::string message;
};

// The file of an append or a merge.
template <typename Op> auto& fileOf(Op& op) {
    return std::holds_alternative<AppendOp>(op) ? std::get<AppendOp>(op).file
                                                : std::get<MergeOp>(op).file;
}

// The operations and the recipes' steps in the order they run, each append
// and merge of a recipe given the next --second.
std::variant<std::vector<Step>, StepsRefused> gatherSteps(const ApplyPlan& plan) {
    std::vector<Step> steps;
    std::size_t nextSecond = 0, recipeCombines = 0;
    std::optional<std::string> lacking;
    auto addOperations = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            steps.push_back({plan.operations[i], plan.labels[i]});
    };
    std::size_t done = 0;
    for (const ApplyPlan::RecipeUse& use : plan.recipes) {
        addOperations(done, use.before);
        done = use.before;
        const RecipeRead read = readRecipe(use.file);
        if (!read.ok)
            return StepsRefused{kFailed, read.error};
        const std::string source = std::filesystem::path(use.file).filename().string();
        for (std::size_t k = 0; k < read.recipe.steps.size(); ++k) {
            Step step{read.recipe.steps[k], source + " step " + std::to_string(k + 1) + " (" +
                                                operationName(read.recipe.steps[k]) + ")"};
            if (needsSecondLog(step.op)) {
                ++recipeCombines;
                if (nextSecond < plan.seconds.size())
                    fileOf(step.op) = plan.seconds[nextSecond++];
                else if (!lacking)
                    lacking = step.label;
            }
            steps.push_back(std::move(step));
        }
    }
    addOperations(done, plan.operations.size());
    const std::string counts = std::to_string(plan.seconds.size()) + " --second given, " +
                               std::to_string(recipeCombines) + " needed";
    if (lacking)
        return StepsRefused{kBadArguments, *lacking +
                                               " needs its second log: one --second FILE "
                                               "for each append and merge of the recipes (" +
                                               counts + ")"};
    if (nextSecond < plan.seconds.size())
        return StepsRefused{kBadArguments,
                            "more second logs than the recipes take (" + counts + ")"};
    return steps;
}

int usage(const std::string& message) {
    error(message);
    std::fprintf(stderr, "usage: rowmend-cli %s\n", kApplyUsage);
    return kBadArguments;
}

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
    if (const auto* refused = std::get_if<UsageError>(&parsed))
        return usage(refused->message);
    const ApplyPlan& plan = std::get<ApplyPlan>(parsed);
    if (plan.help) {
        printHelp("apply");
        return 0;
    }
    // The recipes are read before IN, so a recipe that cannot run touches
    // nothing and reads nothing else.
    auto gathered = gatherSteps(plan);
    if (const auto* refused = std::get_if<StepsRefused>(&gathered)) {
        if (refused->status == kBadArguments)
            return usage(refused->message);
        error(refused->message);
        return refused->status;
    }
    const std::vector<Step>& steps = std::get<std::vector<Step>>(gathered);
    StandardInput standardInput;
    if (!openStandardInput(plan.in, standardInput))
        return kFailed;
    // Operations that go row by row run on the log a stretch at a time;
    // the check and a recipe saved need the whole log.
    if (!plan.check && plan.saveRecipe.empty()) {
        std::vector<Operation> operations;
        std::vector<std::string> labels;
        for (const Step& step : steps) {
            operations.push_back(step.op);
            labels.push_back(step.label);
        }
        if (const auto status = exitStatusOf(convertStreamed(
                plan.in, plan.input, &standardInput, plan.out, plan.output, operations, labels)))
            return *status;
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
    for (const Step& step : steps) {
        const Operation& op = step.op;
        // The second log of an append or a merge is read when its turn
        // comes, as IN was.
        if (needsSecondLog(op)) {
            const std::string& file = fileOf(op);
            std::string why;
            auto second = readLog(file, InputOptions{plan.input.encoding, std::nullopt}, why);
            if (!second) {
                error(step.label + ": " + why);
                return kFailed;
            }
            doc.adopt(std::move(*second), OpenMode::Merge, file);
        }
        // A recipe's edit of a cell that holds its text already is done.
        if (alreadyDone(*doc.curAle(), op))
            continue;
        const OperationResult result = doc.apply(op);
        if (!result.ok) {
            error(step.label + ": " + result.message);
            return kFailed;
        }
        if (needsSecondLog(op))
            std::fprintf(stderr, "%s\n", combineReport(op, result.merge).c_str());
        if (!result.message.empty())
            std::fprintf(stderr, "note: %s: %s\n", step.label.c_str(), result.message.c_str());
    }
    if (plan.check && !passesCheck(plan.out, *doc.curAle(), plan.output))
        return kFailed;
    if (!writeLog(plan.out, *doc.curAle(), plan.output))
        return kFailed;
    if (!plan.saveRecipe.empty()) {
        // What ran, as it ran: rows a recipe gave stay, files never do.
        Recipe recipe{std::filesystem::path(plan.saveRecipe).stem().string(), {}};
        for (const Operation& op : doc.recipeSoFar())
            recipe.steps.push_back(recipeStep(op, true));
        if (const std::string why = writeRecipe(plan.saveRecipe, recipe); !why.empty()) {
            error(plan.out + " was written, but the recipe was not: " + why);
            return kFailed;
        }
    }
    return 0;
}

const Registration applyRegistration(
    "apply",
    {"runs the window's column commands, appends and merges on a log", kApplyUsage,
     "rowmend-cli apply day01_camera.ale day01_fixed.ale --output-encoding utf-8 \\\n"
     "    --remove-path-and-extension 'Source File' --concat Name Tape _ Scene - Take '' \\\n"
     "    --merge-tc day01_sound.csv Start End Start End Notes -- --sort Name \\\n"
     "    --save-recipe day-fixes.json\n"
     "rowmend-cli apply day02_camera.ale day02_fixed.ale --output-encoding utf-8 \\\n"
     "    --recipe day-fixes.json --second day02_sound.csv"},
    applyCommand);

} // namespace
} // namespace rowmend::cli
