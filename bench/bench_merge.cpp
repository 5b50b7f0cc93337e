// Times append and both merges on a picture log and a sound log of the same
// size, and on the smaller sizes checks each result against the pair loop.
//
//   bench_merge [ROWS...]      (default 10000 100000; the pair loop runs up to 20000)
#include "merge/merge.h"
#include "tests/support/naivemerge.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using rowmend::Ale;
using rowmend::Column;
using rowmend::MergeOptions;
using rowmend::MergeResult;

constexpr int kFps = 25;
constexpr std::size_t kReferenceLimit = 20000;

std::string timecode(long frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld:%02ld", frames / (3600L * kFps),
                  frames / (60L * kFps) % 60, frames / kFps % 60, frames % kFps);
    return text;
}

std::string numbered(const char* format, std::size_t n) {
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

struct Logs {
    Ale picture; // the current log
    Ale sound;   // the new log
};

Ale empty(std::vector<std::string> names, std::size_t rows) {
    Ale a;
    a.keys = std::move(names);
    a.body.assign(a.keys.size(), Column());
    for (Column& c : a.body)
        c.reserve(rows, rows * 12);
    return a;
}

// Picture clips one after another on one running timecode (1 to 4 seconds,
// short gaps). Each sound file starts a little before its clip and ends a
// little after, so it often reaches the neighbours; the sound log is in file
// order, not time order. Nine file numbers in ten are clip names, for the
// merge on text; some names come twice.
Logs makeLogs(std::size_t rows) {
    std::mt19937 rng(20240611);
    auto between = [&](long lo, long hi) {
        return std::uniform_int_distribution<long>(lo, hi)(rng);
    };
    Logs logs{empty({"Name", "Tape", "Start", "End", "Scene", "Take", "Comments"}, rows),
              empty({"file nr", "Start", "End", "Scene", "Take", "Notes"}, rows)};
    std::vector<long> starts, ends;
    long at = 10L * 3600 * kFps;
    for (std::size_t i = 0; i < rows; ++i) {
        const long length = between(kFps, 4 * kFps);
        starts.push_back(at);
        ends.push_back(at + length);
        at += length + between(0, kFps);
        logs.picture.setcontent(
            std::vector<std::string>{numbered("A%03zu", i / 1000 + 1) + numbered("C%06zu", i),
                                     numbered("A%03zu", i / 1000 + 1), timecode(starts.back()),
                                     timecode(ends.back()), "", "", i % 7 ? "" : "check focus"});
    }
    std::vector<std::size_t> order(rows);
    for (std::size_t i = 0; i < rows; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t j = 0; j < rows; ++j) {
        const std::size_t i = order[j];
        const std::size_t named =
            between(0, 9) == 0 ? rows + j : (between(0, 19) ? i : order[j / 2]);
        logs.sound.setcontent(std::vector<std::string>{
            named < rows ? std::string(logs.picture.cell(0, named)) : numbered("S%06zu", named),
            timecode(starts[i] - between(0, 2 * kFps)), timecode(ends[i] + between(0, 2 * kFps)),
            numbered("%zu", 1 + i / 40) + static_cast<char>('A' + i % 5),
            numbered("%zu", 1 + i % 9), numbered("sound roll %zu", 1 + j / 500)});
    }
    return logs;
}

struct Operation {
    const char* name;
    std::function<MergeResult(Ale&, const Ale&)> library;
    std::function<MergeResult(Ale&, const Ale&)> reference;
};

MergeOptions onTc(std::string targetend) {
    MergeOptions o;
    o.mergetype = 1;
    o.columnstocopy = {"Scene", "Take", "Notes"};
    o.targetend = std::move(targetend);
    return o;
}

MergeOptions onText() {
    MergeOptions o;
    o.mergetype = 0;
    o.columnstocopy = {"Scene", "Take", "Notes", "file nr"};
    return o;
}

// The match options of a merge on text, on the same logs: the time they add
// to the exact merge.
MergeOptions onTextLoosely(bool ignoreCase, bool ignoreExtension, std::size_t firstChars) {
    MergeOptions o = onText();
    o.mergeIgnoreCase = ignoreCase;
    o.mergeIgnoreExtension = ignoreExtension;
    o.mergeFirstChars = firstChars;
    return o;
}

std::vector<Operation> operations() {
    auto merge = [](MergeOptions o) {
        return [o](Ale& cur, const Ale& add) { return rowmend::mergeFiles(cur, add, o); };
    };
    auto naive = [](MergeOptions o) {
        return [o](Ale& cur, const Ale& add) { return rowmend::naive::mergeFiles(cur, add, o); };
    };
    return {
        {"append", [](Ale& c, const Ale& a) { return rowmend::appendfile(c, a); },
         [](Ale& c, const Ale& a) { return rowmend::naive::appendfile(c, a); }},
        {"merge on text", merge(onText()), naive(onText())},
        {"text, ignore case", merge(onTextLoosely(true, false, 0)),
         naive(onTextLoosely(true, false, 0))},
        {"text, ignore extension", merge(onTextLoosely(false, true, 0)),
         naive(onTextLoosely(false, true, 0))},
        {"text, first 11 chars", merge(onTextLoosely(false, false, 11)),
         naive(onTextLoosely(false, false, 11))},
        {"text, all options", merge(onTextLoosely(true, true, 11)),
         naive(onTextLoosely(true, true, 11))},
        {"merge on TC", merge(onTc("End")), naive(onTc("End"))},
        {"merge on TC, None", merge(onTc("None")), naive(onTc("None"))},
    };
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Rows of the result that differ from the log before: rows added, a cell of
// an old column changed, or a cell filled in an added column.
std::size_t changedRows(const Ale& before, const Ale& after) {
    std::size_t changed = 0;
    for (std::size_t r = 0; r < after.rowCount(); ++r) {
        bool same = r < before.rowCount();
        for (std::size_t c = 0; same && c < after.columnCount(); ++c)
            same = c < before.columnCount() ? before.cell(c, r) == after.cell(c, r)
                                            : after.cell(c, r).empty();
        changed += same ? 0 : 1;
    }
    return changed;
}

bool sameLog(const Ale& a, const Ale& b) {
    return a.keys == b.keys && a.body == b.body;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {10000, 100000};
    // The operations take turns run by run, so a change in the machine's load
    // falls on all of them alike and their medians compare.
    constexpr int kRuns = 9;

    std::printf("%-17s %-23s %14s %14s %10s %8s\n", "rows x rows", "operation", "median ms",
                "pair loop ms", "same", "changed");
    bool allSame = true;
    const std::vector<Operation> ops = operations();
    for (std::size_t rows : sizes) {
        const Logs logs = makeLogs(rows);
        std::vector<std::vector<double>> times(ops.size());
        std::vector<Ale> results(ops.size());
        for (int run = 0; run < kRuns; ++run) {
            for (std::size_t k = 0; k < ops.size(); ++k) {
                results[k] = logs.picture;
                times[k].push_back(millisecondsOf([&] {
                    if (!ops[k].library(results[k], logs.sound).ok)
                        std::printf("%s refused\n", ops[k].name);
                }));
            }
        }
        for (std::size_t k = 0; k < ops.size(); ++k) {
            std::sort(times[k].begin(), times[k].end());
            char reference[32] = "-";
            char same[16] = "-";
            if (rows <= kReferenceLimit) {
                Ale slow = logs.picture;
                const double ms = millisecondsOf([&] { ops[k].reference(slow, logs.sound); });
                std::snprintf(reference, sizeof reference, "%.0f", ms);
                const bool equal = sameLog(results[k], slow);
                allSame = allSame && equal;
                std::snprintf(same, sizeof same, "%s", equal ? "yes" : "NO");
            }
            const std::string size = std::to_string(rows) + " x " + std::to_string(rows);
            std::printf("%-17s %-23s %14.1f %14s %10s %8zu\n", size.c_str(), ops[k].name,
                        times[k][kRuns / 2], reference, same,
                        changedRows(logs.picture, results[k]));
            std::fflush(stdout);
        }
    }
    return allSame ? 0 : 1;
}
