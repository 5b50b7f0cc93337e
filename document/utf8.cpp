/*
 * Encodes, decodes, checks and trims UTF-8 held in plain byte strings, keeping no state between
 * calls. Decoding sits in nextCodePoint; validation, repair and trimming step over ASCII bytes
 * themselves and hand it the rest, so they agree on what is ill-formed and how far a bad sequence
 * reaches. Counting and cutting by code points never decode: they only tell continuation bytes
 * (10xxxxxx) from the others.
 */
#include "document/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/uchar.h>

namespace rowmend {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            out += replacementUtf8;
            return;
        }
        // Four bits, then six and six: U+20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += replacementUtf8;
    }
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    // At the end pos stays put, so a loop must test its position itself rather than count on
    // progress.
    if (pos >= text.size())
        return invalidCodePoint;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, so they fall to the last branch with
    // stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        ++pos;
        return invalidCodePoint;
    }
    std::size_t good = 1;
    while (good < length && pos + good < text.size()) {
        const unsigned char next = byte(pos + good);
        // Only the second byte has the narrowed range. The byte that fails is not consumed, since
        // it may start the next sequence: in "\xE0\x80" the 80 is below A0, so pos moves by one
        // and the 80 is judged by itself.
        if (good == 1 ? next < low || next > high : next < 0x80 || next > 0xBF)
            break;
        cp = (cp << 6) | (next & 0x3F);
        ++good;
    }
    pos += good;
    return good == length ? cp : invalidCodePoint;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        else if (nextCodePoint(text, i) == invalidCodePoint)
            return false;
    }
    return true;
}

void appendValidUtf8(std::string& out, std::string_view text) {
    std::size_t copied = 0; // text before this has been appended
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (nextCodePoint(text, i) != invalidCodePoint)
            continue;
        // Valid stretches are copied whole, only when a bad sequence or the end is met. For
        // "a\xFFb" this appends "a", then copied becomes 2 and the last append adds "b".
        out.append(text.substr(copied, start - copied));
        out += replacementUtf8;
        copied = i;
    }
    out.append(text.substr(copied));
}

std::size_t countCodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

namespace {

bool isWhiteSpace(char32_t c) {
    return c != invalidCodePoint && u_isUWhiteSpace(static_cast<UChar32>(c));
}

} // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        // An ASCII byte is its own code point: most cells need no decoding.
        if (static_cast<unsigned char>(text[begin]) < 0x80) {
            if (!isAsciiSpace(text[begin]))
                break;
            ++begin;
            continue;
        }
        // Decodes from a copy, so begin stays on the character when it is no white space.
        std::size_t next = begin;
        if (!isWhiteSpace(nextCodePoint(text, next)))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        if (static_cast<unsigned char>(text[end - 1]) < 0x80) {
            if (!isAsciiSpace(text[end - 1]))
                break;
            --end;
            continue;
        }
        // The last code point starts at most three continuation bytes back.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t next = start;
        // The decoded character must reach exactly to end. In "x\xC2\xA0\x80" the search goes back
        // to C2, but the NO-BREAK SPACE ends one byte early, so the stray 80 stops the trimming.
        if (!isWhiteSpace(nextCodePoint(text, next)) || next != end)
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string_view cutAfterCodePoints(std::string_view text, std::size_t count) {
    if (text.size() <= count)
        return text; // fewer bytes than wanted code points
    std::size_t starts = 0;
    // The count rises only on bytes that start a sequence, and the cut falls at the start after
    // the last one wanted: "aéb" with count 2 is cut at byte 3, before the "b".
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && starts++ == count)
            return text.substr(0, i);
    return text;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::size_t asciiRunLength(std::string_view text) {
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // Copied because the text may begin at any address, which a direct 64-bit read would not
        // allow.
        std::memcpy(&word, text.data() + i, 8);
        if (word & highBits)
            break;
    }
    // Finds the exact end inside the block that held a high bit, or goes through a tail shorter
    // than eight bytes.
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

} // namespace rowmend
