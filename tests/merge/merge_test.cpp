/*
 * Drives append and merge with small tables and compares the whole resulting log, the message and
 * the untouched parts with what each case spells out. A case travels from its LogTables through
 * makeLog into real logs, then through one of two Combiner functions, and comes back through
 * tableOf for the comparison. Each case runs twice, once against the library and once against the
 * slow reference, so both are held to one set of expectations. Two separate tests at the end check
 * the match report and a log combined with itself.
 */
#include "merge/merge.h"
#include "tests/merge/logtable.h"
#include "tests/support/naivemerge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rowmend {
namespace {

using testsupport::LogTable;
using testsupport::makeLog;
using testsupport::tableOf;
using Names = std::vector<std::string>;

// Tells check which of its two combiners to call, so append and merge cases can share one fixture
// and one table layout.
enum class Op { Append, Merge };

// One combination with its complete outcome. The expected log is spelled out for refusals as well,
// because a failed merge does not always leave the log as it was: a text merge that lacks a match
// column keeps the columns it has already added.
struct Case {
    std::string name;
    Op op;
    LogTable cur, add;
    MergeOptions options;
    // Compared word for word, and it also decides the expected ok flag: a case with a text here
    // must fail, one without must succeed.
    std::string message; // empty: it goes through
    LogTable expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Leaves the loose match options at their defaults. MatchIsExact depends on those being off:
// "Clip" must meet neither "clip" nor "Clip " with a trailing space.
MergeOptions onText(std::string current, std::string target, Names copy) {
    MergeOptions o;
    o.mergetype = 0;
    o.currentmergecolumn = std::move(current);
    o.targetmergecolumn = std::move(target);
    o.columnstocopy = std::move(copy);
    return o;
}

// The current start, current end and new start keep the defaults of MergeOptions, which the tables
// rely on by calling their columns Start and End. A change of those defaults would break these
// cases without any change in how ranges are matched.
MergeOptions onTc(Names copy, std::string targetend = "End") {
    MergeOptions o;
    o.mergetype = 1;
    o.columnstocopy = std::move(copy);
    // "None" is a special value, not a column name: each new row then counts as a single point at
    // its start, and its end is ignored even if the log has an End column.
    o.targetend = std::move(targetend);
    return o;
}

// The names come in the order current start, current end, new start, new end. All four are plain
// strings, so a swapped pair still compiles and only shows up as a message about the wrong column.
MergeOptions onTcNamed(Names copy, std::string cs, std::string ce, std::string ts, std::string te) {
    MergeOptions o = onTc(std::move(copy), std::move(te));
    o.currentstart = std::move(cs);
    o.currentend = std::move(ce);
    o.targetstart = std::move(ts);
    return o;
}

// Fills the options field of append cases, where nothing reads it: the append adapters drop their
// third argument.
const MergeOptions kAppend{};

using Combiner = std::function<MergeResult(Ale&, const Ale&, const MergeOptions&)>;

// Runs one case against one implementation. The text in who is added to each failed expectation,
// since the same case name appears for both the library and the reference.
void check(const Case& c, const Combiner& append, const Combiner& merge, const char* who) {
    Ale cur = makeLog(c.cur);
    // makeLog sets only names and cells and tableOf returns only those, so the heading gets a
    // value of its own here and is compared separately below. Without it, a merge that cleared or
    // replaced the heading would go unnoticed.
    cur.header = {"Heading", "Column"};
    const Ale add = makeLog(c.add);
    const MergeResult r = (c.op == Op::Append ? append : merge)(cur, add, c.options);
    // The flag and the message must agree: success comes with an empty message, and a refusal must
    // carry one.
    EXPECT_EQ(r.ok, c.message.empty()) << who;
    EXPECT_EQ(r.message, c.message) << who;
    // Checked after failures too, so a case also fixes what a refused merge leaves behind, down to
    // added columns with empty cells.
    EXPECT_EQ(tableOf(cur), c.expected) << who;
    EXPECT_EQ(cur.header, (Names{"Heading", "Column"})) << who;
    // The second log must come out as it went in, including in cases where its columns or cells
    // were taken over into the current one.
    EXPECT_EQ(tableOf(add), c.add) << who;
}

class Combine : public ::testing::TestWithParam<Case> {};

TEST_P(Combine, GivesTheExpectedLog) {
    // The library's append takes no options, so a lambda gives it the three-argument shape of
    // Combiner; mergeFiles already has that shape and is passed directly.
    check(
        GetParam(), [](Ale& c, const Ale& a, const MergeOptions&) { return appendfile(c, a); },
        mergeFiles, "library");
}

// The slow reference the property tests lean on must itself get every case right.
TEST_P(Combine, TheReferenceAgrees) {
    // Uses the same expectations as the library's test. If only one of the two tests fails for a
    // case, that implementation is the suspect; if both fail in the same way, look at the case
    // itself first.
    check(
        GetParam(),
        [](Ale& c, const Ale& a, const MergeOptions&) { return naive::appendfile(c, a); },
        naive::mergeFiles, "reference");
}

// No names and no rows. This differs from a log with columns but no rows: an append accepts the
// latter on either side, but refuses a log without columns and says which of the two it was.
const LogTable kNoColumns{};

// Columns pair up by name, and repeated names by their rank among equals. With A, B, A in the
// current log and A, C, A, A in the new one, n1 goes under the first A and n2 under the second; C
// and the third A have no partner and are added at the right in the new log's order, giving A, B,
// A, C, A. Cells that neither log supplies are empty: the old row under C and the last A, the new
// row under B.
INSTANTIATE_TEST_SUITE_P(
    Append, Combine,
    ::testing::Values(Case{"ColumnsMatchByName",
                           Op::Append,
                           {{"X", "Y"}, {{"x1", "y1"}, {"x2", "y2"}}},
                           {{"Y", "Z"}, {{"y3", "z3"}, {"y4", "z4"}, {"y5", "z5"}}},
                           kAppend,
                           "",
                           {{"X", "Y", "Z"},
                            {{"x1", "y1", ""},
                             {"x2", "y2", ""},
                             {"", "y3", "z3"},
                             {"", "y4", "z4"},
                             {"", "y5", "z5"}}}},
                      Case{"RepeatedNamesPairUpByRank",
                           Op::Append,
                           {{"A", "B", "A"}, {{"a1", "b1", "a2"}}},
                           {{"A", "C", "A", "A"}, {{"n1", "c", "n2", "n3"}}},
                           kAppend,
                           "",
                           {{"A", "B", "A", "C", "A"},
                            {{"a1", "b1", "a2", "", ""}, {"n1", "", "n2", "c", "n3"}}}},
                      Case{"ARepeatedCurrentColumnWithoutPartnerGetsEmptyCells",
                           Op::Append,
                           {{"A", "A"}, {{"p", "q"}}},
                           {{"A"}, {{"r"}}},
                           kAppend,
                           "",
                           {{"A", "A"}, {{"p", "q"}, {"r", ""}}}},
                      Case{"EmptyNamesAreNames",
                           Op::Append,
                           {{"", "N"}, {{"e", "n"}}},
                           {{"N", ""}, {{"n2", "e2"}}},
                           kAppend,
                           "",
                           {{"", "N"}, {{"e", "n"}, {"e2", "n2"}}}},
                      Case{"NewLogWithoutRows",
                           Op::Append,
                           {{"X"}, {{"x"}}},
                           {{"X", "Y"}, {}},
                           kAppend,
                           "",
                           {{"X", "Y"}, {{"x", ""}}}},
                      Case{"CurrentLogWithoutRows",
                           Op::Append,
                           {{"X"}, {}},
                           {{"Y"}, {{"y"}}},
                           kAppend,
                           "",
                           {{"X", "Y"}, {{"", "y"}}}},
                      Case{"NewLogWithoutColumns",
                           Op::Append,
                           {{"X"}, {{"x"}}},
                           kNoColumns,
                           kAppend,
                           "The newly loaded file has no columns!",
                           {{"X"}, {{"x"}}}},
                      Case{"CurrentLogWithoutColumns",
                           Op::Append,
                           kNoColumns,
                           {{"X"}, {{"x"}}},
                           kAppend,
                           "The current loaded file has no columns!",
                           kNoColumns}),
    [](const auto& info) { return info.param.name; });

// Each current row takes its values from the first new row with the same text: with new rows b, a,
// b, both current b rows receive "1" and "t1" and never "3". A row without a match keeps its
// cells, as c keeps "old", and has empty ones in added columns. An entry that names the new match
// column is written to the current match column, so "file nr" lands in Name. A missing column to
// copy stops the merge before anything is added, while a missing match column is reported only
// after the additions, which stay.
INSTANTIATE_TEST_SUITE_P(
    OnText, Combine,
    ::testing::Values(
        Case{"FirstMatchingNewRowWins",
             Op::Merge,
             {{"Name", "Scene"}, {{"a", ""}, {"b", ""}, {"c", "old"}, {"b", "x"}}},
             {{"file nr", "Scene", "Take"}, {{"b", "1", "t1"}, {"a", "2", "t2"}, {"b", "3", "t3"}}},
             onText("Name", "file nr", {"Scene", "Take"}),
             "",
             {{"Name", "Scene", "Take"},
              {{"a", "2", "t2"}, {"b", "1", "t1"}, {"c", "old", ""}, {"b", "1", "t1"}}}},
        Case{"MatchIsExact",
             Op::Merge,
             {{"Name", "Note"}, {{"Clip", ""}, {"clip", ""}, {"Clip ", ""}}},
             {{"file nr", "Note"}, {{"Clip", "hit"}}},
             onText("Name", "file nr", {"Note"}),
             "",
             {{"Name", "Note"}, {{"Clip", "hit"}, {"clip", ""}, {"Clip ", ""}}}},
        Case{"EmptyCellsMatchEachOther",
             Op::Merge,
             {{"Name", "Note"}, {{"", ""}, {"a", ""}}},
             {{"file nr", "Note"}, {{"b", "x"}, {"", "y"}}},
             onText("Name", "file nr", {"Note"}),
             "",
             {{"Name", "Note"}, {{"", "y"}, {"a", ""}}}},
        Case{"NewMatchColumnGoesIntoTheCurrentOne",
             Op::Merge,
             {{"Name"}, {{"a"}, {"b"}}},
             {{"file nr", "Scene"}, {{"a", "1"}}},
             onText("Name", "file nr", {"file nr", "Scene"}),
             "",
             {{"Name", "Scene"}, {{"a", "1"}, {"b", ""}}}},
        Case{"SecondAndFifthColumnsInThatOrder",
             Op::Merge,
             {{"Name"}, {{"a"}, {"z"}}},
             {{"file nr", "B", "C", "D", "E"}, {{"a", "b1", "c1", "d1", "e1"}}},
             onText("Name", "file nr", {"B", "E"}),
             "",
             {{"Name", "B", "E"}, {{"a", "b1", "e1"}, {"z", "", ""}}}},
        Case{"FifthAndSecondColumnsInThatOrder",
             Op::Merge,
             {{"Name"}, {{"a"}, {"z"}}},
             {{"file nr", "B", "C", "D", "E"}, {{"a", "b1", "c1", "d1", "e1"}}},
             onText("Name", "file nr", {"E", "B"}),
             "",
             {{"Name", "E", "B"}, {{"a", "e1", "b1"}, {"z", "", ""}}}},
        Case{"RepeatedDestinationNameWritesTheFirst",
             Op::Merge,
             {{"Name", "Scene", "Scene"}, {{"a", "s", "S2"}}},
             {{"file nr", "Scene"}, {{"a", "9"}}},
             onText("Name", "file nr", {"Scene"}),
             "",
             {{"Name", "Scene", "Scene"}, {{"a", "9", "S2"}}}},
        // Each row is matched on its own text, before anything is written.
        Case{"WritingTheMatchColumnMovesNoOtherRow",
             Op::Merge,
             {{"Name"}, {{"a"}, {"b"}}},
             {{"file nr", "Name"}, {{"a", "b"}, {"b", "c"}}},
             onText("Name", "file nr", {"Name"}),
             "",
             {{"Name"}, {{"b"}, {"c"}}}},
        // Both entries write the current match column; the later one writes last.
        Case{"TwoEntriesIntoOneColumnTheLaterWins",
             Op::Merge,
             {{"Name"}, {{"a"}, {"b"}}},
             {{"file nr", "Name"}, {{"a", "renamed"}}},
             onText("Name", "file nr", {"Name", "file nr"}),
             "",
             {{"Name"}, {{"a"}, {"b"}}}},
        Case{"EmptyListChangesNothing",
             Op::Merge,
             {{"Name", "Scene"}, {{"a", "s"}}},
             {{"file nr", "Scene"}, {{"a", "9"}}},
             onText("Name", "file nr", {}),
             "",
             {{"Name", "Scene"}, {{"a", "s"}}}},
        Case{"ColumnToCopyMissing",
             Op::Merge,
             {{"Name"}, {{"a"}}},
             {{"file nr", "Scene"}, {{"a", "9"}}},
             onText("Name", "file nr", {"Scene", "Nope"}),
             "Not all selected columns to add are present in the new file",
             {{"Name"}, {{"a"}}}},
        Case{"CurrentMatchColumnMissingKeepsTheAddedColumns",
             Op::Merge,
             {{"Name", "Other"}, {{"a", "o"}}},
             {{"file nr", "Scene"}, {{"a", "9"}}},
             onText("Clip", "file nr", {"Scene"}),
             "Clip is not in current loaded file!",
             {{"Name", "Other", "Scene"}, {{"a", "o", ""}}}},
        Case{"NewMatchColumnMissingKeepsTheAddedColumns",
             Op::Merge,
             {{"Name"}, {{"a"}}},
             {{"Clip", "Scene"}, {{"a", "9"}}},
             onText("Name", "file nr", {"Scene"}),
             "file nr is not in the newly loaded file!",
             {{"Name", "Scene"}, {{"a", ""}}}},
        // The current match column added as a destination is no match column:
        // merging on its empty cells would fill every row from a stray new row.
        Case{"AddedDestinationIsNoCurrentMatchColumn",
             Op::Merge,
             {{"Clip"}, {{"c1"}}},
             {{"file nr", "Scene"}, {{"", "9"}}},
             onText("Name", "file nr", {"file nr", "Scene"}),
             "Name is not in current loaded file!",
             {{"Clip", "Name", "Scene"}, {{"c1", "", ""}}}},
        Case{"NewLogWithoutColumns",
             Op::Merge,
             {{"Name"}, {{"a"}}},
             kNoColumns,
             onText("Name", "file nr", {}),
             "The newly loaded file has no columns!",
             {{"Name"}, {{"a"}}}},
        Case{"UnknownKindOfMerge",
             Op::Merge,
             {{"Name"}, {{"a"}}},
             {{"file nr", "Scene"}, {{"a", "9"}}},
             [] {
                 // A case is written as one braced list, so options that need an extra assignment
                 // are built in a lambda that is called on the spot.
                 MergeOptions o = onText("Name", "file nr", {"Scene"});
                 // Only 0 and 1 name a kind of merge. The number is repeated in the message, and
                 // the expected log has no Scene column: the kind is rejected before any column is
                 // added.
                 o.mergetype = 2;
                 return o;
             }(),
             "Unknown kind of merge: 2",
             {{"Name"}, {{"a"}}}}),
    [](const auto& info) { return info.param.name; });

// A merge on text with its match options: case folded, extension dropped,
// the first characters only.
MergeOptions loose(Names copy, bool ignoreCase, bool ignoreExtension, std::size_t firstChars) {
    // Starts from the exact text merge and then sets all three match options, so that each case
    // states every one of them and depends on no default.
    MergeOptions o = onText("Name", "file nr", std::move(copy));
    o.mergeIgnoreCase = ignoreCase;
    // The extension runs from the last dot, so "clip.v2.mov" becomes "clip.v2", and "clip.v3"
    // itself loses ".v3". A name that merely begins with a dot has none: ".hidden" stays whole,
    // and ".mov" does not turn into an empty cell that would match other empty cells.
    o.mergeIgnoreExtension = ignoreExtension;
    // 0 means the whole text. With 8, "A001C003_x" and "A001C003_y" both become "A001C003", but
    // the shorter "A001" stays whole and does not meet "A001C009". Counting is by character: four
    // accented letters in UTF-8 already fill eight bytes, so a cut by bytes would wrongly join the
    // names ending in X001 and Y001.
    o.mergeFirstChars = firstChars;
    return o;
}

// The options change only the text that is compared, never the cells. With all three on,
// "A001C003_230512_R1AB.mov" is folded, loses ".mov" and is cut to "a001c003", which meets the new
// log's "a001c003". Folding does not join everything that looks alike: "I" and the dotless i
// remain different. Because matched texts may now differ in spelling, an entry for the new match
// column is passed over, whereas an exact merge writes it. As in the exact merge, the first new
// row that matches wins.
INSTANTIATE_TEST_SUITE_P(
    MatchOptions, Combine,
    ::testing::Values(
        Case{"IgnoreCase",
             Op::Merge,
             {{"Name", "Note"},
              {{"A001C003_230512_R1AB.mov", ""}, {"A001C004_230512_R1AB.mov", ""}}},
             {{"file nr", "Note"}, {{"a001c003_230512_r1ab.MOV", "good"}}},
             loose({"Note"}, true, false, 0),
             "",
             {{"Name", "Note"},
              {{"A001C003_230512_R1AB.mov", "good"}, {"A001C004_230512_R1AB.mov", ""}}}},
        // The full folding: sharp s, capital sharp s and SS are one; so are the
        // Kelvin sign and k, and the final sigma and sigma.
        Case{"IgnoreCaseFoldsEveryFormOfALetter",
             Op::Merge,
             {{"Name", "Note"},
              {{"STRASSE", ""}, {"\u212A1", ""}, {"\u1E9E", ""}, {"\u03C3", ""}, {"I", ""}}},
             {{"file nr", "Note"},
              {{"stra\u00DFe", "sharp"},
               {"k1", "kelvin"},
               {"ss", "capital sharp"},
               {"\u03C2", "sigma"},
               {"\u0131", "dotless"}}},
             loose({"Note"}, true, false, 0),
             "",
             {{"Name", "Note"},
              {{"STRASSE", "sharp"},
               {"\u212A1", "kelvin"},
               {"\u1E9E", "capital sharp"},
               {"\u03C3", "sigma"},
               {"I", ""}}}},
        Case{"IgnoreExtension",
             Op::Merge,
             {{"Name", "Note"},
              {{"A001C003.mov", ""},
               {"A001C004.MOV", ""},
               {"/Vol/Day.01/A001C005.mov", ""},
               {"clip.v2.mov", ""},
               {"clip.v3.mov", ""},
               {".hidden", ""},
               {"A001C006.mov", ""}}},
             {{"file nr", "Note"},
              {{"A001C003", "plain"},
               {"a001c004", "other case"},
               {"/Vol/Day.01/A001C005.wav", "folder kept"},
               {"clip.v2.wav", "last dot"},
               // The rule reads ".v3" as this name's extension.
               {"clip.v3", "a dot in the name"},
               {".hidden", "no extension"},
               {"A001C006.mov.txt", "two extensions"}}},
             loose({"Note"}, false, true, 0),
             "",
             {{"Name", "Note"},
              {{"A001C003.mov", "plain"},
               {"A001C004.MOV", ""},
               {"/Vol/Day.01/A001C005.mov", "folder kept"},
               {"clip.v2.mov", "last dot"},
               {"clip.v3.mov", ""},
               {".hidden", "no extension"},
               {"A001C006.mov", ""}}}},
        // Characters, not bytes: an accented letter counts once.
        Case{"FirstCharacters",
             Op::Merge,
             {{"Name", "Note"},
              {{"A001C003_x", ""},
               {"A001", ""},
               {"\u00E9t\u00E9_ABCD_1", ""},
               {"\u00E9\u00E9\u00E9\u00E9X001", ""},
               {"B001C003", ""}}},
             {{"file nr", "Note"},
              {{"A001C003_y", "prefix"},
               {"A001C009", "shorter is whole"},
               {"\u00E9t\u00E9_ABCD_2", "accents"},
               {"\u00E9\u00E9\u00E9\u00E9Y001", "same first eight bytes"},
               {"b001C003", "case counts"}}},
             loose({"Note"}, false, false, 8),
             "",
             {{"Name", "Note"},
              {{"A001C003_x", "prefix"},
               {"A001", ""},
               {"\u00E9t\u00E9_ABCD_1", "accents"},
               {"\u00E9\u00E9\u00E9\u00E9X001", ""},
               {"B001C003", ""}}}},
        Case{"AllThreeOptions",
             Op::Merge,
             {{"Name", "Note"},
              {{"A001C003_230512_R1AB.mov", ""}, {"stra\u00DFe", ""}, {"AB.mov", ""}}},
             {{"file nr", "Note"},
              {{"a001c003", "all three"}, {"STRASSE", "folded first"}, {"ab.wav", "short"}}},
             loose({"Note"}, true, true, 8),
             "",
             {{"Name", "Note"},
              {{"A001C003_230512_R1AB.mov", "all three"},
               {"stra\u00DFe", "folded first"},
               {"AB.mov", "short"}}}},
        // The case is folded before the cut: "straße" folds to "strasse", whose
        // first five are those of "STRASSE".
        Case{"FoldedBeforeTheCut",
             Op::Merge,
             {{"Name", "Note"}, {{"stra\u00DFe", ""}}},
             {{"file nr", "Note"}, {{"STRASSE", "five"}}},
             loose({"Note"}, true, false, 5),
             "",
             {{"Name", "Note"}, {{"stra\u00DFe", "five"}}}},
        Case{"FirstLooselyMatchingNewRowWins",
             Op::Merge,
             {{"Name", "Note"}, {{"Clip", ""}}},
             {{"file nr", "Note"}, {{"x", "0"}, {"CLIP", "1"}, {"clip", "2"}}},
             loose({"Note"}, true, false, 0),
             "",
             {{"Name", "Note"}, {{"Clip", "1"}}}},
        // The camera's names stay as they are: the notes' spelling goes nowhere,
        // and no column of its name is added.
        Case{"TheCurrentMatchColumnKeepsItsText",
             Op::Merge,
             {{"Name"}, {{"A001C003.mov"}, {"A001C004.mov"}}},
             {{"file nr", "Scene"}, {{"a001c003", "12"}}},
             loose({"file nr", "Scene"}, true, true, 0),
             "",
             {{"Name", "Scene"}, {{"A001C003.mov", "12"}, {"A001C004.mov", ""}}}},
        Case{"NoColumnToCopyButTheMatchColumn",
             Op::Merge,
             {{"Name"}, {{"A001"}}},
             {{"file nr"}, {{"a001"}}},
             loose({"file nr"}, true, false, 0),
             "",
             {{"Name"}, {{"A001"}}}},
        Case{"EmptyCellsStillMatch",
             Op::Merge,
             {{"Name", "Note"}, {{"", ""}, {".mov", ""}}},
             {{"file nr", "Note"}, {{"", "empty"}}},
             loose({"Note"}, true, true, 3),
             "",
             {{"Name", "Note"}, {{"", "empty"}, {".mov", ""}}}}),
    [](const auto& info) { return info.param.name; });

// Ranges are compared as text. These values all have two digits in each field, so their text order
// is also their time order; a value such as "9:30:00:00" would sort after all of them.
const std::string t0 = "10:00:00:00", t5 = "10:00:05:00", t10 = "10:00:10:00", t20 = "10:00:20:00",
                  t30 = "10:00:30:00";

// Here the last overlapping new row wins, the reverse of a text merge. The range 0 to 10 seconds
// meets both s1 (5 to 25) and s2 (9 to 12) and takes s2; the range 20 to 30 meets only s1. Ends
// are included, so 10 to 20 touches both neighbours but misses a start at 10:00:20:01. A new range
// given backwards is read as the span between its two texts, but a current range given backwards
// meets every new row. If a start or end column is missing, no column is added, unlike in a text
// merge.
INSTANTIATE_TEST_SUITE_P(
    OnTc, Combine,
    ::testing::Values(
        Case{"LastOverlappingNewRowWins",
             Op::Merge,
             {{"Name", "Start", "End", "Scene"},
              {{"c0", t0, t10, ""},
               {"c1", "11:00:00:00", "11:00:10:00", "keep"},
               {"c2", t20, t30, ""}}},
             {{"Start", "End", "Scene"},
              {{t5, "10:00:25:00", "s1"},
               {"10:00:09:00", "10:00:12:00", "s2"},
               {"09:00:00:00", "09:59:59:24", "s3"}}},
             onTc({"Scene"}),
             "",
             {{"Name", "Start", "End", "Scene"},
              {{"c0", t0, t10, "s2"},
               {"c1", "11:00:00:00", "11:00:10:00", "keep"},
               {"c2", t20, t30, "s1"}}}},
        Case{"TouchingCounts",
             Op::Merge,
             {{"Start", "End"}, {{t0, t10}, {t20, t30}, {"10:00:20:01", t30}}},
             {{"Start", "End", "Scene"}, {{t10, t20, "touch"}}},
             onTc({"Scene"}),
             "",
             {{"Start", "End", "Scene"},
              {{t0, t10, "touch"}, {t20, t30, "touch"}, {"10:00:20:01", t30, ""}}}},
        Case{"NoneMakesPointsOfTheNewStarts",
             Op::Merge,
             {{"Start", "End"}, {{t0, t10}, {t20, t30}}},
             {{"Start", "End", "Scene"},
              {{t10, "12:00:00:00", "p1"}, {"10:00:10:01", t5, "p2"}, {t30, t0, "p3"}}},
             onTc({"Scene"}, "None"),
             "",
             {{"Start", "End", "Scene"}, {{t0, t10, "p1"}, {t20, t30, "p3"}}}},
        Case{"ReversedSourceTakesTheLastNewRow",
             Op::Merge,
             {{"Start", "End"}, {{t10, t0}}},
             {{"Start", "End", "Scene"},
              {{"11:00:00:00", "12:00:00:00", "s1"}, {"09:00:00:00", "09:00:01:00", "s2"}}},
             onTc({"Scene"}),
             "",
             {{"Start", "End", "Scene"}, {{t10, t0, "s2"}}}},
        Case{"ReversedTargetIsARangeAllTheSame",
             Op::Merge,
             {{"Start", "End"}, {{t0, t10}, {t30, "10:00:40:00"}}},
             {{"Start", "End", "Scene"}, {{t20, "10:00:09:00", "r"}}},
             onTc({"Scene"}),
             "",
             {{"Start", "End", "Scene"}, {{t0, t10, "r"}, {t30, "10:00:40:00", ""}}}},
        // The range is read once per row: the first new row moves it away from
        // the second, which still counts.
        Case{"StartAndEndAmongColumnsToCopy",
             Op::Merge,
             {{"Start", "End", "Scene"}, {{t0, t10, ""}}},
             {{"Start", "End", "Scene"},
              {{t5, "10:00:06:00", "first"}, {"09:00:00:00", t0, "second"}}},
             onTc({"Start", "End", "Scene"}),
             "",
             {{"Start", "End", "Scene"}, {{"09:00:00:00", t0, "second"}}}},
        Case{"RepeatedDestinationNameWritesTheFirst",
             Op::Merge,
             {{"Start", "End", "Scene", "Scene"}, {{t0, t10, "a", "b"}}},
             {{"Start", "End", "Scene"}, {{t5, t5, "new"}}},
             onTc({"Scene", "Scene"}),
             "",
             {{"Start", "End", "Scene", "Scene"}, {{t0, t10, "new", "b"}}}},
        Case{"EmptyListChangesNothing",
             Op::Merge,
             {{"Start", "End", "Scene"}, {{t0, t10, "s"}}},
             {{"Start", "End", "Scene"}, {{t5, t5, "new"}}},
             onTc({}),
             "",
             {{"Start", "End", "Scene"}, {{t0, t10, "s"}}}},
        Case{"NewLogWithoutRowsOnlyAddsTheColumns",
             Op::Merge,
             {{"Start", "End"}, {{t0, t10}}},
             {{"Start", "End", "Scene"}, {}},
             onTc({"Scene"}),
             "",
             {{"Start", "End", "Scene"}, {{t0, t10, ""}}}},
        Case{"ColumnToCopyMissing",
             Op::Merge,
             {{"Start", "End"}, {{t0, t10}}},
             {{"Start", "End", "Scene"}, {{t5, t5, "new"}}},
             onTc({"Scene", "Take"}),
             "Not all selected columns to add are present in the new file",
             {{"Start", "End"}, {{t0, t10}}}},
        Case{"CurrentStartMissing",
             Op::Merge,
             {{"Out"}, {{t10}}},
             {{"In", "Out", "Scene"}, {{t5, t5, "new"}}},
             onTcNamed({"Scene"}, "In", "Out", "In", "Out"),
             "In is not in current loaded file!",
             {{"Out"}, {{t10}}}},
        Case{"CurrentEndMissing",
             Op::Merge,
             {{"In"}, {{t0}}},
             {{"In", "Out", "Scene"}, {{t5, t5, "new"}}},
             onTcNamed({"Scene"}, "In", "Out", "In", "Out"),
             "Out is not in current loaded file!",
             {{"In"}, {{t0}}}},
        Case{"NewStartMissing",
             Op::Merge,
             {{"In", "Out"}, {{t0, t10}}},
             {{"Sound In", "Out", "Scene"}, {{t5, t5, "new"}}},
             onTcNamed({"Scene"}, "In", "Out", "In", "Out"),
             "In is not in the newly loaded file!",
             {{"In", "Out"}, {{t0, t10}}}},
        Case{"NewEndMissing",
             Op::Merge,
             {{"In", "Out"}, {{t0, t10}}},
             {{"In", "Sound Out", "Scene"}, {{t5, t5, "new"}}},
             onTcNamed({"Scene"}, "In", "Out", "In", "Out"),
             "Out is not in the newly loaded file!",
             {{"In", "Out"}, {{t0, t10}}}},
        // Copying the new start column would add an empty current one; it is
        // no start column to test ranges on.
        Case{"CurrentStartMissingButAmongColumnsToCopy",
             Op::Merge,
             {{"End"}, {{t10}}},
             {{"Start", "End"}, {{"", ""}}},
             onTc({"Start"}),
             "Start is not in current loaded file!",
             {{"End"}, {{t10}}}},
        Case{"CurrentLogWithoutColumns",
             Op::Merge,
             kNoColumns,
             {{"Start", "End"}, {{t0, t10}}},
             onTc({}),
             "The current loaded file has no columns!",
             kNoColumns}),
    [](const auto& info) { return info.param.name; });

// What a merge found: the rows that met a row of the second log, those that
// did not, and the second log's rows that met none; an append counts rows.
TEST(Combine, ReportsWhatMatched) {
    // Local to this test, because a report is compared here instead of a table. The name is put in
    // each failure message, as all runs share one test.
    struct Run {
        std::string name;
        LogTable cur, add;
        std::optional<MergeOptions> options; // none: an append
        // Filled by position: rows in the current log, how many of them met a new row, the indexes
        // of those that did not, rows in the new log, and how many of those met none.
        MergeReport report;
    };
    // In the first run a, b and the second b find partners and c, at index 2, does not, hence 4, 3
    // and {2}. The new log has 4 rows and only x is left over: its second b counts as met although
    // the first one supplied the values. Matching is counted even when the list of columns to copy
    // is empty. An append matches nothing, so its rows are neither counted as met nor listed as
    // unmatched.
    const std::vector<Run> runs{
        {"on text",
         {{"Name"}, {{"a"}, {"b"}, {"c"}, {"b"}}},
         {{"file nr", "Scene"}, {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"x", "4"}}},
         onText("Name", "file nr", {"Scene"}),
         {4, 3, {2}, 4, 1}},
        {"on text, nothing copied",
         {{"Name"}, {{"a"}, {"z"}}},
         {{"file nr"}, {{"a"}}},
         onText("Name", "file nr", {}),
         {2, 1, {1}, 1, 0}},
        {"on TC",
         {{"Start", "End"}, {{t0, t10}, {"11:00:00:00", "11:00:10:00"}, {t20, t30}}},
         {{"Start", "End", "Scene"},
          {{t5, "10:00:25:00", "s1"},
           {"10:00:09:00", t5, "s2"},
           {"09:00:00:00", "09:00:01:00", "s3"}}},
         onTc({"Scene"}),
         {3, 2, {1}, 3, 1}},
        {"on TC, points",
         {{"Start", "End"}, {{t0, t10}, {t20, t30}}},
         {{"Start", "Scene"}, {{t10, "s1"}, {"10:00:10:01", "s2"}}},
         onTc({"Scene"}, "None"),
         {2, 1, {1}, 2, 1}},
        {"on TC, a range that ends before it starts meets every row",
         {{"Start", "End"}, {{t10, t0}}},
         {{"Start", "End"}, {{"11:00:00:00", "12:00:00:00"}}},
         onTc({}),
         {1, 1, {}, 1, 0}},
        {"on text, loosely",
         {{"Name"}, {{"A.mov"}, {"b.mov"}, {"C.mov"}}},
         {{"file nr"}, {{"a"}, {"B.wav"}, {"x"}, {"A"}}},
         loose({}, true, true, 0),
         {3, 2, {2}, 4, 1}},
        {"append", {{"Name"}, {{"a"}, {"b"}}}, {{"Name"}, {{"c"}}}, std::nullopt, {2, 0, {}, 1, 0}},
    };
    for (const Run& run : runs) {
        Ale cur = makeLog(run.cur);
        const Ale add = makeLog(run.add);
        const MergeResult r =
            run.options ? mergeFiles(cur, add, *run.options) : appendfile(cur, add);
        // A failed merge ends the whole test here, so the runs after it are not tried; a wrong
        // report below only marks the test as failed and goes on.
        ASSERT_TRUE(r.ok) << run.name << ": " << r.message;
        EXPECT_EQ(r.report, run.report) << run.name;
    }
}

// A log merged or appended into itself reads the log as it was before the
// first change, as a second copy of the same file would be.
TEST(Combine, ALogCombinedWithItselfActsLikeACopy) {
    // The rows refer to each other: the Name of the first is the file nr of the second and the
    // other way round, so a merge into itself reads cells that it also overwrites. The third range
    // runs backwards, from 30 to 20, and so meets every row.
    const LogTable log{{"Name", "Start", "End", "file nr"},
                       {{"a", t0, t10, "b"}, {"b", t5, t20, "a"}, {"c", t30, t20, "z"}}};
    // Each entry builds its own options, so the argument passed in the loop below is ignored by
    // all three.
    const std::vector<std::pair<std::string, Combiner>> runs{
        {"append", [](Ale& c, const Ale& a, const MergeOptions&) { return appendfile(c, a); }},
        {"text",
         [](Ale& c, const Ale& a, const MergeOptions&) {
             // The first row matches the second and takes its End, 20 seconds; the second matches
             // the first and must take 10, the End from before that change. Reading the log while
             // writing it row by row would give 20 to both.
             return mergeFiles(c, a, onText("Name", "file nr", {"Name", "End"}));
         }},
        {"tc", [](Ale& c, const Ale& a, const MergeOptions&) {
             // Start is both tested and written. The second row, 5 to 20, touches the third at 20
             // and takes its Start of 30; ranges must still be tested on the values from before
             // such a write.
             return mergeFiles(c, a, onTc({"Start", "file nr"}));
         }}};
    for (const auto& [what, run] : runs) {
        Ale self = makeLog(log);
        Ale other = makeLog(log);
        const Ale copy = makeLog(log);
        // The same object is passed as the log to change and as the log to read. For the append
        // this also means the row count must be taken before the log grows: three rows become six.
        EXPECT_TRUE(run(self, self, kAppend).ok) << what;
        EXPECT_TRUE(run(other, copy, kAppend).ok) << what;
        // Compares the two outcomes with each other only. What the outcome itself should be is
        // settled by the tables above, where the two logs are separate objects.
        EXPECT_EQ(tableOf(self), tableOf(other)) << what;
    }
}

} // namespace
} // namespace rowmend
