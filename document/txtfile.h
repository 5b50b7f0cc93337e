#pragma once

#include "document/ale.h"
#include "document/limits.h"
#include "document/lines.h"
#include "document/loadresult.h"
#include "document/tabrows.h"

#include <filesystem>
#include <string_view>

namespace rowmend {

// Fills a fresh document from decoded tab-separated text. Only lines with more
// than two fields count: the first names the columns, every later one is a
// row (padded with empty cells when it has fewer fields than columns); lines
// with one or two fields are passed over. `path` only names the file in
// messages. A document that would pass `limits` ends the load, as does memory
// running out.
LoadResult readtxt(Ale& ale, std::string_view text, const std::filesystem::path& path = {},
                   const ReadLimits& limits = logLimits());

// The reader itself over lines however they come; throws as readAleLines does.
LoadResult readTxtLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget);
// Its first part, up to the names line; `lines` then stands at the first line
// that may be a row, and `rule` says which lines are rows.
LoadResult readTxtHead(Ale& ale, LineCursor& lines, const std::filesystem::path& path,
                       ReadBudget& budget, RowRule& rule);

} // namespace rowmend
