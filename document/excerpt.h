#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rowmend {

// How much of the input a message quotes at the most, in code points.
inline constexpr std::size_t excerptCodePoints = 80;

// Input as a message quotes it: in double quotes, at most excerptCodePoints
// code points of it followed by "..." when there is more, and every control
// character escaped (\t, \n, \r, \xHH, \u0085, \u2028), as are a backslash, a
// double quote and any byte of ill-formed UTF-8 (\xHH). So a line of a message
// stays one short line of plain text, whatever the file held.
std::string quotedExcerpt(std::string_view text);

} // namespace rowmend
