/*
 * Plain nested loops stand in for an index here, and the results are written straight into the
 * current log. Both entry points copy the new log first when the two arguments are one object,
 * then run refusals whose order decides which message a bad call gets. The text merge compares
 * keys built beforehand, the other merge asks Intersect about times, and both mark the pairs they
 * find in a matrix of current rows by new rows. The report is counted from that matrix, so it does
 * not depend on which pairs were copied.
 */
#pragma once

// Append and both merges done the slow, obvious way: every current row tested
// against every new row from the top, one cell written at a time. The indexed
// library must give the very same documents and messages; the tests and the
// benchmark hold it to that.

#include "document/ale.h"
#include "document/filenames.h"
#include "document/utf8.h"
#include "merge/intersect.h"
#include "merge/merge.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace rowmend::naive {

// ICU's full case folding by way of UTF-16, one character at a time apart.
inline std::string foldedCase(const std::string& text) {
    // ICU calls do nothing when the status passed in already holds a failure, so it is reset
    // before each of the three steps.
    UErrorCode status = U_ZERO_ERROR;
    // UTF-8 of n bytes never needs more than n UTF-16 units; the extra one leaves room for the
    // terminator.
    std::u16string wide(text.size() + 1, u'\0');
    int32_t length = 0;
    u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    wide.resize(static_cast<std::size_t>(length));
    // Full folding can turn one character into three, so the buffer is three times as long. The
    // same factor serves below, where one UTF-16 unit takes at most three bytes of UTF-8.
    std::u16string folded(wide.size() * 3 + 1, u'\0');
    status = U_ZERO_ERROR;
    length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), wide.data(),
                           static_cast<int32_t>(wide.size()), U_FOLD_CASE_DEFAULT, &status);
    folded.resize(static_cast<std::size_t>(length));
    std::string out(folded.size() * 3 + 1, '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, folded.data(),
                static_cast<int32_t>(folded.size()), &status);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// What a match cell compares by: the extension dropped, the case folded, the
// first characters kept, in that order.
inline std::string matchKey(std::string cell, const MergeOptions& o) {
    if (o.mergeIgnoreExtension)
        cell.resize(cell.size() - extensionOf(cell).size());
    // Folding comes before the cut because it can lengthen the text: "Straße" folds to "strasse",
    // whose first six characters are "strass". Cutting to six first would keep the whole word and
    // give the key "strasse".
    if (o.mergeIgnoreCase)
        cell = foldedCase(cell);
    // 0 means no cut, so the whole cell is compared.
    if (o.mergeFirstChars > 0) {
        // Counts characters, not bytes, so the cut never splits a multi-byte character of valid
        // UTF-8. A cell with fewer characters than asked for stays whole.
        std::size_t pos = 0;
        for (std::size_t n = 0; n < o.mergeFirstChars && pos < cell.size(); ++n)
            nextCodePoint(cell, pos);
        cell.resize(pos);
    }
    return cell;
}

// A default result means "go on" to the callers, which look only at ok. The current log is tested
// first, so two empty logs give its message.
inline MergeResult refusedIfEmpty(const Ale& cur, const Ale& add) {
    if (cur.keys.empty())
        return {false, "The current loaded file has no columns!", {}};
    if (add.keys.empty())
        return {false, "The newly loaded file has no columns!", {}};
    return {};
}

