#include "document/txtfile.h"

#include "document/alefile.h"
#include "document/tabrows.h"

namespace rowmend {
namespace {

// Two fields are too few to tell a table from prose with one tab in it.
constexpr std::size_t minFields = 3;

} // namespace

namespace {

// Lines with one or two fields are passed over; a short one with three or
// more is padded. The rule counts fields only up to the columns, and a line
// of three fields under fewer than three columns still has them.
bool txtRow(std::string_view line, std::size_t fields, std::size_t columns) {
    return fields >= columns ? countFields(line, minFields) >= minFields : fields >= minFields;
}

} // namespace

LoadResult readTxtHead(Ale& ale, LineCursor& lines, const std::filesystem::path& path,
                       ReadBudget& budget, RowRule& rule) {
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
    rule = txtRow;
    return {true, {}};
}

LoadResult readTxtLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget) {
    RowRule rule = nullptr;
    LoadResult head = readTxtHead(ale, lines, path, budget, rule);
    if (head.goesOn)
        fillRows(ale.body, lines, rule, budget);
    return head;
}

LoadResult readtxt(Ale& ale, std::string_view text, const std::filesystem::path& path,
                   const ReadLimits& limits) {
    return guardedLoad(ale, path, [&] {
        ReadBudget budget(limits);
        return readTxtLines(ale, LineCursor(text), path, budget);
    });
}

} // namespace rowmend
