#include "document/jsonwrite.h"

#include <cstdint>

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

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
// A malformed sequence yields U+FFFD and consumes one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto cb = [&](std::size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
        char32_t cp = ((b0 & 0x1F) << 6) | cb(1);
        i += 2;
        return cp;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
        char32_t cp = ((b0 & 0x0F) << 12) | (cb(1) << 6) | cb(2);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        char32_t cp = ((b0 & 0x07) << 18) | (cb(1) << 12) | (cb(2) << 6) | cb(3);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    ++i;
    return 0xFFFD;
}

} // namespace

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // Runs of plain printable ASCII are copied in one go.
        std::size_t j = i;
        while (j < s.size()) {
            const auto c = static_cast<unsigned char>(s[j]);
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
                break;
            ++j;
        }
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
        const char32_t cp = nextCodePoint(s, i);
        if (cp > 0xFFFF) {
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
