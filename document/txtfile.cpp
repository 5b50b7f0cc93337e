#include "document/txtfile.h"

#include "document/lines.h"

namespace rowmend {

LoadResult readtxt(Ale& ale, std::string_view text, const std::filesystem::path& path) {
    // Two fields are too few to tell a table from prose with one tab in it.
    constexpr std::size_t minFields = 3;
    bool named = false;
    for (std::string_view line : splitLines(text)) {
        std::vector<std::string> fields = splitFields(line);
        if (fields.size() < minFields)
            continue;
        if (!named) {
            ale.initcontent(std::move(fields));
            if (ale.keys.empty())
                return loadEnds(path, "The first line with more than two tab-separated fields "
                                      "holds no column names.");
            named = true;
            continue;
        }
        if (fields.size() < ale.keys.size())
            fields.resize(ale.keys.size());
        ale.setcontent(std::move(fields));
    }
    if (!named)
        return loadEnds(path, "No line holds more than two tab-separated fields, so the file "
                              "names no columns.");
    return {true, {}};
}

} // namespace rowmend
