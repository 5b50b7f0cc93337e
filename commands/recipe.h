#pragma once

#include "commands/operation.h"
#include "document/ale.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// A recipe: a day's fixes done once and run again on every day's log. It is
// a name and operations in the order they run, kept as a JSON file (by
// default in the data folder's `recipes` folder) that people may read and
// write by hand:
//
//   {
//       "rowmend-recipe": 1,
//       "name": "Day fixes",
//       "steps": [
//           {"op": "remove-path", "column": "Source File", "extension": true},
//           {"op": "merge-tc", "current-start": "Start", ...}
//       ]
//   }
//
// Each step is an operation in its JSON form (commands/operation.h). A
// recipe never names a file: the second log of an append or a merge is
// chosen by the user each time the recipe runs.
struct Recipe {
    std::string name;
    std::vector<Operation> steps;
    bool operator==(const Recipe&) const = default;
};

// The one version of the file form this program reads and writes.
inline constexpr int kRecipeVersion = 1;
// Larger files are refused unread: a day's recipe is a few kilobytes, and
// even one with pasted blocks stays far below this.
inline constexpr std::uintmax_t kMaxRecipeBytes = std::uintmax_t{64} << 20;

// An operation as a recipe keeps it: an append or a merge without its file,
// and a column command on every row unless `keepRows` (a selection of rows
// means nothing in another day's log).
Operation recipeStep(Operation op, bool keepRows);
// Whether a column command ran on chosen rows rather than on every row.
bool runsOnChosenRows(const Operation& op);

// Whether running the operation on `ale` has nothing left to do: an edit
// of a cell that holds that text already. A recipe counts such a step as
// done, where a command by hand is refused so that it leaves no undo step.
bool alreadyDone(const Ale& ale, const Operation& op);

// The operations a run of `op` on `before` is recorded as: itself, except
// that columns deleted by their place in the table are recorded by name
// (one "delete-column" each, in table order) when each is the first column
// of its name, since a place means nothing in another day's log.
std::vector<Operation> recordedSteps(const Ale& before, const Operation& op);

// The file's text: the form above, 4-space indented, every non-ASCII
// character escaped, with a line break at the end.
std::string recipeText(const Recipe& recipe);

// Reading. Anything that is not a recipe this program can run (no JSON, no
// "rowmend-recipe" member, another version, an unknown operation, a member
// of the wrong type, a step naming a file) is an error that names `source`
// and the step: "day.json: step 3: unknown operation \"merge\"".
struct RecipeRead {
    bool ok = false;
    Recipe recipe;
    std::string error;
};
// A recipe without a name (or with an empty one) takes `fallbackName`.
RecipeRead parseRecipe(std::string_view text, const std::string& source,
                       const std::string& fallbackName = {});
// The file's name stands in the messages; its stem is the fallback name.
RecipeRead readRecipe(const std::filesystem::path& file);
// Writes the file through the atomic writer (the folder is made when
// missing). Empty on success, else why not.
std::string writeRecipe(const std::filesystem::path& file, const Recipe& recipe);

// The recipes of a folder: the names of its ".json" files without the
// ending, in code-point order; none for a missing folder.
std::vector<std::string> recipeNames(const std::filesystem::path& folder);
// Whether a name can be a recipe's file name in its folder: not empty, no
// folder separator, no leading dot.
bool isRecipeName(std::string_view name);

// A step in words for people, with its arguments: "Replace in Name: \"_\"
// with \"-\"", "Merge on TC: Start-End meets the second log's Start-End,
// copying Scene, Take".
std::string describeStep(const Operation& op);

// ---- before a recipe runs ---------------------------------------------------

// Whether a step can run on a log, and why not.
struct StepCheck {
    bool runs = true;
    std::string why;
};
// Checks every step as it will meet the log: on the log as the steps before
// it leave it (columns added, removed, renamed; rows deleted and appended),
// with the refusals of its command. A step that cannot run is left out of
// what the later ones meet, as "run the rest" leaves it out. `seconds` holds
// the second log of each append and merge, in order (nullptr: not chosen,
// which that step cannot run without). Only the logs' headings, names and
// row counts are looked at, so the cells stay where they are and this costs
// next to nothing on a big log; an edit of a cell is taken to run when the
// cell is there.
std::vector<StepCheck> checkRecipe(const Ale& cur, const std::vector<Operation>& steps,
                                   const std::vector<const Ale*>& seconds);

// What a run of a recipe as one step did (LogDocument::applyRecipe). ok
// false: nothing changed, and `message` says why. Otherwise `ran` steps ran,
// and `notes` says, by the step's place in the steps given, which one was
// refused after all and why, and what a step that ran has to tell (cells it
// left unchanged).
struct RecipeRunResult {
    bool ok = false;
    std::string message;
    std::size_t ran = 0;
    struct Note {
        std::size_t step = 0;
        bool refused = false;
        std::string text;
    };
    std::vector<Note> notes;
};

} // namespace rowmend
