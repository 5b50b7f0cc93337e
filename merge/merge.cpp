#include "merge/merge.h"

#include "document/casemap.h"
#include "document/filenames.h"
#include "document/limits.h"
#include "document/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rowmend {

namespace {

constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

MergeResult refused(std::string message) {
    return {false, std::move(message), {}};
}

// What the winners of the current rows say: matched, and which did not.
MergeResult reported(const std::vector<std::size_t>& winner, std::size_t secondRows,
                     std::size_t secondUnmatched) {
    MergeResult result;
    result.report.rows = winner.size();
    result.report.secondRows = secondRows;
    result.report.secondUnmatched = secondUnmatched;
    for (std::size_t i = 0; i < winner.size(); ++i) {
        if (winner[i] == kNoRow)
            result.report.unmatched.push_back(i);
        else
            ++result.report.matched;
    }
    return result;
}

// The key of a match cell: the cell with its extension and all but its first
// characters cut off. With the case folded, a cell of ASCII alone stays a view
// of itself, its letters compared without their case (KeyHash, KeyEqual): in
// ASCII folding lowers the 26 letters and nothing else. Any other cell is
// folded into `scratch`, and its key is a view of that, valid until the next
// key made there. (A folded key holds no upper-case ASCII letter, so it
// compares with both kinds alike.)
std::string_view matchKey(std::string_view cell, const MergeOptions& options,
                          std::string& scratch) {
    if (options.mergeIgnoreExtension)
        cell = withoutExtension(cell);
    if (options.mergeIgnoreCase && asciiRunLength(cell) != cell.size()) {
        scratch.clear();
        appendMappedCase(scratch, cell, CaseMapping::Fold);
        cell = scratch;
    }
    if (options.mergeFirstChars > 0)
        cell = cutAfterCodePoints(cell, options.mergeFirstChars);
    return cell;
}

// The hash and the equality of match keys: as texts, or with the case folded
// without the case of ASCII letters. Lowered into a buffer, a key hashes as
// fast as a text; keys alike byte for byte are found equal by memcmp.
struct KeyHash {
    bool foldAscii;
    std::size_t operator()(std::string_view key) const {
        if (!foldAscii)
            return std::hash<std::string_view>{}(key);
        char lowered[64];
        if (key.size() <= sizeof lowered) {
            for (std::size_t i = 0; i < key.size(); ++i)
                lowered[i] = asciiLower(key[i]);
            return std::hash<std::string_view>{}(std::string_view(lowered, key.size()));
        }
        // Longer keys (equal keys are equally long, so they all come here).
        std::uint64_t h = 14695981039346656037ULL; // FNV-1a
        for (char c : key)
            h = (h ^ static_cast<unsigned char>(asciiLower(c))) * 1099511628211ULL;
        return static_cast<std::size_t>(h);
    }
};
struct KeyEqual {
    bool foldAscii;
    bool operator()(std::string_view a, std::string_view b) const {
        return a == b || (foldAscii && equalsIgnoreAsciiCase(a, b));
    }
};

// The keys of a match column, each made once: views of the cells, and of
// texts of their own for cells beyond ASCII whose case is folded.
class MatchKeys {
public:
    MatchKeys(const Column& cells, const MergeOptions& options) : cells_(cells), options_(options) {
        if (!options.mergeIgnoreCase)
            return;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string_view cell = cells[i];
            if (asciiRunLength(cell) == cell.size())
                continue;
            if (made_.empty())
                madeRow_.assign(cells.size(), kNoRow);
            madeRow_[i] = made_.size();
            made_.push_back(matchKey(cell, options, scratch_));
        }
    }
    MatchKeys(const MatchKeys&) = delete;
    MatchKeys& operator=(const MatchKeys&) = delete;

    std::string_view operator[](std::size_t i) const {
        if (!madeRow_.empty() && madeRow_[i] != kNoRow)
            return made_[madeRow_[i]];
        return matchKey(cells_[i], options_, scratch_); // a view of the cell
    }

private:
    const Column& cells_;
    const MergeOptions& options_;
    Column made_;                      // the folded keys of cells beyond ASCII
    std::vector<std::size_t> madeRow_; // their rows in made_, kNoRow for the others
    mutable std::string scratch_;
};

