#include "document/lines.h"

namespace rowmend {

std::size_t lineBoundaryAt(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    switch (static_cast<unsigned char>(text[i])) {
    case '\r':
        return (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    case '\n':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
        return 1;
    case 0xC2: // U+0085 is C2 85
        return (i + 1 < n && static_cast<unsigned char>(text[i + 1]) == 0x85) ? 2 : 0;
    case 0xE2: // U+2028 and U+2029 are E2 80 A8 and E2 80 A9
        return (i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                 static_cast<unsigned char>(text[i + 2]) == 0xA9))
                   ? 3
                   : 0;
    default:
        return 0;
    }
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const std::size_t n = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t boundary = lineBoundaryAt(text, i);
        if (boundary == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += boundary;
        start = i;
    }
    if (start < n)
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool isBlankRecord(std::string_view line) {
    return line.find_first_not_of('\t') == std::string_view::npos;
}

} // namespace rowmend
