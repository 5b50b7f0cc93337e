#include "commands/commandresult.h"

namespace rowmend {

std::string missingColumnMessage(std::string_view name) {
    std::string text = "The log has no column named \"";
    text.append(name);
    text += "\".";
    return text;
}

} // namespace rowmend
