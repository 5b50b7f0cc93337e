/*
 * Resolves a column choice to an index, and turns one that resolves to nothing into a quiet
 * refusal carrying the matching sentence.
 */
#include "commands/commandresult.h"

namespace rowmend {

int chosenColumn(const Ale& ale, std::string_view name) {
    // The name is compared before the lookup, so a column really called "none" still gives -1.
    return name == kNoColumn ? -1 : ale.columnIndex(name);
}

std::string missingColumnMessage(std::string_view name) {
    if (name == kNoColumn)
        return "No column was chosen (\"none\" stands for no column).";
    std::string text = "The log has no column named \"";
    text.append(name);
    text += "\".";
    return text;
}

CommandResult checkColumnChoice(const Ale& ale, std::string_view name) {
    // Index 0 is a valid choice, hence the test for below zero.
    if (chosenColumn(ale, name) < 0)
        return CommandResult::refused(missingColumnMessage(name), true);
    return {};
}

} // namespace rowmend
