#pragma once

#include <string>
#include <string_view>

namespace rowmend {

// Appends a JSON string literal for UTF-8 text, ASCII only: quote and backslash
// escaped, \b \f \n \r \t short, other control characters and every non-ASCII
// character as \uXXXX in lower-case hex (surrogate pairs beyond U+FFFF).
// Invalid UTF-8 bytes are written as U+FFFD.
void appendJsonString(std::string& out, std::string_view utf8);

// Where the run of bytes a JSON string holds as they are, starting at s[i],
// ends: at the next quote, backslash or control character, and with
// `asciiOnly` also at DEL and at any byte of a non-ASCII character. Eight bytes
// are checked at a time.
std::size_t jsonPlainRunEnd(std::string_view s, std::size_t i, bool asciiOnly);

} // namespace rowmend