// The new rows (t0 alone, or t0 to t1) whose range meets no current range
// (s0, s1). A current range whose start sorts after its end meets every row;
// otherwise a new row with smaller text lo and larger hi meets (s0, s1) when
// s0 <= hi and s1 >= lo, so it meets one when the largest s1 among the
// current ranges with s0 <= hi reaches lo.
std::size_t unmetRanges(const Column& s0, const Column& s1, const Column& t0, const Column* t1) {
    std::vector<std::pair<std::string_view, std::string_view>> ranges;
    ranges.reserve(s0.size());
    for (std::size_t i = 0; i < s0.size(); ++i) {
        if (s1[i] < s0[i])
            return 0;
        ranges.emplace_back(s0[i], s1[i]);
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::string_view> widest(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        widest[i] = i == 0 ? ranges[i].second : std::max(widest[i - 1], ranges[i].second);
    std::size_t unmet = 0;
    for (std::size_t j = 0; j < t0.size(); ++j) {
        std::string_view lo = t0[j];
        std::string_view hi = t1 ? (*t1)[j] : lo;
        if (hi < lo)
            std::swap(lo, hi);
        const auto upTo = static_cast<std::size_t>(
            std::upper_bound(ranges.begin(), ranges.end(), hi,
                             [](std::string_view text, const auto& r) { return text < r.first; }) -
            ranges.begin());
        unmet += upTo == 0 || widest[upTo - 1] < lo;
    }
    return unmet;
}

std::string notInCurrent(std::string_view name) {
    return std::string(name) + " is not in current loaded file!";
}

std::string notInNew(std::string_view name) {
    return std::string(name) + " is not in the newly loaded file!";
}

// A log without columns is what a read that found no names leaves behind;
// combining it with another is refused rather than guessed at. Empty: no
// objection.
std::string emptyLogRefusal(const Ale& cur, const Ale& add) {
    if (cur.columnCount() == 0)
        return "The current loaded file has no columns!";
    if (add.columnCount() == 0)
        return "The newly loaded file has no columns!";
    return {};
}

// What both merges check before they change anything. Empty: no objection.
std::string mergeRefusal(const Ale& cur, const Ale& add, const MergeOptions& options) {
    if (std::string why = emptyLogRefusal(cur, add); !why.empty())
        return why;
    for (const std::string& name : options.columnstocopy)
        if (add.columnIndex(name) < 0)
            return "Not all selected columns to add are present in the new file";
    return {};
}

// The current column of each name, in list order; a name the current log lacks
// becomes an empty last column first.
std::vector<std::size_t> destinations(Ale& cur, const std::vector<std::string>& names) {
    std::vector<std::size_t> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        if (cur.columnIndex(name) < 0)
            cur.appendColumn(name);
        out.push_back(static_cast<std::size_t>(cur.columnIndex(name)));
    }
    return out;
}

std::vector<std::size_t> sourceColumns(const Ale& add, const std::vector<std::string>& names) {
    std::vector<std::size_t> out;
    out.reserve(names.size());
    for (const std::string& name : names)
        out.push_back(static_cast<std::size_t>(add.columnIndex(name)));
    return out;
}

// Current row i receives new row winner[i] (kNoRow: stays as it is). Entry k
// copies column source[k] into column destination[k]; of two entries that
// write the same column the later one writes last in every row, so it alone
// counts. Whole columns are rebuilt: one pass instead of a write per cell.
// Every column is built before the first takes its place, so a merge that
// runs out of memory leaves the log as it was.
void copyRows(Ale& cur, const Ale& add, const std::vector<std::size_t>& destination,
              const std::vector<std::size_t>& source, const std::vector<std::size_t>& winner) {
    if (std::all_of(winner.begin(), winner.end(), [](std::size_t j) { return j == kNoRow; }))
        return;
    std::vector<bool> planned(cur.columnCount(), false);
    std::vector<std::pair<std::size_t, Column>> built;
    for (std::size_t k = destination.size(); k-- > 0;) {
        const std::size_t d = destination[k];
        if (planned[d])
            continue;
        planned[d] = true;
        const Column& old = cur.cells(d);
        const Column& from = add.cells(source[k]);
        auto cell = [&](std::size_t i) { return winner[i] == kNoRow ? old[i] : from[winner[i]]; };
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < winner.size(); ++i)
            bytes += cell(i).size();
        Column fresh;
        fresh.reserve(winner.size(), bytes);
        for (std::size_t i = 0; i < winner.size(); ++i)
            fresh.push_back(cell(i));
        built.emplace_back(d, std::move(fresh));
    }
    for (auto& [d, fresh] : built)
        cur.setColumn(d, std::move(fresh));
}

