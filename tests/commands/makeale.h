#pragma once

#include "document/ale.h"

#include <string>
#include <vector>

namespace rowmend::testsupport {

using Texts = std::vector<std::string>;

// A document from its column names and its rows.
inline Ale makeAle(const Texts& names, const std::vector<Texts>& rows) {
    Ale ale;
    ale.initcontent(names);
    for (const Texts& row : rows)
        ale.setcontent(row);
    return ale;
}

// The cells of one column, by index.
inline Texts cellsOf(const Ale& ale, std::size_t column) {
    return ale.cells(column).toStrings();
}

// Every row of the document, top to bottom.
inline std::vector<Texts> rowsOf(const Ale& ale) {
    std::vector<Texts> rows(ale.rowCount());
    for (std::size_t r = 0; r < ale.rowCount(); ++r)
        for (std::size_t c = 0; c < ale.columnCount(); ++c)
            rows[r].emplace_back(ale.cell(c, r));
    return rows;
}

} // namespace rowmend::testsupport
