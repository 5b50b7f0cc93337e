// Appends and merges are weighed against the log's budget before they change
// anything: one that would take the log past a limit is refused, naming the
// command and the limit, and the log is left as it was.
#include "merge/merge.h"
#include "tests/merge/logtable.h"
#include "tests/support/loweredlimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rowmend {
namespace {

using testsupport::LogTable;
using testsupport::LoweredLimits;
using testsupport::makeLog;
using testsupport::tableOf;

// Both sets of names are filled in whichever kind a case asks for: type 0 matches on the Name
// columns, type 1 on the Start and End ranges.
MergeOptions copying(int type, std::vector<std::string> columns) {
    MergeOptions o;
    o.mergetype = type;
    o.currentmergecolumn = "Name";
    o.targetmergecolumn = "Name";
    o.currentstart = o.targetstart = "Start";
    o.currentend = o.targetend = "End";
    o.columnstocopy = std::move(columns);
    return o;
}

struct BudgetCase {
    const char* name;
    std::function<MergeResult(Ale&, const Ale&)> run;
    const char* message; // empty: within the budget
};

void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.name;
}

// Each log: 3 columns of 2 rows, 18 bytes of cells and 13 of names.
const LogTable current{{"Name", "Start", "End"}, {{"A1", "10", "20"}, {"A2", "30", "40"}}};
// Only the first row can find a partner in the current log: A1 equals A1 and 15 lies between 10
// and 20, while A9 and 90 meet nothing.
const LogTable second{{"Name", "Start", "Note"}, {{"A1", "15", "long note"}, {"A9", "90", "n"}}};

class CombiningOverTheBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(CombiningOverTheBudget, IsRefusedBeforeAnythingChanges) {
    // At most 4 columns, 12 cells and 45 bytes of text. One added column gives the current log 8
    // cells, which fits; an append gives 4 columns by 4 rows, 16 cells, which does not.
    const LoweredLimits limits(4, 12, 45);
    Ale cur = makeLog(current);
    const Ale add = makeLog(second);
    const Ale::State state = cur.state();
    const MergeResult result = GetParam().run(cur, add);
    // A merge within the budget does change the log, so such a case stops before the checks that
    // nothing moved.
    if (*GetParam().message == '\0') {
        EXPECT_TRUE(result.ok) << result.message;
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, GetParam().message);
    EXPECT_EQ(tableOf(cur), current);
    // Equal text is not enough: the state also tells when a column was swapped for another with
    // the same cells.
    EXPECT_TRUE(cur.state() == state) << "a column was replaced";
}

// These names hold spaces and colons, which googletest does not accept in test names, so the tests
// are numbered and PrintTo supplies the wording.
INSTANTIATE_TEST_SUITE_P(
    Combining, CombiningOverTheBudget,
    ::testing::Values(
        BudgetCase{"append: a fourth column and twice the rows", appendfile,
                   "Append would give the log more than 12 cells, the most a log may have; "
                   "nothing was changed."},
        BudgetCase{"merge on text: the note",
                   [](Ale& c, const Ale& a) { return mergeFiles(c, a, copying(0, {"Note"})); }, ""},
        BudgetCase{"merge on text: two new columns",
                   [](Ale& c, const Ale& a) {
                       // Two additions would also make 5 columns, over the limit of 4, but the
                       // lookup of the columns to copy comes before the budget.
                       return mergeFiles(c, a, copying(0, {"Note", "Other"}));
                   },
                   "Not all selected columns to add are present in the new file"},
        BudgetCase{"merge on timecode: the note over the text budget",
                   [](Ale& c, const Ale& a) {
                       Ale longer = a;
                       longer.setCell(2, 0, std::string(40, 'n'));
                       MergeOptions o = copying(1, {"Note"});
                       // The second log has no End column, so its starts are taken as points; 15
                       // falls within 10 to 20 and would bring the 40-byte note into the first
                       // row.
                       o.targetend = "None";
                       return mergeFiles(c, longer, o);
                   },
                   "Merge would make the log larger than 45 bytes of text; nothing was "
                   "changed."},
        BudgetCase{"merge on text: the note over the text budget",
                   [](Ale& c, const Ale& a) {
                       Ale longer = a;
                       longer.setCell(2, 0, std::string(40, 'n'));
                       return mergeFiles(c, longer, copying(0, {"Note"}));
                   },
                   "Merge would make the log larger than 45 bytes of text; nothing was "
                   "changed."},
        BudgetCase{"merge on text with a missing match column: the empty columns count",
                   [](Ale& c, const Ale& a) {
                       Ale more = a;
                       more.appendColumn("X");
                       more.appendColumn("Y");
                       MergeOptions o = copying(0, {"X", "Y"});
                       // A text merge keeps the columns it added even when the match column is
                       // missing, so X and Y count: 3 + 2 makes 5, over 4, and the budget answers
                       // first.
                       o.currentmergecolumn = "Missing";
                       return mergeFiles(c, more, o);
                   },
                   "Merge would give the log more than 4 columns, the most a log may have; "
                   "nothing was changed."}));

} // namespace
} // namespace rowmend
