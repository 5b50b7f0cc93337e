/*
 * Writes UTF-8 text as an ASCII-only JSON string literal. A scanner finds how far the text can be
 * copied unchanged; the writer appends that run, escapes the one character that stopped it, and
 * scans again. The scanner can also let non-ASCII bytes through, for callers that keep them.
 */
#include "document/jsonwrite.h"

#include "document/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace rowmend {
namespace {

void appendHex4(std::string& out, unsigned v) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    out += digits[(v >> 12) & 0xF];
    out += digits[(v >> 8) & 0xF];
    out += digits[(v >> 4) & 0xF];
    out += digits[v & 0xF];
}

} // namespace

std::size_t jsonPlainRunEnd(std::string_view s, std::size_t i, bool asciiOnly) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    // A zero byte borrows when 1 is taken from it and gets its high bit set (00 becomes FF); ~x
    // drops bytes whose high bit was set already. XOR with a repeated character turns each match
    // into such a zero byte.
    const auto hasZeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    const std::uint64_t highMask = asciiOnly ? highs : 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        const std::uint64_t special =
            ((w - ones * 0x20) & ~w & highs) // a byte below 0x20
            | (w & highMask) | (asciiOnly ? hasZeroByte(w ^ (ones * 0x7F)) : 0) |
            hasZeroByte(w ^ (ones * '"')) | hasZeroByte(w ^ (ones * '\\'));
        if (special) {
            // Borrows can only mark bytes above a special one, so the lowest
            // marked byte is the first special byte.
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(special) / 8);
            // On other byte orders the loop below finds the exact place within these eight bytes.
            break;
        }
    }
    // Also covers the last bytes when fewer than eight remain.
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == '"' || c == '\\' || (asciiOnly && c >= 0x7F))
            break;
        ++i;
    }
    return i;
}

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // Runs of plain printable ASCII are copied in one go.
        const std::size_t j = jsonPlainRunEnd(s, i, true);
        out.append(s.data() + i, j - i);
        i = j;
        if (i >= s.size())
            break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                appendHex4(out, c);
                break;
            }
            continue;
        }
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(s, i);
        if (cp == invalidCodePoint) {
            // One U+FFFD for each byte, as snapshots have always been written.
            for (std::size_t k = start; k < i; ++k)
                appendHex4(out, 0xFFFD);
        } else if (cp > 0xFFFF) {
            const char32_t v = cp - 0x10000;
            appendHex4(out, 0xD800 + (v >> 10));
            appendHex4(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendHex4(out, cp);
        }
    }
    out += '"';
}

} // namespace rowmend
