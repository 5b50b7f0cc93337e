// The open log's recipes: what it records of every operation applied, in
// step with its undo history, and a recipe run as one undo step.
#include "commands/logdocument.h"

namespace rowmend {

// With three steps recorded and two undone, m_applied is 1. A new command then has position 1: the
// list is cut to one entry, the new one is added, and both the size and m_applied become 2.
void LogDocument::record(std::size_t position, std::vector<Operation> operations) {
    // What lay at or past the position could have been redone: the history
    // has just dropped it too.
    m_recorded.resize(position);
    m_recorded.push_back(std::move(operations));
    m_applied = m_recorded.size();
}

std::vector<Operation> LogDocument::recipeSoFar() const {
    const std::size_t applied = std::min(m_applied, m_recorded.size());
    std::vector<Operation> steps;
    // Entries past the applied count belong to undone steps and stay in m_recorded, so that a Redo
    // only has to raise the count.
    for (std::size_t k = 0; k < applied; ++k)
        steps.insert(steps.end(), m_recorded[k].begin(), m_recorded[k].end());
    return steps;
}

RecipeRunResult LogDocument::applyRecipe(const std::string& stepName, std::vector<Operation> steps,
                                         std::vector<SecondLog> seconds) {
    RecipeRunResult result;
    if (!m_cur) {
        result.message = "Nothing is loaded.";
        return result;
    }
    // These pointers refer into seconds and are used only for this check, before the loop starts
    // moving logs out of it.
    std::vector<const Ale*> logs;
    for (const SecondLog& second : seconds)
        logs.push_back(&second.log);
    const std::vector<StepCheck> checks = checkRecipe(*m_cur, steps, logs);
    if (std::none_of(checks.begin(), checks.end(), [](const StepCheck& c) { return c.runs; })) {
        result.message = steps.empty() ? "The recipe has no steps."
                                       : "No step of the recipe can run on this log.";
        return result;
    }
    const std::size_t position = m_applied;
    if (m_keepsUndo) {
        UndoResult snapshot;
        // One snapshot is taken before the first step, so a single Undo goes back past the whole
        // recipe.
        const auto take = [&] { snapshot = m_undo.setUndo(*m_cur, stepName); };
        if (m_slowWork)
            m_slowWork("Saving an undo step ...", take);
        else
            take();
        if (!snapshot.ok) {
            result.message =
                "Could not save an undo step, so nothing was changed:\n" + snapshot.error;
            return result;
        }
    }
    std::vector<Operation> ran;
    std::size_t nextSecond = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Operation& op = steps[i];
        SecondLog* second = nullptr;
        // The second log is taken before the test below, even for a step that will be skipped.
        // With an append and then a merge, a skipped append still uses up seconds[0], and the
        // merge correctly gets seconds[1].
        if (needsSecondLog(op) && nextSecond < seconds.size())
            second = &seconds[nextSecond++];
        if (!checks[i].runs) {
            // The flag in a note is true for a step that was left out and false for a message from
            // a step that ran.
            result.notes.push_back({i, true, checks[i].why});
            continue;
        }
        if (second) {
            const bool append = std::holds_alternative<AppendOp>(op);
            const std::string file = second->file.string();
            // A current log exists here, so adopt keeps the mode and does not reset the undo
            // history in the middle of the recipe.
            adopt(std::move(second->log), append ? OpenMode::Append : OpenMode::Merge,
                  second->file);
            // Only operation types with a file member are given the path. This must come before
            // recordedSteps, so that the recorded step names the file really used.
            std::visit(
                [&](auto& o) {
                    if constexpr (requires { o.file = file; })
                        o.file = file;
                },
                op);
        }
        // A step whose effect is already there counts as run but is not recorded, since it changed
        // nothing.
        if (alreadyDone(*m_cur, op)) {
            ++result.ran;
            continue;
        }
        // Earlier steps may have changed the log since the recipe was checked, so the step is
        // checked again against the log as it is now.
        if (CommandResult check = checkOperation(*m_cur, m_new, op); !check.ok) {
            result.notes.push_back({i, true, std::move(check.message)});
            continue;
        }
        std::vector<Operation> recorded = recordedSteps(*m_cur, op);
        OperationResult done = runOperation(*m_cur, m_new, op);
        if (!done.ok) {
            result.notes.push_back({i, true, std::move(done.message)});
            continue;
        }
        if (!done.message.empty())
            result.notes.push_back({i, false, std::move(done.message)});
        ++result.ran;
        ran.insert(ran.end(), std::make_move_iterator(recorded.begin()),
                   std::make_move_iterator(recorded.end()));
    }
    // All steps that ran share one entry, matching the one snapshot, so Undo and Redo move them in
    // and out of the recipe together.
    record(position, std::move(ran));
    result.ok = true;
    notify(DocumentChange::whole());
    return result;
}

} // namespace rowmend
