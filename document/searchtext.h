#pragma once

#include "document/column.h"
#include "document/encoding.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The encoding search-text files are written in.
inline constexpr std::string_view searchTextEncoding = "cp1255";

// One run of a column's non-empty cells, top row first: each becomes prefix,
// cell and suffix, and the items are joined by the delimiter. No line break
// anywhere.
std::string searchText(const Column& cells, std::string_view prefix, std::string_view suffix,
                       std::string_view delimiter);

// The search text as the file holds it: cp1255, "?" for every character that
// code page lacks.
Encoded searchTextBytes(std::string_view text);

// Writes searchTextBytes through a temporary file renamed over `path`.
WriteResult writeSearchText(const std::filesystem::path& path, std::string_view text);

} // namespace rowmend
