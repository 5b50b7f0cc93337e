// Recipes: the fixes applied to the open log saved to be run again, and a
// recipe run on the open log as one undo step.
#include "app/mywindow.h"
#include "app/qtconvert.h"
#include "app/recipedialogs.h"

#include "commands/recipe.h"
#include "prefs/keys.h"

namespace rowmend {

namespace {

// One text for each step, in order: the dialogs pair their rows with the steps by index.
QStringList inWords(const std::vector<Operation>& steps) {
    QStringList words;
    for (const Operation& step : steps)
        words.append(qs(describeStep(step)));
    return words;
}

QStringList toQStrings(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list.append(qs(text));
    return list;
}

} // namespace

// Offers the document's steps so far, then writes the ticked ones to a ".json" file in the recipes
// folder. Each early return leaves that folder's recipes as they were.
void Mywindow::saverecipe() {
    if (!doc.curAle()) {
        warnuser(QStringLiteral("Open a log first: a recipe is what you did to the open log."));
        return;
    }
    const std::vector<Operation> steps = doc.recipeSoFar();
    if (steps.empty()) {
        warnuser(QStringLiteral("Nothing to save: no command has changed this log since it was "
                                "opened (or every one was undone)."));
        return;
    }
    std::vector<bool> onRows;
    for (const Operation& step : steps)
        onRows.push_back(runsOnChosenRows(step));
    const std::filesystem::path folder = prefs.recipesFolder();
    RecipeSaveDialog dialog(inWords(steps), onRows, toQStrings(recipeNames(folder)),
                            fromPath(folder), this);
    if (!m_dialogs->runDialog(dialog))
        return;
    Recipe recipe{str(dialog.name()), {}};
    const std::vector<bool> chosen = dialog.chosenSteps();
    // `chosen` follows the order of `steps`, so the index picks the right one; a step without an
    // entry is left out.
    for (std::size_t k = 0; k < steps.size(); ++k)
        if (k < chosen.size() && chosen[k])
            recipe.steps.push_back(recipeStep(steps[k], dialog.keepsRows()));
    // The dialog keeps Save disabled in both cases. Asking again here makes the rule hold however
    // the dialog came to be accepted.
    if (recipe.steps.empty() || !isRecipeName(recipe.name))
        return;
    const std::filesystem::path file = folder / (recipe.name + ".json");
    // writeRecipe() answers with the reason it failed; an empty text means the file was written.
    if (const std::string why = writeRecipe(file, recipe); !why.empty()) {
        warnuser(QStringLiteral("Could not save the recipe:\n") + qs(why));
        return;
    }
    info_status(QStringLiteral("Saved recipe ") + fromPath(file));
}

// Gives the path of the recipe to run, or an empty text when the user backs out. An empty recipes
// folder skips the list and goes straight to the file dialog, which is also where "Other file…"
// leads.
QString Mywindow::pickRecipe() {
    const std::filesystem::path folder = prefs.recipesFolder();
    const std::vector<std::string> names = recipeNames(folder);
    if (!names.empty()) {
        RecipePickDialog pick(toQStrings(names), this);
        if (!m_dialogs->runDialog(pick))
            return {};
        if (!pick.wantsOtherFile())
            return pick.chosen().isEmpty() ? QString()
                                           : fromPath(folder / (str(pick.chosen()) + ".json"));
    }
    const std::filesystem::path file = m_dialogs->openFilePath(
        this, QStringLiteral("Apply recipe"), fromPath(folder), QStringLiteral("recipes (*.json)"));
    return file.empty() ? QString() : fromPath(file);
}

// Asks for one log for each step that needs one and appends them in step order. If steps 2 and 4
// need a log, seconds[0] belongs to step 2 and seconds[1] to step 4. It gives false at the first
// file dialog cancelled or log that cannot be used; the logs read until then stay in `seconds`, so
// the caller must not go on with them.
bool Mywindow::readSecondLogs(const Recipe& recipe, std::vector<LogDocument::SecondLog>& seconds) {
    for (std::size_t k = 0; k < recipe.steps.size(); ++k) {
        if (!needsSecondLog(recipe.steps[k]))
            continue;
        // Titled after the step, so the user knows which log it wants.
        const QString caption = QStringLiteral("%1, step %2: %3")
                                    .arg(qs(recipe.name))
                                    .arg(k + 1)
                                    .arg(qs(operationName(recipe.steps[k])));
        const std::filesystem::path file =
            m_dialogs->openFilePath(this, caption, fromPath(prefs.text(pref::lastinputloc)),
                                    QStringLiteral("files (*.xlsx *.ale *.txt *.csv)"));
        if (file.empty())
            return false;
        LogDocument::SecondLog second{Ale(), file};
        LoadResult result;
        runBusy(QStringLiteral("Reading %1 ...").arg(fromPath(second.file.filename())),
                [&] { result = doc.read(second.log, second.file); });
        // A message does not have to mean failure: a read may have something to say and still go
        // on, so the text is shown before goesOn is tested.
        if (!result.message.empty())
            warnuser(qs(result.message));
        if (!result.goesOn)
            return false;
        // Stored after each log that was read, so the question for the next one starts in the same
        // folder.
        prefs.set(pref::lastinputloc, second.file.parent_path().string());
        seconds.push_back(std::move(second));
    }
    return true;
}

// Picks and reads a recipe, collects its second logs, checks each step, asks for confirmation, and
// only then lets the document change. Up to applyRecipe() every return leaves the open log without
// any step of the recipe applied.
void Mywindow::applyrecipe() {
    if (!doc.curAle()) {
        warnuser(QStringLiteral("Open a log first: a recipe runs on the open log."));
        return;
    }
    const QString file = pickRecipe();
    if (file.isEmpty())
        return;
    const RecipeRead read = readRecipe(toPath(file));
    if (!read.ok) {
        warnuser(qs(read.error));
        return;
    }
    const Recipe& recipe = read.recipe;
    if (recipe.steps.empty()) {
        warnuser(QStringLiteral("The recipe \"%1\" has no steps.").arg(qs(recipe.name)));
        return;
    }
    std::vector<LogDocument::SecondLog> seconds;
    if (!readSecondLogs(recipe, seconds))
        return;

    // Which steps can run, asked before anything changes.
    std::vector<const Ale*> logs;
    // These pointers lead into `seconds`, so that vector must not grow while they are in use, and
    // its logs may be moved out only after checkRecipe() is done.
    for (const LogDocument::SecondLog& second : seconds)
        logs.push_back(&second.log);
    const std::vector<StepCheck> checks = checkRecipe(*doc.curAle(), recipe.steps, logs);
    QStringList whyNot;
    for (const StepCheck& check : checks)
        whyNot.append(qs(check.why));
    RecipeRunDialog confirm(qs(recipe.name), inWords(recipe.steps), whyNot, this);
    if (!m_dialogs->runDialog(confirm))
        return;

    // The rest: the steps that can run, with the second logs of theirs.
    std::vector<Operation> steps;
    std::vector<LogDocument::SecondLog> theirs;
    std::vector<std::size_t> places;
    // `next` moves past the log of every combining step, including one that cannot run, so that
    // later steps still get their own. Take three steps, the last two combining, of which the
    // second cannot run: `places` becomes {0, 2} and `theirs` holds seconds[1] alone.
    for (std::size_t k = 0, next = 0; k < recipe.steps.size(); ++k) {
        const bool combines = needsSecondLog(recipe.steps[k]);
        if (checks[k].runs) {
            steps.push_back(recipe.steps[k]);
            places.push_back(k);
            if (combines)
                theirs.push_back(std::move(seconds[next]));
        }
        next += combines ? 1 : 0;
    }
    const RecipeRunResult result =
        doc.applyRecipe("Recipe " + recipe.name, std::move(steps), std::move(theirs));
    if (!result.ok) {
        warnuser(qs(result.message));
        return;
    }
    QStringList notes;
    for (const RecipeRunResult::Note& note : result.notes) {
        // A note counts among the steps handed over, and `places` leads back to the recipe's own
        // numbering. With `places` as {0, 2}, a note on step 1 is about recipe.steps[2] and reads
        // "Step 3".
        const std::size_t k = places[note.step];
        notes.append(QStringLiteral("Step %1 (%2)%3: %4")
                         .arg(k + 1)
                         .arg(qs(operationName(recipe.steps[k])))
                         .arg(note.refused ? QStringLiteral(" did not run") : QString())
                         .arg(qs(note.text)));
    }
    if (!notes.isEmpty())
        warnuser(notes.join(QLatin1Char('\n')));
    // The total is that of the whole recipe, so steps left out beforehand also show as not run.
    info_status(QStringLiteral("Recipe \"%1\": %2 of %3 steps ran")
                    .arg(qs(recipe.name))
                    .arg(result.ran)
                    .arg(recipe.steps.size()));
}

} // namespace rowmend
