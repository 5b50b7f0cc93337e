// One budget for the whole life of a log: a command that would take the log
// past the limits a read keeps to is refused before it changes anything, with
// a message naming the command and the limit. The limits are lowered here so
// that small logs reach them.
#include "commands/clipboardblock.h"
#include "commands/concat.h"
#include "commands/selection.h"
#include "commands/tableedit.h"
#include "commands/tccolumn.h"
#include "commands/transforms.h"
#include "document/limits.h"

#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"
#include "tests/support/loweredlimits.h"

#include <gtest/gtest.h>

#include <functional>

namespace rowmend {
namespace {

using testsupport::LoweredLimits;
using testsupport::makeAle;
using testsupport::PrintTo;
using testsupport::rowsOf;
using testsupport::Texts;

// Names and heading count with the cells: 10 bytes of cells, "Name", "Note"
// and "Tracks" 14, "Heading" 7.
Ale smallLog() {
    Ale ale = makeAle({"Name", "Note", "Tracks"}, {{"A1", "ab", "V"}, {"A2", "cd", "V"}});
    ale.header = {"Heading"};
    return ale;
}

struct BudgetCase {
    const char* name;
    std::function<CommandResult(Ale&)> run;
    const char* message;
    // What the log holds first, when it is not smallLog() as it stands.
    std::function<void(Ale&)> setup = {};
};

class CommandsOverTheBudget : public ::testing::TestWithParam<BudgetCase> {};

// 3 columns, 6 cells and 31 bytes to begin with; the limits leave room for
// one column, two cells and 18 bytes more.
TEST_P(CommandsOverTheBudget, AreRefusedAndChangeNothing) {
    const LoweredLimits limits(4, 8, 49);
    Ale ale = smallLog();
    if (GetParam().setup)
        GetParam().setup(ale);
    const Ale::State state = ale.state();
    const Ale before = ale;
    const CommandResult result = GetParam().run(ale);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.quiet);
    EXPECT_EQ(result.message, GetParam().message);
    EXPECT_EQ(ale.keys, before.keys);
    EXPECT_EQ(rowsOf(ale), rowsOf(before));
    EXPECT_TRUE(ale.state() == state) << "a column was replaced";
}

const std::vector<std::size_t> both{0, 1};

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandsOverTheBudget,
    ::testing::Values(
        BudgetCase{"replace with an empty search",
                   [](Ale& a) { return replaceText(a, "Note", both, "", "xxxx"); },
                   "Replace would make the log larger than 49 bytes of text; nothing was "
                   "changed."},
        BudgetCase{"set text",
                   [](Ale& a) { return setText(a, "Note", both, std::string(12, 'x')); },
                   "Set text would make the log larger than 49 bytes of text; nothing was "
                   "changed."},
        // U+0390 becomes three characters in upper case.
        BudgetCase{"upper case that grows", [](Ale& a) { return setCase(a, "Note", both, true); },
                   "Upper case would make the log larger than 49 bytes of text; nothing was "
                   "changed.",
                   [](Ale& a) {
                       a.setCell(1, 0, "\xce\x90\xce\x90");
                       a.setCell(1, 1, "\xce\x90\xce\x90");
                   }},
        BudgetCase{"tracks",
                   [](Ale& a) { return writeTracks(a, both, std::vector<bool>(25, true)); },
                   "Tracks would make the log larger than 49 bytes of text; nothing was "
                   "changed."},
        BudgetCase{"concatenate",
                   [](Ale& a) {
                       ConcatRequest r;
                       r.sources = {"Name", "Note", "Name", "Note", "none", "none"};
                       r.texts = {"--", "--", "--", "--", "", ""};
                       r.target = "Note";
                       return concatenate(a, r, both);
                   },
                   "Concatenate would make the log larger than 49 bytes of text; nothing was "
                   "changed."},
        BudgetCase{"timecode to frames",
                   [](Ale& a) {
                       TimecodeRequest r;
                       r.source = "Name";
                       r.target = "Note";
                       r.digits = 14;
                       return convertTimecodes(a, r, both);
                   },
                   "Timecode would make the log larger than 49 bytes of text; nothing was "
                   "changed.",
                   [](Ale& a) {
                       a.setCell(0, 0, "01:00:00:00");
                       a.setCell(0, 1, "01:00:00:00");
                   }},
        BudgetCase{"edit by hand", [](Ale& a) { return editCell(a, 0, 1, std::string(30, 'x')); },
                   "Edit would make the log larger than 49 bytes of text; nothing was changed."},
        BudgetCase{"paste",
                   [](Ale& a) {
                       return pasteBlock(a, {{0, 0}}, "aaaaaaaa\tbbbbbbbb\r\ncccccccc\tddddd\r\n");
                   },
                   "Paste would make the log larger than 49 bytes of text; nothing was changed."},
        BudgetCase{"rename column",
                   [](Ale& a) { return renameColumn(a, "Note", std::string(30, 'N')); },
                   "Rename column would make the log larger than 49 bytes of text; nothing was "
                   "changed."},
        BudgetCase{"add a column past the cells", [](Ale& a) { return addColumn(a, "New"); },
                   "Add column would give the log more than 8 cells, the most a log may have; "
                   "nothing was changed.",
                   [](Ale& a) {
                       a.setcontent({"A3", "e", "V"});
                   }},
        BudgetCase{"add a column past the columns", [](Ale& a) { return addColumn(a, "N"); },
                   "Add column would give the log more than 4 columns, the most a log may "
                   "have; nothing was changed.",
                   [](Ale& a) {
                       a.setCell(1, 0, "");
                       a.appendColumn("");
                   }}));

TEST(CommandBudget, CommandsWithinTheBudgetRunAndShrinkingAlwaysDoes) {
    const LoweredLimits limits(4, 8, 49);
    Ale ale = smallLog();
    EXPECT_TRUE(replaceText(ale, "Note", both, "", "x").ok); // 31 + 2 * 3 bytes
    EXPECT_TRUE(addColumn(ale, "New").ok);                   // 4 columns, 8 cells
    EXPECT_EQ(ale.cell(2, 0), "xaxbx");
    // A log over the limits (read before they were lowered) may still shrink
    // and change within what it holds.
    const LoweredLimits tighter(2, 2, 10);
    EXPECT_TRUE(setText(ale, "Note", both, "xaxbz").ok);
    EXPECT_TRUE(removePaths(ale, "Note", both, false).ok);
    EXPECT_TRUE(deleteColumn(ale, "New").ok);
    EXPECT_FALSE(setText(ale, "Note", both, "longer than it was").ok);
}

// The blow-up of the empty search: each run puts the text between every two
// characters, roughly doubling the cells, until the log would pass its
// budget. That run is refused and the log stays as the run before left it.
TEST(CommandBudget, RepeatedReplaceWithAnEmptySearchStopsAtTheBudget) {
    const LoweredLimits limits(16384, 30'000'000, 1 << 20);
    Ale ale = makeAle({"Name"}, {{"A001"}, {"A002"}});
    int runs = 0;
    CommandResult result;
    Ale last;
    for (; runs < 40; ++runs) {
        last = ale;
        result = replaceText(ale, "Name", both, "", "-");
        if (!result.ok)
            break;
    }
    EXPECT_EQ(runs, 16); // two cells of 5 * 2^16 - 1 bytes fit in 1 MiB, of 2^17 not
    EXPECT_EQ(result.message,
              "Replace would make the log larger than 1 MiB of text; nothing was changed.");
    EXPECT_EQ(rowsOf(ale), rowsOf(last));
}

} // namespace
} // namespace rowmend