// What a merge will add to the current log: the columns of `names` it lacks
// (empty, one per name), and in every column written the cells of the rows
// that receive one (as copyRows counts them: the last entry of a column wins).
LogGrowth mergeGrowth(const Ale& cur, const Ale& add, const std::vector<std::string>& names,
                      const std::vector<std::size_t>& source,
                      const std::vector<std::size_t>& winner) {
    LogGrowth growth;
    std::vector<std::string_view> fresh;
    for (const std::string& name : names) {
        if (cur.columnIndex(name) >= 0 ||
            std::find(fresh.begin(), fresh.end(), name) != fresh.end())
            continue;
        fresh.push_back(name);
        growth.columns += 1;
        growth.cells += static_cast<std::int64_t>(cur.rowCount());
        growth.bytes += static_cast<std::int64_t>(name.size());
    }
    if (winner.empty())
        return growth;
    std::vector<std::string_view> written;
    for (std::size_t k = names.size(); k-- > 0;) {
        if (std::find(written.begin(), written.end(), names[k]) != written.end())
            continue;
        written.push_back(names[k]);
        const int d = cur.columnIndex(names[k]);
        const Column& from = add.cells(source[k]);
        for (std::size_t i = 0; i < winner.size(); ++i) {
            if (winner[i] == kNoRow)
                continue;
            growth.bytes += static_cast<std::int64_t>(from[winner[i]].size());
            if (d >= 0)
                growth.bytes -=
                    static_cast<std::int64_t>(cur.cell(static_cast<std::size_t>(d), i).size());
        }
    }
    return growth;
}

// For each current match cell, the first new row whose key is its key; and
// in *unmet, how many new rows have a key no current row has. The new keys
// are made once and kept; each current key is made in turn and only looked up.
std::vector<std::size_t> firstMatches(const Column& current, const Column& added,
                                      const MergeOptions& options, std::size_t* unmet) {
    struct Rows {
        std::size_t first;
        std::size_t count = 0; // new rows of the key
        bool met = false;
    };
    const MatchKeys newKeys(added, options);
    const bool fold = options.mergeIgnoreCase;
    std::unordered_map<std::string_view, Rows, KeyHash, KeyEqual> byKey(added.size(), KeyHash{fold},
                                                                        KeyEqual{fold});
    for (std::size_t j = 0; j < added.size(); ++j)
        ++byKey.try_emplace(newKeys[j], Rows{j}).first->second.count;
    std::string scratch;
    std::vector<std::size_t> winner(current.size(), kNoRow);
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (auto it = byKey.find(matchKey(current[i], options, scratch)); it != byKey.end()) {
            winner[i] = it->second.first;
            it->second.met = true;
        }
    }
    *unmet = 0;
    for (const auto& [k, rows] : byKey)
        *unmet += rows.met ? 0 : rows.count;
    return winner;
}

// Prefix maximum over positions 1 .. n (a Fenwick tree); 0 stands for nothing.
class MaxTree {
public:
    explicit MaxTree(std::size_t n) : tree_(n + 1, 0) {}
    void raise(std::size_t position, std::size_t value) {
        for (; position < tree_.size(); position += position & (~position + 1))
            tree_[position] = std::max(tree_[position], value);
    }
    std::size_t maxUpTo(std::size_t position) const {
        std::size_t best = 0;
        for (; position > 0; position -= position & (~position + 1))
            best = std::max(best, tree_[position]);
        return best;
    }

private:
    std::vector<std::size_t> tree_;
};

