#include "commands/commandresult.h"

namespace rowmend {

std::string missingColumnMessage(std::string_view name) {
    std::string text = "The log has no column named \"";
    text.append(name);
    text += "\".";
    return text;
}

std::optional<std::size_t> chosenColumn(const Ale& ale, std::string_view name) {
    const int c = ale.columnIndex(name);
    if (c < 0)
        return std::nullopt;
    return static_cast<std::size_t>(c);
}

CommandResult checkColumnChoice(const Ale& ale, std::string_view name) {
    if (!chosenColumn(ale, name))
        return CommandResult::refused(missingColumnMessage(name), true);
    return {};
}

} // namespace rowmend
