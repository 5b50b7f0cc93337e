#include "document/txtfile.h"

#include "document/alefile.h"

namespace rowmend {

LoadResult readTxtLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget) {
    // Two fields are too few to tell a table from prose with one tab in it.
    constexpr std::size_t minFields = 3;
    std::string_view line;
    bool named = false;
    while (!named && lines.next(line)) {
        if (countFields(line, minFields) < minFields)
            continue;
        ale.initcontent(namesOfLine(line, budget));
        if (ale.keys.empty())
            return loadEnds(path, "The first line with more than two tab-separated fields "
                                  "holds no column names.");
        named = true;
    }
    if (!named)
        return loadEnds(path, "No line holds more than two tab-separated fields, so the file "
                              "names no columns.");
    const std::size_t enough = std::max(ale.keys.size(), minFields);
    RowFiller rows(ale.body, budget);
    rows.reserve(lines);
    while (lines.next(line)) {
        const std::size_t fields = countFields(line, enough);
        if (fields >= minFields)
            rows.add(line, fields);
    }
    return {true, {}};
}

LoadResult readtxt(Ale& ale, std::string_view text, const std::filesystem::path& path,
                   const ReadLimits& limits) {
    return guardedLoad(ale, path, [&] {
        ReadBudget budget(limits);
        return readTxtLines(ale, LineCursor(text), path, budget);
    });
}

} // namespace rowmend
