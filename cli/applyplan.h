#pragma once

#include "cli/logio.h"
#include "commands/operation.h"

#include <string>
#include <variant>
#include <vector>

namespace rowmend::cli {

// What "rowmend-cli apply" is asked to do: the files, the reading and writing
// choices, and the operations in the order given, as the values every front
// end builds (commands/operation.h). A new kind of operation is one more
// entry of the parser's table.

struct ApplyPlan {
    bool help = false; // --help: print the usage, do nothing else
    std::string in, out;
    InputOptions input; // of IN; any other log is read with its encoding
    OutputOptions output;
    // --check: OUT is checked as it is about to be written, and not written
    // when the check finds errors.
    bool check = false;
    std::vector<Operation> operations;
    // The operations as written, for messages: "--sort Name".
    std::vector<std::string> labels;
    // --recipe FILE: the recipe's steps run before operations[before], after
    // the operations given before it.
    struct RecipeUse {
        std::string file;
        std::size_t before = 0;
    };
    std::vector<RecipeUse> recipes;
    // --second FILE: the second logs of the recipes' appends and merges, in
    // their order.
    std::vector<std::string> seconds;
    // --save-recipe FILE: what ran, written as a recipe (empty: none).
    std::string saveRecipe;
};

struct UsageError {
    std::string message;
};

// Reads the arguments after "apply". Touches no file: every refusal here is a
// usage error (status 2).
std::variant<ApplyPlan, UsageError> parseApplyArguments(const std::vector<std::string>& args);

extern const char* const kApplyUsage;

} // namespace rowmend::cli
