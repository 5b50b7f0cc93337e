#include "document/lines.h"

namespace rowmend {

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const std::size_t n = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t boundary = 0; // length of the boundary at i, 0 for none
        switch (c) {
        case '\r':
            boundary = (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            break;
        case '\n':
        case 0x0B:
        case 0x0C:
        case 0x1C:
        case 0x1D:
        case 0x1E:
            boundary = 1;
            break;
        case 0xC2: // U+0085 is C2 85
            if (i + 1 < n && static_cast<unsigned char>(text[i + 1]) == 0x85)
                boundary = 2;
            break;
        case 0xE2: // U+2028 and U+2029 are E2 80 A8 and E2 80 A9
            if (i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                 static_cast<unsigned char>(text[i + 2]) == 0xA9))
                boundary = 3;
            break;
        default:
            break;
        }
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
