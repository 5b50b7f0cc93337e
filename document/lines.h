#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// Cuts UTF-8 text into lines at every line boundary a log file may use: CR LF
// (one boundary), CR, LF, U+000B, U+000C, U+001C, U+001D, U+001E, U+0085,
// U+2028 and U+2029. A boundary at the very end gives no empty last line; two
// boundaries in a row give an empty line between them. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text);

// The length in bytes of the line boundary that starts at byte i of `text`
// (2 for CR LF and for U+0085, 3 for U+2028 and U+2029), or 0 when none does.
std::size_t lineBoundaryAt(std::string_view text, std::size_t i);

// The fields of one line, cut at every tab: n tabs give n+1 fields.
std::vector<std::string> splitFields(std::string_view line);

// Whether a line holds nothing but tabs (or nothing at all).
bool isBlankRecord(std::string_view line);

} // namespace rowmend