inline MergeResult appendfile(Ale& cur, const Ale& add) {
    // Writing to cur would change add while it is still being read, so a log appended to itself is
    // read from a copy. The copy has its own address, which ends the recursion after one step.
    if (&cur == &add) {
        const Ale copy = add;
        return naive::appendfile(cur, copy);
    }
    if (MergeResult r = refusedIfEmpty(cur, add); !r.ok)
        return r;
    // Taken before anything is written. Only the first `before` columns are searched below, so a
    // repeated name in the new log cannot land in a column appended a moment ago.
    const std::size_t rows = cur.rowCount();
    const std::size_t added = add.rowCount();
    const std::size_t before = cur.columnCount();
    std::vector<bool> received(before, false);
    for (std::size_t c = 0; c < add.columnCount(); ++c) {
        const std::string& name = add.keys[c];
        // The how-manieth column of this name it is in the new log ...
        const auto k =
            std::count(add.keys.begin(), add.keys.begin() + static_cast<std::ptrdiff_t>(c), name);
        // ... goes to the column of the same rank in the current log.
        std::ptrdiff_t seen = 0;
        // `before` doubles as "not found". With two columns "A" here and three in the new log, the
        // third has k = 2, seen stops at 2 without a hit, and the column is appended.
        std::size_t target = before;
        for (std::size_t t = 0; t < before && target == before; ++t)
            if (cur.keys[t] == name && seen++ == k)
                target = t;
        if (target == before) {
            // The old rows get blanks in a new column, so the added cells start at index `rows` as
            // they do in the existing columns.
            Column cells;
            for (std::size_t i = 0; i < rows; ++i)
                cells.push_back("");
            for (std::size_t j = 0; j < added; ++j)
                cells.push_back(add.cell(c, j));
            cur.appendColumn(name, cells);
        } else {
            Column cells = cur.cells(target);
            for (std::size_t j = 0; j < added; ++j)
                cells.push_back(add.cell(c, j));
            cur.setColumn(target, cells);
            received[target] = true;
        }
    }
    // Columns the new log had no partner for are padded with blanks, which brings them to rows +
    // added cells like the rest.
    for (std::size_t t = 0; t < before; ++t) {
        if (received[t])
            continue;
        Column cells = cur.cells(t);
        for (std::size_t j = 0; j < added; ++j)
            cells.push_back("");
        cur.setColumn(t, cells);
    }
    MergeResult result;
    result.report.rows = rows;
    result.report.secondRows = added;
    return result;
}

// The report of a merge from which current row i met which new rows.
inline MergeReport reportOf(const std::vector<std::vector<bool>>& met, std::size_t secondRows) {
    // met has one entry per current row. The number of new rows is passed in because an empty met
    // could not tell it.
    MergeReport report;
    report.rows = met.size();
    report.secondRows = secondRows;
    for (std::size_t i = 0; i < met.size(); ++i) {
        // Counts rows, not pairs: a current row that met three new rows adds one to matched. For
        // met = {{1,1},{0,0}} the report has matched 1, unmatched {1} and secondUnmatched 0.
        if (std::find(met[i].begin(), met[i].end(), true) != met[i].end())
            ++report.matched;
        else
            report.unmatched.push_back(i);
    }
    for (std::size_t j = 0; j < secondRows; ++j) {
        bool any = false;
        for (const auto& row : met)
            any = any || row[j];
        report.secondUnmatched += !any;
    }
    return report;
}

