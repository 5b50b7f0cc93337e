// Times the column commands on a generated log, without the window and
// without undo snapshots (the window takes one before each command; that cost
// is bench_open's "undo snapshot").
//
//   bench_commands [ROWS] [COLUMNS]      (default 100000 x 60)
#include "commands/clipboardblock.h"
#include "commands/concat.h"
#include "commands/runoperation.h"
#include "commands/selection.h"
#include "commands/tableedit.h"
#include "commands/tccolumn.h"
#include "commands/transforms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace {

using namespace rowmend;

// Columns a camera log has, then generic ones up to the count asked for.
Ale makeLog(std::size_t rows, std::size_t columns) {
    // The order is tied to the switch below, which fills cells by column index: cases 0 to 9
    // belong to the first ten names, while Camroll (10) and Labroll (11) fall to the default
    // branch.
    const char* names[] = {"Name",     "Tape",   "Scene",      "Take",     "Start",   "End",
                           "Duration", "Tracks", "Sync Audio", "Comments", "Camroll", "Labroll"};
    std::vector<std::string> keys;
    for (std::size_t c = 0; c < columns; ++c)
        keys.push_back(c < std::size(names) ? names[c] : "Column " + std::to_string(c));
    Ale ale;
    ale.header = {
        "Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "AUDIO_FORMAT\t48khz", "FPS\t25", "",
        "Column"};
    ale.initcontent(keys);
    char cell[96];
    std::vector<std::string> row(columns);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t start = 90000 * 10 + r * 250; // 10:00:00:00, ten seconds apart
        for (std::size_t c = 0; c < columns; ++c) {
            switch (c) {
            case 0:
                // Row 1234 becomes A002C234_001234. The reel number starts over after 999000 rows,
                // but the row number at the end keeps the names distinct. Up to that size the
                // names ascend with the rows, which the "already in order" sort relies on.
                std::snprintf(cell, sizeof cell, "A%03zuC%03zu_%06zu", r / 1000 % 999 + 1, r % 1000,
                              r);
                break;
            case 1:
                std::snprintf(cell, sizeof cell, "A%03zu", r / 1000 % 999 + 1);
                break;
            // Row 41 gives "2B": forty rows share a scene number and the letter cycles A to D, so
            // a sort by Scene meets many equal keys.
            case 2:
                std::snprintf(cell, sizeof cell, "%zu%c", r / 40 % 300 + 1,
                              static_cast<char>('A' + r % 4));
                break;
            case 3:
                std::snprintf(cell, sizeof cell, "%zu", r % 9 + 1);
                break;
            case 4:
            case 5: {
                // 237 frames are 9 x 25 + 12, so End minus Start agrees with the fixed Duration of
                // 00:00:09:12.
                const std::size_t f = start + (c == 5 ? 237 : 0);
                // At 25 frames a second an hour is 90000 frames and a minute 1500. Hours wrap at
                // 24: row 5040 lies 14 hours after the first and starts at 00:00:00:00 again.
                std::snprintf(cell, sizeof cell, "%02zu:%02zu:%02zu:%02zu", f / 90000 % 24,
                              f / 1500 % 60, f / 25 % 60, f % 25);
                break;
            }
            case 6:
                std::snprintf(cell, sizeof cell, "00:00:09:12");
                break;
            case 7:
                std::snprintf(cell, sizeof cell, "VA1A2");
                break;
            case 8:
                // Has folders and an extension, so that both forms of the remove path step find
                // something to cut. Row 0 gives /Volumes/SOUND_000/Day01/1T1.WAV.
                std::snprintf(cell, sizeof cell, "/Volumes/SOUND_%03zu/Day%02zu/%zuT%zu.WAV",
                              r / 500 % 99, r / 3000 % 40 + 1, r / 40 % 300 + 1, r % 9 + 1);
                break;
            case 9:
                // A terminator in the first byte makes the cell an empty string; without it the
                // text of the previous column would be stored again.
                if (r % 3 == 0)
                    cell[0] = 0;
                else
                    std::snprintf(cell, sizeof cell, "good take, focus soft at the end %zu", r);
                break;
            default:
                // Depends on the column alone, so columns 10, 17, 24 and so on are empty in every
                // row.
                if (c % 7 == 3)
                    cell[0] = 0;
                else
                    std::snprintf(cell, sizeof cell, "value %zu-%zu", r % 5000, c);
            }
            row[c] = cell;
        }
        ale.setcontent(row);
    }
    return ale;
}

// Keeps the fastest run, the one least disturbed by other load on the machine. Every run gets a
// fresh copy, because a command changes its log and a second run on the result would measure
// different work. The copy's destruction also falls outside the clock.
double bestOf(int runs, const Ale& original, const std::function<void(Ale&)>& command) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        Ale ale = original; // the copy stands for the snapshot: not timed
        const auto t0 = std::chrono::steady_clock::now();
        command(ale);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
// falls, so a figure includes the generated log and whatever earlier steps needed.
long peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Ends the benchmark at once, so that a refused or failed command is not printed as a fast one.
void expect(bool ok, const char* what) {
    if (!ok) {
        std::printf("error: %s failed\n", what);
        std::exit(1);
    }
}

} // namespace

