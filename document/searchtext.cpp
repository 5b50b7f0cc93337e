/*
 * Turns a column into one delimited string, then encodes that string either in memory or into a
 * file, with the same encoding name for both.
 */
#include "document/searchtext.h"

namespace rowmend {

std::string searchText(const Column& cells, std::string_view prefix, std::string_view suffix,
                       std::string_view delimiter) {
    std::string out;
    bool first = true;
    for (std::string_view cell : cells) {
        // Skipped before the delimiter is added, so cells a, empty, b with "," give "a,b", not
        // "a,,b".
        if (cell.empty())
            continue;
        if (!first)
            out += delimiter;
        first = false;
        out += prefix;
        out += cell;
        out += suffix;
    }
    return out;
}

Encoded searchTextBytes(std::string_view text) {
    return encodeText(text, std::string(searchTextEncoding));
}

// Takes the text still unencoded, as searchText returns it.
WriteResult writeSearchText(const std::filesystem::path& path, std::string_view text) {
    return writeEncoded(path, text, std::string(searchTextEncoding));
}

} // namespace rowmend
