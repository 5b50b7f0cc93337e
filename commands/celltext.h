#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace rowmend {

// Small text helpers the commands share. Cells are UTF-8; a "character" is a
// code point.

// A byte that starts a code point (anything but a UTF-8 continuation byte).
inline bool startsCodePoint(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

inline std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), startsCodePoint));
}

// The text without blanks (space, tab, line feed, vertical tab, form feed,
// carriage return) at either end.
inline std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace rowmend