// Exits with 0 when all steps ran, 1 when a step failed its check and 2 when the log would be too
// narrow.
int main(int argc, char** argv) {
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const std::size_t columns = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 60;
    // Fewer columns would cut off some of makeLog's named ones, which steps look up by name. An
    // argument that is no number reads as 0 and is refused here too.
    if (columns < 12) {
        std::printf("error: at least 12 columns\n");
        return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    const Ale log = makeLog(rows, columns);
    std::printf(
        "log: %zu rows x %zu columns, %.1f MB of cells (made in %.0f ms)\n", rows, columns,
        static_cast<double>(log.memoryBytes()) / 1e6,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    const std::vector<std::size_t> all = allRows(rows);
    std::vector<bool> tracks(25, false);
    tracks[0] = tracks[1] = tracks[2] = true;

    // Each command as the window and rowmend-cli run it: the operation checked
    // against the log, then run (LogDocument::apply without its snapshot,
    // which the copy in bestOf stands for).
    const Ale none;
    // Wraps an operation as a command for bestOf. The closure owns the operation, so it can run
    // repeatedly, but holds the empty second log by reference, which must outlive the steps. Check
    // and run are both inside the timed part.
    auto applied = [&](const char* what, Operation op) {
        return [&none, what, op = std::move(op)](Ale& a) {
            expect(checkOperation(a, none, op).ok, what);
            expect(runOperation(a, none, op).ok, what);
        };
    };
    struct Step {
        const char* name;
        std::function<void(Ale&)> run;
    };
    ConcatRequest join;
    // Tape, Scene and Take are joined with "_" after the first two; the slots left over say "none"
    // and carry empty texts.
    join.sources = {"Tape", "Scene", "Take", "none", "none", "none"};
    join.texts = {"_", "_", "", "", "", ""};
    join.target = "Name";
    TimecodeRequest add;
    add.operation = TimecodeOperation::Add;
    add.amount = "00:00:01:00";
    // Copied from the request above, so it is still an addition; only target, amount and rate
    // differ. The semicolon is the usual mark of drop-frame timecode.
    TimecodeRequest addDrop = add;
    addDrop.target = "End";
    addDrop.amount = "00:00:01;00";
    addDrop.rate = "29.97d";
    std::vector<std::size_t> thousand;
    for (std::size_t r = 0; r < rows; r += rows / 1000)
        thousand.push_back(r);
    // The order is free, since no step sees the changes of another.
    const Step steps[] = {
        {"set text", applied("set text", SetTextOp{"Comments", "OK", std::nullopt})},
        {"upper case", applied("case", CaseOp{"Name", true, std::nullopt})},
        {"lower case (long cells)", applied("case", CaseOp{"Sync Audio", false, std::nullopt})},
        {"replace", applied("replace", ReplaceOp{"Name", "C", "_c_", std::nullopt})},
        {"replace, empty search", applied("replace", ReplaceOp{"Tape", "", "-", std::nullopt})},
        {"remove path", applied("path", RemovePathOp{"Sync Audio", false, std::nullopt})},
        {"remove path and extension",
         applied("path", RemovePathOp{"Sync Audio", true, std::nullopt})},
        {"character range 3..8", applied("range", CharsOp{"Name", "3", "8", std::nullopt})},
        {"track text", applied("tracks", TracksOp{tracks, std::nullopt})},
        {"sort (by Scene)", applied("sort", SortOp{"Scene", std::nullopt})},
        {"sort (by Take: 9 values, ties by Name)", applied("sort", SortOp{"Take", std::nullopt})},
        {"sort (by Comments: a third empty)", applied("sort", SortOp{"Comments", std::nullopt})},
        {"sort (by Name, already in order)", applied("sort", SortOp{"Name", 0})},
        {"delete 1000 selected rows", applied("delete rows", DeleteRowsOp{thousand})},
        {"delete 3 columns", applied("delete columns", DeleteColumnsOp{{2, 9, 40}})},
        {"add column", applied("add", AddColumnOp{"New"})},
        {"rename column", applied("rename", RenameColumnOp{"Tape", "Reel"})},
        {"concatenate 3 columns",
         [&](Ale& a) {
             applied("concatenate", ConcatOp{join, std::nullopt})(a);
             // Row 0 holds A001, 1A and 1 in the three sources. cell takes the column first and
             // the row second, the reverse of the pairs in a Selection below.
             expect(a.cell(0, 0) == "A001_1A_1", "concatenate");
         }},
        {"timecode add 00:00:01:00 at 25",
         [&](Ale& a) {
             // Calls runOperation directly because leftOut is needed as well as ok; checkOperation
             // is therefore not part of this time.
             const OperationResult result = runOperation(a, none, TimecodeOp{add, std::nullopt});
             expect(result.ok && result.leftOut == 0, "timecode");
         }},
        {"timecode add at 29.97d, other target",
         applied("timecode", TimecodeOp{addDrop, std::nullopt})},
        {"timecode to frames", applied("timecode", TimecodeOp{TimecodeRequest{}, std::nullopt})},
        {"copy the whole table",
         [&](Ale& a) {
             Selection s;
             // Just two opposite corners are selected, as {row, column}, whereas the next step
             // lists every cell.
             s.push_back({0, 0});
             s.push_back({rows - 1, columns - 1});
             expect(!copyBlock(a, s).empty(), "copy");
         }},
        {"copy 3 columns, paste them back",
         [&](Ale& a) {
             Selection s;
             // Building the selection is timed too: three entries a row, 300000 at the default
             // size.
             for (std::size_t r = 0; r < rows; ++r)
                 for (std::size_t c = 8; c < 11; ++c)
                     s.push_back({r, c});
             const std::string block = copyBlock(a, s);
             const OperationResult pasted = runOperation(a, none, PasteOp{0, 20, block});
             expect(pasted.ok && pasted.leftOut == 0, "paste");
         }},
    };
    for (const Step& step : steps)
        std::printf("%-38s %8.1f ms   peak %5ld MB\n", step.name, bestOf(3, log, step.run),
                    peakMB());
    return 0;
}
