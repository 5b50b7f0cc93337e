/*
 * Turns raw input bytes into quoted, escaped text by walking them one code point at a time.
 * Printable characters are copied as they stand and the rest go through a small formatting helper.
 */
#include "document/excerpt.h"

#include <unicode/utf8.h>

#include <cstdio>

namespace rowmend {
namespace {

std::string hexEscape(const char* form, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, form, value);
    return buf;
}

} // namespace

std::string quotedExcerpt(std::string_view text) {
    std::string out = "\"";
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const std::size_t length = text.size();
    std::size_t i = 0;
    for (std::size_t shown = 0; i < length && shown < excerptCodePoints; ++shown) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            // U8_NEXT may have moved i past several bytes of a broken sequence, so i goes back to
            // just after the first: E2 82 before "a" gives \xE2\x82a, each bad byte counting as
            // one shown.
            i = start + 1;
            out += hexEscape("\\x%02X", s[start]);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += hexEscape("\\x%02X", static_cast<unsigned>(c));
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            // C1 controls and the Unicode line and paragraph separators.
            out += hexEscape("\\u%04X", static_cast<unsigned>(c));
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    out += '"';
    // Input is left over only when the limit ended the loop: 81 letters give dots, 80 do not.
    if (i < length)
        out += "...";
    return out;
}

} // namespace rowmend
