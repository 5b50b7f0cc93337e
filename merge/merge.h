#pragma once

#include "document/ale.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rowmend {

// The choices of the merge options dialog, as the preferences keep them.
struct MergeOptions {
    int mergetype = 1; // 0: on text, 1: on overlapping timecode
    // Columns of the new log whose cells a matched current row receives.
    std::vector<std::string> columnstocopy;
    std::string currentmergecolumn = "Name";
    std::string targetmergecolumn = "file nr";
    std::string currentstart = "Start";
    std::string currentend = "End";
    std::string targetstart = "Start";
    // "None": the new log gives a start only, each new row is a point.
    std::string targetend = "End";
    // How a merge on text compares its match cells; all off, they compare
    // exactly. Each cell of either match column becomes its key: first its
    // file name's extension is cut off (mergeIgnoreExtension, the rule of
    // extensionOf), then its case folded (mergeIgnoreCase, CaseMapping::Fold),
    // then it is cut after mergeFirstChars characters (0: all of them).
    bool mergeIgnoreCase = false;
    bool mergeIgnoreExtension = false;
    std::size_t mergeFirstChars = 0;
    bool operator==(const MergeOptions&) const = default;

    // Whether a merge on text compares its match cells exactly. When not, the
    // current match column keeps its own texts: the new match column, named
    // among the columns to copy, is not copied into it, since it would
    // rewrite the current names in the other log's spelling.
    bool matchesExactly() const {
        return !mergeIgnoreCase && !mergeIgnoreExtension && mergeFirstChars == 0;
    }
};

// What a merge found, for the user: how many current rows found a row of the
// second log (whatever columns were copied), which did not, and how many rows
// of the second log met no current row. An append fills in the row counts
// alone.
struct MergeReport {
    std::size_t rows = 0; // current rows
    std::size_t matched = 0;
    std::vector<std::size_t> unmatched; // current rows without a match, ascending
    std::size_t secondRows = 0;
    std::size_t secondUnmatched = 0;
    bool operator==(const MergeReport&) const = default;
};

// What a merge or an append did. ok false: it stopped, and message is the text
// to show the user. A stopped merge has changed nothing, except that a merge on
// text leaves behind the destination columns it had already added when it finds
// a match column missing.
struct MergeResult {
    bool ok = true;
    std::string message;
    MergeReport report;
};

// Puts the rows of `add` below those of `cur`, column by column by name. With
// repeated names, the k-th column of a name in `add` continues the k-th column
// of that name in `cur`, or becomes a new last column when `cur` has fewer, so
// every column keeps the length of the others.
MergeResult appendfile(Ale& cur, const Ale& add);

// Each current row whose match cell (column `currentmergecolumn`) equals a
// match cell of `add` (column `targetmergecolumn`), as their keys compare,
// receives the columnstocopy cells of the first such new row. The new match
// column, when copied, goes into the current match column, and only when the
// cells compare exactly.
MergeResult mergeOnText(Ale& cur, const Ale& add, const MergeOptions& options);

// Each current row whose range (currentstart, currentend) meets a new row's
// range (targetstart, targetend) or point (targetstart alone) by Intersect
// receives the columnstocopy cells of the last such new row. The ranges are
// read before anything is written, so copying into the start or end columns
// changes no match.
MergeResult mergeOnTc(Ale& cur, const Ale& add, const MergeOptions& options);

// mergeOnText or mergeOnTc, as options.mergetype says.
MergeResult mergeFiles(Ale& cur, const Ale& add, const MergeOptions& options);

// What appendfile and mergeFiles would refuse, asked before anything changes.
// checkMerge also refuses a merge on text whose match columns are missing,
// which mergeOnText finds only once it has added its destination columns.
MergeResult checkAppend(const Ale& cur, const Ale& add);
MergeResult checkMerge(const Ale& cur, const Ale& add, const MergeOptions& options);

} // namespace rowmend
