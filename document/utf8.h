#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rowmend {

// The text primitives every library uses on its UTF-8 strings. Nothing here
// looks at the C locale: Qt sets it from the environment, and a Turkish or
// Lithuanian locale would otherwise change what "i" lowers to or which bytes
// count as letters.

// What nextCodePoint returns for an ill-formed sequence; no code point has it.
inline constexpr char32_t invalidCodePoint = 0x110000;

// U+FFFD in UTF-8, what an ill-formed sequence becomes where text must be valid.
inline constexpr std::string_view replacementUtf8 = "\xEF\xBF\xBD";

// Appends one code point as UTF-8. A surrogate or a value beyond U+10FFFF is
// no character and goes in as U+FFFD, so the result is always valid text.
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes the code point that starts at text[pos] (pos < text.size()) and moves
// pos past it. An ill-formed sequence gives invalidCodePoint and moves pos past
// its longest start that could still have been completed, at least one byte, as
// Unicode recommends for replacement: "\xE2\x82" counts once, "\xC0\xAF" twice.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

bool isValidUtf8(std::string_view text);

// Appends text with each ill-formed sequence (as nextCodePoint counts them)
// replaced by U+FFFD; valid text is copied as it is.
void appendValidUtf8(std::string& out, std::string_view text);

// Counts the bytes that start a sequence: the code points of valid text.
std::size_t countCodePoints(std::string_view text);

// The first `count` code points of the text (all of it when it has fewer). The
// cut falls before a byte that starts a sequence, so none is ever split.
std::string_view cutAfterCodePoints(std::string_view text, std::size_t count);

// The text without white space at either end: the characters of Unicode's
// White_Space property (the ASCII blanks, NEL, NO-BREAK SPACE, the EM and EN
// spaces, IDEOGRAPHIC SPACE and the rest). Ill-formed bytes are no white space.
std::string_view trimWhiteSpace(std::string_view text);

constexpr bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// ASCII letters lowered, every other byte kept: enough for extensions such as
// ".ALE", encoding names and format codes.
std::string asciiLower(std::string_view text);

// Equal once ASCII letters are lowered.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

// The length of the run of ASCII bytes the text starts with, checked eight
// bytes at a time.
std::size_t asciiRunLength(std::string_view text);

// A few bytes to look for, one table look-up a byte. The standard
// find_first_of searches its set once for every byte it passes, which is what
// a writer scanning every cell of a big log cannot afford.
class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view bytes) {
        for (char c : bytes)
            in_[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool contains(char c) const { return in_[static_cast<unsigned char>(c)]; }
    // The first position at or after `from` that holds one of the bytes, or
    // npos.
    constexpr std::size_t findIn(std::string_view text, std::size_t from = 0) const {
        for (std::size_t i = from; i < text.size(); ++i)
            if (in_[static_cast<unsigned char>(text[i])])
                return i;
        return std::string_view::npos;
    }

private:
    bool in_[256] = {};
};

} // namespace rowmend