inline MergeResult mergeFiles(Ale& cur, const Ale& add, const MergeOptions& o) {
    if (&cur == &add) {
        const Ale copy = add;
        return naive::mergeFiles(cur, copy, o);
    }
    if (o.mergetype != 0 && o.mergetype != 1)
        return {false, "Unknown kind of merge: " + std::to_string(o.mergetype), {}};
    if (MergeResult r = refusedIfEmpty(cur, add); !r.ok)
        return r;
    for (const std::string& name : o.columnstocopy)
        if (add.columnIndex(name) < 0)
            return {false, "Not all selected columns to add are present in the new file", {}};
    const bool onText = o.mergetype == 0;
    // "None" as the end column means a new row has a start only and is tested as a single point in
    // time.
    const bool points = o.targetend == "None";
    // Asked before columns are appended below, since that step may itself create a column of this
    // name and hide that it was absent.
    const bool hadCurrentMatch = cur.columnIndex(o.currentmergecolumn) >= 0;
    if (!onText) {
        for (const std::string& name : {o.currentstart, o.currentend})
            if (cur.columnIndex(name) < 0)
                return {false, name + " is not in current loaded file!", {}};
        if (add.columnIndex(o.targetstart) < 0)
            return {false, o.targetstart + " is not in the newly loaded file!", {}};
        if (!points && add.columnIndex(o.targetend) < 0)
            return {false, o.targetend + " is not in the newly loaded file!", {}};
    }

    // A loose match leaves the current match column as it is: the new match
    // column is copied nowhere.
    const bool exact = !o.mergeIgnoreCase && !o.mergeIgnoreExtension && o.mergeFirstChars == 0;
    // Parallel lists: sources[k] in the new log is written to destinations[k] in the current one.
    // The match column may differ in name between the logs, so it is redirected to the current
    // match column.
    std::vector<std::string> destinations, sources;
    for (const std::string& name : o.columnstocopy) {
        const bool matchColumn = onText && name == o.targetmergecolumn;
        if (matchColumn && !exact)
            continue;
        destinations.push_back(matchColumn ? o.currentmergecolumn : name);
        sources.push_back(name);
        if (cur.columnIndex(destinations.back()) < 0)
            cur.appendColumn(destinations.back());
    }
    // Copies blanks too, overwriting what was there. If two entries share a destination, the later
    // one stands.
    auto copyRow = [&](std::size_t i, std::size_t j) {
        for (std::size_t k = 0; k < destinations.size(); ++k)
            cur.setCell(static_cast<std::size_t>(cur.columnIndex(destinations[k])), i,
                        add.cell(static_cast<std::size_t>(add.columnIndex(sources[k])), j));
    };

    if (onText) {
        if (!hadCurrentMatch)
            return {false, o.currentmergecolumn + " is not in current loaded file!", {}};
        if (add.columnIndex(o.targetmergecolumn) < 0)
            return {false, o.targetmergecolumn + " is not in the newly loaded file!", {}};
        const auto cm = static_cast<std::size_t>(cur.columnIndex(o.currentmergecolumn));
        const auto nm = static_cast<std::size_t>(add.columnIndex(o.targetmergecolumn));
        // The keys are made before anything is copied, one per cell; the
        // match itself is the pair loop.
        std::vector<std::string> currentKeys, newKeys;
        // A copied column may bear the name of the current match column and overwrite it, so keys
        // read during copying could differ from the original cells.
        for (std::size_t i = 0; i < cur.rowCount(); ++i)
            currentKeys.push_back(matchKey(std::string(cur.cell(cm, i)), o));
        for (std::size_t j = 0; j < add.rowCount(); ++j)
            newKeys.push_back(matchKey(std::string(add.cell(nm, j)), o));
        std::vector<std::vector<bool>> met(cur.rowCount(), std::vector<bool>(add.rowCount()));
        // Marks each equal pair, although only one new row is copied below; duplicates in the new
        // log thus count as matched in the report.
        for (std::size_t i = 0; i < cur.rowCount(); ++i)
            for (std::size_t j = 0; j < add.rowCount(); ++j)
                met[i][j] = newKeys[j] == currentKeys[i];
        for (std::size_t i = 0; i < cur.rowCount(); ++i)
            for (std::size_t j = 0; j < add.rowCount(); ++j)
                if (newKeys[j] == currentKeys[i]) {
                    copyRow(i, j);
                    // The topmost equal new row wins, and later duplicates are not copied.
                    break;
                }
        MergeResult result;
        result.report = reportOf(met, add.rowCount());
        return result;
    }

    const auto cs = static_cast<std::size_t>(cur.columnIndex(o.currentstart));
    const auto ce = static_cast<std::size_t>(cur.columnIndex(o.currentend));
    const auto ns = static_cast<std::size_t>(add.columnIndex(o.targetstart));
    const auto ne = points ? 0 : static_cast<std::size_t>(add.columnIndex(o.targetend));
    std::vector<std::vector<bool>> met(cur.rowCount(), std::vector<bool>(add.rowCount()));
    for (std::size_t i = 0; i < cur.rowCount(); ++i) {
        // Own copies of the times, because copyRow may overwrite the start or end column of this
        // very row while later new rows are still to be tested against it.
        const std::string s0(cur.cell(cs, i));
        const std::string s1(cur.cell(ce, i));
        for (std::size_t j = 0; j < add.rowCount(); ++j) {
            const bool overlap =
                points ? Intersect(s0, s1, add.cell(ns, j)).overlap()
                       : Intersect(s0, s1, add.cell(ns, j), add.cell(ne, j)).overlap();
            met[i][j] = overlap;
            // There is no break here, unlike in the text merge: if new rows 2 and 5 both overlap,
            // the cells of row 5 remain.
            if (overlap)
                copyRow(i, j);
        }
    }
    MergeResult result;
    result.report = reportOf(met, add.rowCount());
    return result;
}

} // namespace rowmend::naive
