/*
 * Joins the cells of up to six source columns, each followed by a fixed text, and writes the
 * result into a target column. The panel's two lists become a ConcatRequest, whose column names
 * are looked up again in the log on each call. One row builder serves both the single-row text and
 * the full command, so both give the same text for the same row. The command finishes its checks
 * before handing the rows to rewriteColumn.
 */
#include "commands/concat.h"

#include "commands/rewrite.h"
#include <algorithm>

namespace rowmend {

// Entries 6 to 8 of headerlist are not read. An entry past the end of a list replaces the default
// "none" with an empty string: with a headerlist of four entries, sources[4], sources[5] and the
// target end up empty, not "none".
ConcatRequest ConcatRequest::fromPanel(const std::vector<std::string>& headerlist,
                                       const std::vector<std::string>& seperatorlist) {
    auto entry = [](const std::vector<std::string>& list, std::size_t i) {
        return i < list.size() ? list[i] : std::string();
    };
    ConcatRequest request;
    for (std::size_t k = 0; k < 6; ++k) {
        request.sources[k] = entry(headerlist, k);
        request.texts[k] = entry(seperatorlist, k);
    }
    request.target = entry(headerlist, 9);
    return request;
}

CommandResult checkConcatTarget(const ConcatRequest& request) {
    if (request.target == kNoColumn)
        return CommandResult::refused(std::string(kPickTargetMessage));
    return {};
}

namespace {

// The source columns by position; -1 for a "none" source.
struct SourceColumns {
    std::array<int, 6> index{};
    std::optional<std::string> missing; // the first source naming no column
};

SourceColumns findSources(const Ale& ale, const ConcatRequest& request) {
    SourceColumns found;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string& name = request.sources[k];
        found.index[k] = chosenColumn(ale, name);
        // A "none" source keeps index -1 without counting as missing. Once set, the missing name
        // is not replaced: if sources 3 and 5 both name absent columns, the message is about
        // source 3.
        if (name != kNoColumn && found.index[k] < 0 && !found.missing)
            found.missing = name;
    }
    return found;
}

void appendRowText(std::string& out, const Ale& ale, const ConcatRequest& request,
                   const SourceColumns& columns, std::size_t row) {
    // For a cell "A1" in source 1, "none" in source 2 and the texts "_" and "x", the row gets
    // "A1_x": a skipped cell does not skip its text.
    for (std::size_t k = 0; k < 6; ++k) {
        if (columns.index[k] >= 0)
            out.append(ale.cell(static_cast<std::size_t>(columns.index[k]), row));
        out.append(request.texts[k]);
    }
}

} // namespace

std::optional<std::string> concatText(const Ale& ale, const ConcatRequest& request,
                                      std::size_t row) {
    const SourceColumns columns = findSources(ale, request);
    if (columns.missing)
        return std::nullopt;
    // With every source "none" the text is the texts alone, which needs no
    // row: a log without rows still gets its preview.
    const bool readsCells = std::any_of(columns.index.begin(), columns.index.end(),
                                        [](int index) { return index >= 0; });
    if (readsCells && row >= ale.rowCount())
        return std::nullopt;
    std::string text;
    appendRowText(text, ale, request, columns, row);
    return text;
}

CommandResult checkConcat(const Ale& ale, const ConcatRequest& request) {
    if (CommandResult check = checkConcatTarget(request); !check.ok)
        return check;
    if (chosenColumn(ale, request.target) < 0)
        return CommandResult::refused(missingColumnMessage(request.target));
    if (request.sources[0] == kNoColumn)
        return CommandResult::refused(std::string(kPickFirstSourceMessage));
    if (const SourceColumns columns = findSources(ale, request); columns.missing)
        return CommandResult::refused(missingColumnMessage(*columns.missing));
    return {};
}

CommandResult concatenate(Ale& ale, const ConcatRequest& request,
                          const std::vector<std::size_t>& rows) {
    if (CommandResult check = checkConcat(ale, request); !check.ok)
        return check;
    // The check above has shown that the target exists, so the index is not negative and the cast
    // below cannot wrap. The sources were found by the same check, so columns.missing needs no
    // second look.
    const int target = chosenColumn(ale, request.target);
    const SourceColumns columns = findSources(ale, request);
    // Each row's text is built from the log as it was: the target may be one
    // of the sources.
    return rewriteColumn(ale, "Concatenate", static_cast<std::size_t>(target), rows,
                         [&](std::size_t row) {
                             // std::in_place makes the optional hold an empty string, which
                             // appendRowText can then extend; a default-made optional would hold
                             // nothing to dereference.
                             std::optional<std::string> text(std::in_place);
                             appendRowText(*text, ale, request, columns, row);
                             return text;
                         });
}

} // namespace rowmend
