// The subcommand "recipe": a recipe's steps in words, to read one before it
// runs on a day's log.

#include "cli/logio.h"
#include "cli/pipes.h"
#include "cli/subcommand.h"
#include "commands/recipe.h"

#include <cstdio>

namespace rowmend::cli {
namespace {

constexpr const char* kRecipeUsage =
    "recipe FILE\n"
    "      prints the name of the recipe in FILE and its steps in words, one a line,\n"
    "      numbered as \"apply\" names them in its messages. A step that takes a\n"
    "      second log (an append or a merge) says which --second of \"apply\n"
    "      --recipe FILE\" feeds it. A file that is no recipe this program can run\n"
    "      says why, naming the step, and exits 1.";

// Arguments are taken left to right and the first help or unknown option decides: "--help x"
// prints the help and returns 0, while an unknown option standing before "--help" returns 2.
int recipeCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (isHelpOption(arg)) {
            printHelp("recipe");
            return 0;
        }
        if (isOptionLike(arg)) {
            error("unknown option " + arg);
            std::fprintf(stderr, "usage: rowmend-cli %s\n", kRecipeUsage);
            return kBadArguments;
        }
        files.push_back(arg);
    }
    if (files.size() != 1) {
        error(files.empty() ? "FILE is needed" : "one FILE only");
        std::fprintf(stderr, "usage: rowmend-cli %s\n", kRecipeUsage);
        return kBadArguments;
    }
    // From here on the command line is sound, so a file that cannot be used gives status 1 and not
    // the 2 of a usage error. Nothing has gone to standard output yet.
    const RecipeRead read = readRecipe(files.front());
    if (!read.ok) {
        error(read.error);
        return kFailed;
    }
    const Recipe& recipe = read.recipe;
    std::string out = recipe.name + ": " + std::to_string(recipe.steps.size()) +
                      (recipe.steps.size() == 1 ? " step\n" : " steps\n");
    // Counts just the steps that need a second log, apart from the step number. If steps 2 and 4
    // of four need one, they are marked --second 1 and --second 2; the increment comes before the
    // number is printed, so it starts at 1.
    std::size_t seconds = 0;
    for (std::size_t k = 0; k < recipe.steps.size(); ++k) {
        out += "  " + std::to_string(k + 1) + ". " + describeStep(recipe.steps[k]);
        if (needsSecondLog(recipe.steps[k]))
            out += "  (second log: --second " + std::to_string(++seconds) + ")";
        out += "\n";
    }
    writeOutput(out);
    return 0;
}

// Its constructor enters the subcommand in the registry during static initialization, so run()
// finds it without a list of subcommands.
const Registration
    recipeRegistration("recipe",
                       {"prints the steps of a recipe in words", kRecipeUsage,
                        "rowmend-cli recipe ~/.local/share/KLP/Rowmend/recipes/day-fixes.json"},
                       recipeCommand);

} // namespace
} // namespace rowmend::cli