// For each current range (s0[i], s1[i]), the last new row whose range or point
// it meets by Intersect. With s0 <= s1 a new row with smaller text lo and larger
// text hi meets it exactly when lo <= s1 and hi >= s0 (a text equal to either
// end included); a source with s0 > s1 meets every row. The current rows are
// taken by ascending s1, each after every new row with lo <= s1 has entered a
// tree that gives the largest new-row index among those with hi >= s0.
std::vector<std::size_t> lastOverlaps(const Column& s0, const Column& s1, const Column& t0,
                                      const Column* t1) {
    const std::size_t rows = s0.size();
    const std::size_t added = t0.size();
    std::vector<std::size_t> winner(rows, kNoRow);
    if (added == 0)
        return winner;

    std::vector<std::string_view> lo(added), hi(added);
    for (std::size_t j = 0; j < added; ++j) {
        std::string_view a = t0[j];
        std::string_view b = t1 ? (*t1)[j] : a;
        if (b < a)
            std::swap(a, b);
        lo[j] = a;
        hi[j] = b;
    }
    std::vector<std::string_view> highs(hi);
    std::sort(highs.begin(), highs.end());
    highs.erase(std::unique(highs.begin(), highs.end()), highs.end());
    // Tree positions run from the largest hi (1) to the smallest (highs.size()),
    // so "hi >= s0" is a prefix.
    auto position = [&](std::size_t rank) { return highs.size() - rank; };

    std::vector<std::size_t> byLo(added);
    std::iota(byLo.begin(), byLo.end(), std::size_t{0});
    std::sort(byLo.begin(), byLo.end(),
              [&](std::size_t a, std::size_t b) { return lo[a] < lo[b]; });

    std::vector<std::size_t> queries;
    queries.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        if (s1[i] < s0[i])
            winner[i] = added - 1;
        else
            queries.push_back(i);
    }
    std::sort(queries.begin(), queries.end(),
              [&](std::size_t a, std::size_t b) { return s1[a] < s1[b]; });

    MaxTree tree(highs.size());
    std::size_t next = 0;
    for (std::size_t i : queries) {
        const std::string_view end = s1[i];
        for (; next < added && lo[byLo[next]] <= end; ++next) {
            const std::size_t j = byLo[next];
            const auto rank = static_cast<std::size_t>(
                std::lower_bound(highs.begin(), highs.end(), hi[j]) - highs.begin());
            tree.raise(position(rank), j + 1);
        }
        const auto first = static_cast<std::size_t>(
            std::lower_bound(highs.begin(), highs.end(), s0[i]) - highs.begin());
        if (first == highs.size())
            continue;
        if (const std::size_t best = tree.maxUpTo(position(first)); best > 0)
            winner[i] = best - 1;
    }
    return winner;
}

// A log combined with itself is read as it was before the first change, as a
// second copy of the same file would be.
template <typename Combine> MergeResult apart(Ale& cur, const Ale& add, Combine combine) {
    if (&cur != &add)
        return combine(cur, add);
    const Ale copy = add;
    return combine(cur, copy);
}

