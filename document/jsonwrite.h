#pragma once

#include <string>
#include <string_view>

namespace rowmend {

// Appends a JSON string literal for UTF-8 text, ASCII only: quote and backslash
// escaped, \b \f \n \r \t short, other control characters and every non-ASCII
// character as \uXXXX in lower-case hex (surrogate pairs beyond U+FFFF).
// Invalid UTF-8 bytes are written as U+FFFD.
void appendJsonString(std::string& out, std::string_view utf8);

} // namespace rowmend
