#pragma once

#include "document/ale.h"
#include "document/loadresult.h"

#include <filesystem>
#include <string_view>

namespace rowmend {

// Fills a fresh document from decoded tab-separated text. Only lines with more
// than two fields count: the first names the columns, every later one is a
// row (padded with empty cells when it has fewer fields than columns); lines
// with one or two fields are passed over. `path` only names the file in
// messages.
LoadResult readtxt(Ale& ale, std::string_view text, const std::filesystem::path& path = {});

} // namespace rowmend