MergeResult appendLog(Ale& cur, const Ale& add) {
    if (std::string why = emptyLogRefusal(cur, add); !why.empty())
        return refused(std::move(why));
    const std::size_t rows = cur.rowCount() + add.rowCount();

    // The k-th column of a name in the new log continues the k-th column of
    // that name in the current one.
    std::unordered_map<std::string_view, std::vector<std::size_t>> currentByName;
    for (std::size_t c = 0; c < cur.columnCount(); ++c)
        currentByName[cur.keys[c]].push_back(c);
    std::unordered_map<std::string_view, std::size_t> seen;
    std::vector<std::size_t> continues(add.columnCount(), kNoRow);
    std::vector<std::size_t> continuedBy(cur.columnCount(), kNoRow);
    for (std::size_t c = 0; c < add.columnCount(); ++c) {
        const std::size_t k = seen[add.keys[c]]++;
        if (auto it = currentByName.find(add.keys[c]);
            it != currentByName.end() && k < it->second.size()) {
            continues[c] = it->second[k];
            continuedBy[it->second[k]] = c;
        }
    }

    LogGrowth growth;
    for (std::size_t c = 0; c < add.columnCount(); ++c) {
        growth.bytes += static_cast<std::int64_t>(add.cells(c).textBytes());
        if (continues[c] == kNoRow) {
            growth.columns += 1;
            growth.bytes += static_cast<std::int64_t>(add.keys[c].size());
        }
    }
    const auto columnsAfter = static_cast<std::int64_t>(cur.columnCount()) + growth.columns;
    growth.cells = static_cast<std::int64_t>(rows) * columnsAfter -
                   static_cast<std::int64_t>(cur.rowCount() * cur.columnCount());
    if (const auto refusal = budgetRefusal(cur, "Append", growth))
        return refused(*refusal);

    return guardedCommand(
        "Append",
        [&]() -> MergeResult {
            // Everything that needs memory comes first: the room each current
            // column grows into, and the new columns whole. Once that is
            // there nothing below can fail, so a log that runs out of memory
            // is left as it was.
            for (std::size_t c = 0; c < continuedBy.size(); ++c)
                cur.body[c].reserveMore(
                    add.rowCount(),
                    continuedBy[c] == kNoRow ? 0 : add.cells(continuedBy[c]).textBytes());
            std::vector<std::pair<std::size_t, Column>> extra;
            for (std::size_t c = 0; c < add.columnCount(); ++c) {
                if (continues[c] != kNoRow)
                    continue;
                Column cells(rows - add.rowCount());
                cells.append(add.cells(c));
                extra.emplace_back(c, std::move(cells));
            }
            cur.keys.reserve(cur.keys.size() + extra.size());
            cur.body.reserve(cur.body.size() + extra.size());

            for (std::size_t c = 0; c < continuedBy.size(); ++c) {
                if (continuedBy[c] == kNoRow)
                    cur.body[c].resize(rows);
                else
                    cur.body[c].append(add.cells(continuedBy[c]));
            }
            for (auto& [c, cells] : extra)
                cur.appendColumn(add.keys[c], std::move(cells));
            MergeResult appended;
            appended.report.rows = rows - add.rowCount();
            appended.report.secondRows = add.rowCount();
            return appended;
        },
        refused);
}

MergeResult textMerge(Ale& cur, const Ale& add, const MergeOptions& options) {
    if (std::string why = mergeRefusal(cur, add, options); !why.empty())
        return refused(std::move(why));
    // Looked up before the destinations are added: a copied new match column
    // would otherwise add an empty current match column and match on nothing.
    const int currentMatch = cur.columnIndex(options.currentmergecolumn);
    // Destination and source of each copy; the new match column goes into the
    // current one, or nowhere when the match is not exact.
    std::vector<std::string> names, sources;
    names.reserve(options.columnstocopy.size());
    sources.reserve(options.columnstocopy.size());
    for (const std::string& name : options.columnstocopy) {
        const bool matchColumn = name == options.targetmergecolumn;
        if (matchColumn && !options.matchesExactly())
            continue;
        names.push_back(matchColumn ? options.currentmergecolumn : name);
        sources.push_back(name);
    }
    const std::vector<std::size_t> source = sourceColumns(add, sources);
    const int newMatch = add.columnIndex(options.targetmergecolumn);
    // The matches come first, so the merge is weighed against the log's
    // budget, and what it found is known, before anything changes.
    MergeResult found;
    std::vector<std::size_t> winner;
    if (currentMatch >= 0 && newMatch >= 0) {
        std::size_t unmet = 0;
        winner = firstMatches(cur.cells(static_cast<std::size_t>(currentMatch)),
                              add.cells(static_cast<std::size_t>(newMatch)), options, &unmet);
        found = reported(winner, add.rowCount(), unmet);
    }
    if (const auto refusal =
            budgetRefusal(cur, "Merge", mergeGrowth(cur, add, names, source, winner)))
        return refused(*refusal);
    return guardedCommand(
        "Merge",
        [&]() -> MergeResult {
            const std::vector<std::size_t> destination = destinations(cur, names);
            if (currentMatch < 0)
                return refused(notInCurrent(options.currentmergecolumn));
            if (newMatch < 0)
                return refused(notInNew(options.targetmergecolumn));
            copyRows(cur, add, destination, source, winner);
            return found;
        },
        refused);
}

