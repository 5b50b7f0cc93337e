// Reading a recipe file, then checking and running it on a small log. A
// refusal names the file; a recipe that reads must read back the same from
// the text the program writes for it, say its steps in words, and leave the
// log whole (one length for every column) whatever its steps do.
#include "commands/logdocument.h"
#include "commands/recipe.h"
#include "fuzztarget.h"

using namespace rowmend;

namespace {

Ale smallLog(std::vector<std::string> names, int rows) {
    Ale ale;
    ale.header = {"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "FPS\t25", "", "Column"};
    ale.initcontent(std::move(names));
    for (int r = 0; r < rows; ++r)
        ale.setcontent({"A00" + std::to_string(r), "10:00:0" + std::to_string(r) + ":00",
                        "10:00:0" + std::to_string(r) + ":20", "/m/c" + std::to_string(r) + ".mov",
                        "V"});
    return ale;
}

} // namespace

ROWMEND_FUZZ_TARGET(recipe) {
    const RecipeRead read = parseRecipe(input, "fuzz.json", "fuzz");
    if (!read.ok) {
        if (!read.error.starts_with("fuzz.json: "))
            fuzz::fault("a refusal that does not name the file");
        return;
    }
    const RecipeRead again = parseRecipe(recipeText(read.recipe), "again.json");
    if (!again.ok || !(again.recipe == read.recipe))
        fuzz::fault("a recipe does not read back from its own text");
    for (const Operation& step : read.recipe.steps)
        if (describeStep(step).empty())
            fuzz::fault("a step without words");

    // A few steps only: each may double a column's text, and the point is
    // the runner, not how much memory a recipe can ask for.
    std::vector<Operation> steps = read.recipe.steps;
    if (steps.size() > 8)
        steps.resize(8);
    const Ale log = smallLog({"Name", "Start", "End", "Source File", "Tracks"}, 4);
    const Ale second = smallLog({"Name", "Start", "End", "Scene", "Take"}, 2);
    std::vector<const Ale*> seconds;
    std::vector<LogDocument::SecondLog> logs;
    for (const Operation& step : steps)
        if (needsSecondLog(step)) {
            seconds.push_back(&second);
            logs.push_back({second, "second.csv"});
        }
    const std::vector<StepCheck> checks = checkRecipe(log, steps, seconds);
    if (checks.size() != steps.size())
        fuzz::fault("a check for each step");

    Prefs prefs("1.1.8", {}, fuzz::nowhere());
    LogDocument doc(prefs, {}, fuzz::nowhere());
    doc.setKeepsUndo(false);
    doc.adopt(Ale(log), OpenMode::Open, "log.ale");
    const RecipeRunResult run = doc.applyRecipe("Recipe fuzz", steps, std::move(logs));
    fuzz::checkLoad(*doc.curAle(), {true, {}});
    std::size_t runs = 0;
    for (const StepCheck& check : checks)
        runs += check.runs ? 1 : 0;
    if (run.ok != (runs > 0) || run.ran > runs)
        fuzz::fault("the run does not follow the check");
}