// The range columns of a merge on timecode that either log lacks, in the
// order they are looked up. Empty: no objection.
std::string rangeRefusal(const Ale& cur, const Ale& add, const MergeOptions& options) {
    if (cur.columnIndex(options.currentstart) < 0)
        return notInCurrent(options.currentstart);
    if (cur.columnIndex(options.currentend) < 0)
        return notInCurrent(options.currentend);
    if (add.columnIndex(options.targetstart) < 0)
        return notInNew(options.targetstart);
    if (options.targetend != "None" && add.columnIndex(options.targetend) < 0)
        return notInNew(options.targetend);
    return {};
}

MergeResult tcMerge(Ale& cur, const Ale& add, const MergeOptions& options) {
    if (std::string why = mergeRefusal(cur, add, options); !why.empty())
        return refused(std::move(why));
    // Every range column is checked before anything changes, so a missing one
    // leaves the log as it was and says which it is.
    if (std::string why = rangeRefusal(cur, add, options); !why.empty())
        return refused(std::move(why));
    const int currentStart = cur.columnIndex(options.currentstart);
    const int currentEnd = cur.columnIndex(options.currentend);
    const int newStart = add.columnIndex(options.targetstart);
    const bool points = options.targetend == "None";
    const int newEnd = points ? -1 : add.columnIndex(options.targetend);

    const std::vector<std::size_t> source = sourceColumns(add, options.columnstocopy);
    // Copying into a start or end column changes no match: the ranges are
    // read before anything is written.
    const Column& s0 = cur.cells(static_cast<std::size_t>(currentStart));
    const Column& s1 = cur.cells(static_cast<std::size_t>(currentEnd));
    const Column& t0 = add.cells(static_cast<std::size_t>(newStart));
    const Column* t1 = points ? nullptr : &add.cells(static_cast<std::size_t>(newEnd));
    const std::vector<std::size_t> winner = lastOverlaps(s0, s1, t0, t1);
    const MergeResult found = reported(winner, add.rowCount(), unmetRanges(s0, s1, t0, t1));
    if (options.columnstocopy.empty())
        return found;
    if (const auto refusal = budgetRefusal(
            cur, "Merge", mergeGrowth(cur, add, options.columnstocopy, source, winner)))
        return refused(*refusal);
    return guardedCommand(
        "Merge",
        [&]() -> MergeResult {
            copyRows(cur, add, destinations(cur, options.columnstocopy), source, winner);
            return found;
        },
        refused);
}

} // namespace

MergeResult appendfile(Ale& cur, const Ale& add) {
    return apart(cur, add, appendLog);
}

MergeResult mergeOnText(Ale& cur, const Ale& add, const MergeOptions& options) {
    return apart(cur, add, [&](Ale& c, const Ale& a) { return textMerge(c, a, options); });
}

MergeResult mergeOnTc(Ale& cur, const Ale& add, const MergeOptions& options) {
    return apart(cur, add, [&](Ale& c, const Ale& a) { return tcMerge(c, a, options); });
}

MergeResult checkAppend(const Ale& cur, const Ale& add) {
    if (std::string why = emptyLogRefusal(cur, add); !why.empty())
        return refused(std::move(why));
    return {};
}

MergeResult checkMerge(const Ale& cur, const Ale& add, const MergeOptions& options) {
    if (options.mergetype != 0 && options.mergetype != 1)
        return refused("Unknown kind of merge: " + std::to_string(options.mergetype));
    std::string why = mergeRefusal(cur, add, options);
    if (why.empty() && options.mergetype == 0) {
        if (cur.columnIndex(options.currentmergecolumn) < 0)
            why = notInCurrent(options.currentmergecolumn);
        else if (add.columnIndex(options.targetmergecolumn) < 0)
            why = notInNew(options.targetmergecolumn);
    } else if (why.empty()) {
        why = rangeRefusal(cur, add, options);
    }
    if (!why.empty())
        return refused(std::move(why));
    return {};
}

MergeResult mergeFiles(Ale& cur, const Ale& add, const MergeOptions& options) {
    switch (options.mergetype) {
    case 0:
        return mergeOnText(cur, add, options);
    case 1:
        return mergeOnTc(cur, add, options);
    default:
        return refused("Unknown kind of merge: " + std::to_string(options.mergetype));
    }
}

} // namespace rowmend
