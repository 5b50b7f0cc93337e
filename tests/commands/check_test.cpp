/*
 * Small logs built in memory go through checkLog, and what it finds is compared, as rule id, row
 * and column, with a list written beside the log. The builders start from one clean row at 25 fps
 * and change a cell or two, so a finding can be traced to that change. Plain tests then look at
 * order, wording, counts and a heading given in the options. The last part reads logs from disk
 * and, where ROWMEND_CLI is defined, runs the command-line tool on the same files and compares its
 * JSON and exit status with the library's answer.
 */
#include "commands/check.h"

#include "document/alefile.h"
#include "document/openlog.h"
#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace rowmend {
namespace {

using testsupport::makeAle;
using testsupport::PrintTo;
using testsupport::Texts;

// What a finding is about, as the cases name it: its id, and the row and
// column (document indexes) or nothing.
struct Expected {
    std::string id;
    // Counted from 0, while messages and the command line count rows from 1. Empty for a finding
    // about the whole log or about a column's name.
    std::optional<std::size_t> row;
    std::optional<std::size_t> column;
    // An empty optional equals only another empty one, so a {} in a case demands that the finding
    // has no row or column; it does not mean "whatever it is".
    bool operator==(const Expected&) const = default;
};

// GoogleTest finds this through the argument's namespace when a comparison fails. A bad Start in
// the first row prints as bad-timecode@0:2, a finding of the whole log as heading@-:-. The
// template from casename.h does not compete, as Expected has no member called name.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.id << "@" << (e.row ? std::to_string(*e.row) : "-") << ":"
        << (e.column ? std::to_string(*e.column) : "-");
}

// Keeps the order checkLog returned and leaves the message out, so a case in the tables pins the
// rule, the place and the order, while rewording a message does not touch it.
std::vector<Expected> whatWasFound(const std::vector<Finding>& findings) {
    std::vector<Expected> out;
    for (const Finding& f : findings)
        out.push_back({std::string(f.id()), f.row, f.column});
    return out;
}

// The FPS entry has to stay at index 4: headingWithFps replaces the line at that position without
// looking at what it holds.
const std::vector<std::string> kHeading25 = {
    "Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "AUDIO_FORMAT\t48khz", "FPS\t25", "",
    "Column"};

// Takes the whole line, key and tab included, as in "FPS\t29.97". Works on a copy, so the shared
// heading stays at 25 for the other cases.
std::vector<std::string> headingWithFps(const std::string& fps) {
    std::vector<std::string> h = kHeading25;
    h[4] = fps;
    return h;
}

// Name, Tracks, Start, End, Duration, Tape: the columns of a clean log.
constexpr std::size_t kNameColumn = 0;
// The order is fixed by the index constants kTracks to kTape further down; a column moved here
// must move there too.
const Texts kColumns = {"Name", "Tracks", "Start", "End", "Duration", "Tape"};
// Consistent at 25 fps: End minus Start is ten seconds, which is what Duration says. A case that
// changes one of the three usually has to change or empty another, or it gets a duration-mismatch
// on top of the finding it is after.
const Texts kRow = {"A001C001", "VA1A2", "10:00:00:00", "10:00:10:00", "00:00:10:00", "A001"};

// Leaving the header out gives the 25 fps heading, but passing {} gives a log with no heading
// lines at all, which is how the cases stand in for a log read from CSV.
Ale logOf(const Texts& names, const std::vector<Texts>& rows,
          const std::vector<std::string>& header = kHeading25) {
    Ale ale = makeAle(names, rows);
    ale.header = header;
    return ale;
}

// The clean row with one cell changed.
Texts rowWith(std::size_t column, std::string text, Texts row = kRow) {
    // The row came in by value, so kRow is untouched and calls can be nested to change several
    // cells: rowWith(kEnd, "", rowWith(kDuration, "")) empties both. The index is not checked and
    // has to lie within the row.
    row[column] = std::move(text);
    return row;
}

// One clean row for each text of a column, each its own clip.
std::vector<Texts> rowsWith(std::size_t column, const Texts& texts) {
    // The Name is taken from the number of rows so far, giving C0, C1, C2 and so on. The rows
    // share their Start and often their Tape, so without distinct names they would also be
    // reported as duplicate clips. The tested text is set last, which means a call for the Name
    // column itself would overwrite these names.
    std::vector<Texts> rows;
    for (const std::string& text : texts)
        rows.push_back(
            rowWith(column, text, rowWith(kNameColumn, "C" + std::to_string(rows.size()))));
    return rows;
}

// The options come last and have a default, so a case that needs neither a rate nor an encoding of
// its own stops after the expected findings.
struct CheckCase {
    const char* name;
    Ale ale;
    std::vector<Expected> expected;
    CheckOptions options = {};
};

// Has no state of its own; it only ties the five tables below to the one test body, so a new case
// needs a table entry and no new code.
class CheckLogTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckLogTest, FindsExactlyThese) {
    const CheckCase& c = GetParam();
    const std::vector<Finding> findings = checkLog(c.ale, c.options);
    // Compares the whole list, so a finding too many, one too few or two in the wrong order fails
    // the case just as a wrong id does.
    EXPECT_EQ(whatWasFound(findings), c.expected);
    for (const Finding& f : findings) {
        EXPECT_FALSE(f.message.empty());
        // A message has to fit on one line; the check is for a line feed, also in cases where the
        // cell it speaks of holds one.
        EXPECT_EQ(f.message.find('\n'), std::string::npos) << f.message;
    }
}

// Sets the rate and, when given, the encoding; everything else in CheckOptions keeps its default.
// The default encoding cp1255 is also what the cases without options are judged by. Passing
// std::nullopt means the log is not going to be written as ALE, which turns off the rules about
// that file.
CheckOptions atRate(std::string rate, std::optional<std::string> encoding = "cp1255") {
    CheckOptions o;
    o.rate = std::move(rate);
    o.encoding = std::move(encoding);
    return o;
}

// Valid only for logs laid out as kColumns. Cases with other columns write plain numbers instead:
// without Duration and Tape, for instance, Notes is at 4.
constexpr std::size_t kName = 0, kTracks = 1, kStart = 2, kEnd = 3, kDuration = 4, kTape = 5;

// Logs near the edge of a rule that must still pass. At 29.97 drop-frame the labels ;00 and ;01
// are skipped at 00:01:00, so from 00:00:59;28 to 00:01:00;02 is 2 frames (1798 to 1800). The
// tenth minute skips nothing, so 00:09:59;29 to 00:10:00;00 is 1 frame. A Duration of "10:00" is
// filled up from the left and reads as ten seconds.
INSTANTIATE_TEST_SUITE_P(
    Clean, CheckLogTest,
    ::testing::Values(
        CheckCase{"a clean log", logOf(kColumns, {kRow, rowWith(kName, "A001C002")}), {}},
        CheckCase{"no rows", logOf(kColumns, {}), {}},
        CheckCase{"Duration instead of End",
                  logOf({"Name", "Tracks", "Start", "Duration"},
                        {{"A", "V", "10:00:00:00", "00:00:01:00"}}),
                  {}},
        CheckCase{
            "End instead of Duration",
            logOf({"Name", "Tracks", "Start", "End"}, {{"A", "V", "10:00:00:00", "10:00:01:00"}}),
            {}},
        CheckCase{"an empty Duration beside an End", logOf(kColumns, {rowWith(kDuration, "")}), {}},
        CheckCase{"a duration with its leading fields left out",
                  logOf(kColumns, {rowWith(kDuration, "10:00")}),
                  {}},
        CheckCase{
            "blanks around timecodes", logOf(kColumns, {rowWith(kStart, " 10:00:00:00 ")}), {}},
        CheckCase{"drop-frame at 29.97 drop",
                  logOf(kColumns,
                        {{"A", "V", "00:00:59;28", "00:01:00;02", "00:00:00;02", "T1"},
                         {"B", "V", "00:09:59;29", "00:10:00;00", "00:00:00;01", "T1"}},
                        headingWithFps("FPS\t29.97")),
                  {}},
        CheckCase{"23.976 has 24 frames",
                  logOf(kColumns, {rowWith(kEnd, "10:00:10:23", rowWith(kDuration, "00:00:10:23"))},
                        headingWithFps("FPS\t23.976")),
                  {}},
        CheckCase{"a log read from CSV at a chosen rate",
                  logOf(kColumns, {kRow}, {}),
                  {},
                  atRate("25")}));

// An absent column leaves no place to point at, so its finding has neither row nor column. End and
// Duration can stand in for each other and count as one: a log without Tracks, Start, End and
// Duration gets three findings, not four. For repeated names the first column is taken as the real
// one and each later one is reported, so Notes at 4, 5 and 6 gives findings at 5 and 6.
INSTANTIATE_TEST_SUITE_P(
    Columns, CheckLogTest,
    ::testing::Values(
        CheckCase{"no Name",
                  logOf({"Tracks", "Start", "End"}, {{"V", "10:00:00:00", "10:00:01:00"}}),
                  {{"missing-column", {}, {}}}},
        CheckCase{
            "a name differing in case is no Name",
            logOf({"name", "Tracks", "Start", "End"}, {{"A", "V", "10:00:00:00", "10:00:01:00"}}),
            {{"missing-column", {}, {}}}},
        CheckCase{
            "no Tracks, Start, End or Duration",
            logOf({"Name", "Tape"}, {{"A", "T1"}}),
            {{"missing-column", {}, {}}, {"missing-column", {}, {}}, {"missing-column", {}, {}}}},
        CheckCase{"a second Tape",
                  logOf({"Name", "Tracks", "Start", "End", "Tape", "Tape"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", "T1", "T2"}}),
                  {{"duplicate-column", {}, 5}}},
        CheckCase{"three Notes",
                  logOf({"Name", "Tracks", "Start", "End", "Notes", "Notes", "Notes"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", "", "", ""}}),
                  {{"duplicate-column", {}, 5}, {"duplicate-column", {}, 6}}}));

// A row's timecodes are compared with each other only once they can be read: a bad End gives
// bad-timecode and no duration-mismatch beside it, and an End before Start silences the Duration
// check too. A wrong ";" or ":" is a matter of writing and does not make the value unreadable. At
// 59.94 drop-frame four labels are skipped, so 00:01:00;03 is refused and ;04 is the first of that
// minute. If neither the options nor the heading give a rate, even 99:99:99:99 passes, and the
// heading is reported instead.
INSTANTIATE_TEST_SUITE_P(
    Timecodes, CheckLogTest,
    ::testing::Values(
        CheckCase{"hours past 23",
                  logOf(kColumns, {rowWith(kStart, "24:00:00:00")}),
                  {{"bad-timecode", 0, kStart}}},
        CheckCase{"minutes past 59",
                  logOf(kColumns, {rowWith(kEnd, "10:60:00:00")}),
                  {{"bad-timecode", 0, kEnd}}},
        CheckCase{"seconds past 59",
                  logOf(kColumns, {rowWith(kDuration, "00:00:60:00")}),
                  {{"bad-timecode", 0, kDuration}}},
        CheckCase{"frame 25 at 25",
                  logOf(kColumns, {rowWith(kStart, "10:00:00:25")}),
                  {{"bad-timecode", 0, kStart}}},
        CheckCase{"frame 24 at 23.976",
                  logOf(kColumns, {rowWith(kEnd, "10:00:10:24")}, headingWithFps("FPS\t23.976")),
                  {{"bad-timecode", 0, kEnd}}},
        CheckCase{"three fields for a Start",
                  logOf(kColumns, {rowWith(kStart, "10:00:00")}),
                  {{"bad-timecode", 0, kStart}}},
        CheckCase{"not a number",
                  logOf(kColumns, {rowWith(kStart, "10:00:0x:00")}),
                  {{"bad-timecode", 0, kStart}}},
        CheckCase{"a frame count is no timecode",
                  logOf(kColumns, {rowWith(kDuration, "250")}),
                  {{"bad-timecode", 0, kDuration}}},
        CheckCase{"a skipped drop-frame label",
                  logOf(kColumns, {{"A", "V", "00:01:00;00", "00:01:10;00", "00:00:10;00", "T1"}},
                        headingWithFps("FPS\t29.97")),
                  {{"bad-timecode", 0, kStart}}},
        CheckCase{"the skipped labels at 59.94 drop",
                  logOf(kColumns, {{"A", "V", "00:01:00;03", "00:01:00;04", "00:00:00;01", "T1"}}),
                  {{"bad-timecode", 0, kStart}},
                  atRate("59.94d")},
        CheckCase{"an empty Start",
                  logOf(kColumns, {rowWith(kStart, "")}),
                  {{"bad-timecode", 0, kStart}}},
        CheckCase{"End and Duration both empty",
                  logOf(kColumns, {rowWith(kEnd, "", rowWith(kDuration, ""))}),
                  {{"bad-timecode", 0, kEnd}}},
        CheckCase{"an empty End without a Duration column",
                  logOf({"Name", "Tracks", "Start", "End"}, {{"A", "V", "10:00:00:00", ""}}),
                  {{"bad-timecode", 0, 3}}},
        CheckCase{"\";\" at a non-drop rate",
                  logOf(kColumns, {rowWith(kStart, "10:00:00;00")}),
                  {{"drop-frame-mark", 0, kStart}}},
        CheckCase{"\":\" only at 29.97 drop",
                  logOf(kColumns, {kRow}),
                  {{"drop-frame-mark", 0, kStart},
                   {"drop-frame-mark", 0, kEnd},
                   {"drop-frame-mark", 0, kDuration}},
                  atRate("29.97d")},
        CheckCase{"From ALE takes drop-frame from the first Start; a later \":\" is marked",
                  logOf(kColumns,
                        {{"A", "V", "10:00:00;00", "10:00:10;00", "00:00:10;00", "T1"},
                         {"B", "V", "11:00:00:00", "11:00:10;00", "00:00:10;00", "T1"}},
                        headingWithFps("FPS\t29.97")),
                  {{"drop-frame-mark", 1, kStart}}},
        CheckCase{"End before Start",
                  logOf(kColumns, {rowWith(kEnd, "09:59:59:24", rowWith(kDuration, ""))}),
                  {{"end-before-start", 0, kEnd}}},
        CheckCase{"End before Start is not also a wrong Duration",
                  logOf(kColumns, {rowWith(kEnd, "09:00:00:00")}),
                  {{"end-before-start", 0, kEnd}}},
        CheckCase{
            "a clip of no frames ends where it starts",
            logOf(kColumns, {rowWith(kEnd, "10:00:00:00", rowWith(kDuration, "00:00:00:00"))}),
            {}},
        CheckCase{"a Duration that is not End minus Start",
                  logOf(kColumns, {kRow, rowWith(kName, "B", rowWith(kDuration, "00:00:10:01"))}),
                  {{"duration-mismatch", 1, kDuration}}},
        CheckCase{
            "a bad End is not compared",
            logOf(kColumns, {rowWith(kEnd, "10:00:10:99", rowWith(kDuration, "00:00:09:00"))}),
            {{"bad-timecode", 0, kEnd}}},
        CheckCase{
            "a chosen rate wins over the heading's",
            logOf(kColumns, {rowWith(kEnd, "10:00:10:24", rowWith(kDuration, "00:00:10:24"))}),
            {},
            atRate("30")},
        CheckCase{"no FPS entry: the timecodes are not checked",
                  logOf(kColumns, {rowWith(kStart, "99:99:99:99")},
                        {"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "", "Column"}),
                  {{"heading", {}, {}}, {"heading", {}, {}}}},
        CheckCase{"a log read from CSV From ALE: the timecodes are not checked",
                  logOf(kColumns, {rowWith(kStart, "99:99:99:99")}, {}),
                  {{"heading", {}, {}}}}));

// A clip is known by its Name, its Start and its Tape, or its Source File where the Tape is empty.
// Tracks do not count, so a row differing only there is still a duplicate. Among the three rows
// with a Source File, the third matches the first, not the second with its /b path. Track numbers
// run from 1 to 24 without repeats, in capitals and without blanks. An empty Tape is no
// tape-characters finding, so the tape names start failing at index 2.
INSTANTIATE_TEST_SUITE_P(
    Clips, CheckLogTest,
    ::testing::Values(CheckCase{"an empty Name",
                                logOf(kColumns, {kRow, rowWith(kName, "")}),
                                {{"empty-name", 1, kName}}},
                      CheckCase{"a Name of blanks",
                                logOf(kColumns, {rowWith(kName, "  ")}),
                                {{"empty-name", 0, kName}}},
                      CheckCase{"the same clip twice, found at the second",
                                logOf(kColumns, {kRow, rowWith(kTracks, "V"), kRow}),
                                {{"duplicate-clip", 1, kName}, {"duplicate-clip", 2, kName}}},
                      CheckCase{"the same Name and Start on other tapes",
                                logOf(kColumns, {kRow, rowWith(kTape, "A002")}),
                                {}},
                      CheckCase{"Source File counts where the Tape is empty",
                                logOf({"Name", "Tracks", "Start", "End", "Tape", "Source File"},
                                      {{"A", "V", "10:00:00:00", "10:00:01:00", "", "/a/A.mov"},
                                       {"A", "V", "10:00:00:00", "10:00:01:00", "", "/b/A.mov"},
                                       {"A", "V", "10:00:00:00", "10:00:01:00", "", "/a/A.mov"}}),
                                {{"duplicate-clip", 2, 0}}},
                      CheckCase{"no Tape or Source File: no duplicates looked for",
                                logOf({"Name", "Tracks", "Start", "End"},
                                      {{"A", "V", "10:00:00:00", "10:00:01:00"},
                                       {"A", "V", "10:00:00:00", "10:00:01:00"}}),
                                {}},
                      CheckCase{"track lists",
                                logOf(kColumns, rowsWith(kTracks, {"V", "A1A2A3A4",
                                                                   "VA1A2A3A4A5A6A7A8A9A10A11A12",
                                                                   "VA24D", "DV"})),
                                {}},
                      CheckCase{"not track lists",
                                logOf(kColumns, rowsWith(kTracks, {"", "VA25", "VA1A1", "va1",
                                                                   "V A1", "VA0", "A"})),
                                {{"bad-tracks", 0, kTracks},
                                 {"bad-tracks", 1, kTracks},
                                 {"bad-tracks", 2, kTracks},
                                 {"bad-tracks", 3, kTracks},
                                 {"bad-tracks", 4, kTracks},
                                 {"bad-tracks", 5, kTracks},
                                 {"bad-tracks", 6, kTracks}}},
                      CheckCase{"tape names",
                                logOf(kColumns, rowsWith(kTape, {"A_001-b", "", " A001",
                                                                 "A001 C003", "A001.mov", "קלטת"})),
                                {{"tape-characters", 2, kTape},
                                 {"tape-characters", 3, kTape},
                                 {"tape-characters", 4, kTape},
                                 {"tape-characters", 5, kTape}}}));

// One character more than the 255 that Save ALE writes of a cell, so the shortest text that gets
// cut.
const std::string k256(256, 'x');

// These rules look at the text as it would be written. The cut comes first: a tab at character 256
// is gone before line breaks are looked for, so only cell-cut is reported. U+2028 breaks two rules
// in one cell and shows their order there, line-break before not-encodable. FPS 23.98 is a heading
// finding but still yields a usable rate, as frame 23 passes; FPS 26 yields none and so gives two
// findings. Without an encoding, a log that would break several of these rules has no findings.
INSTANTIATE_TEST_SUITE_P(
    AleFile, CheckLogTest,
    ::testing::Values(
        CheckCase{"no FPS or VIDEO_FORMAT entry",
                  logOf(kColumns, {kRow}, {"Heading", "FIELD_DELIM\tTABS", "", "Column"}),
                  {{"heading", {}, {}}, {"heading", {}, {}}},
                  atRate("25")},
        CheckCase{"FPS 23.98 is not written as the list's entry",
                  logOf(kColumns, {rowWith(kEnd, "10:00:10:23", rowWith(kDuration, "00:00:10:23"))},
                        headingWithFps("FPS\t23.98")),
                  {{"heading", {}, {}}}},
        CheckCase{"an FPS no list holds: also no rate From ALE",
                  logOf(kColumns, {kRow}, headingWithFps("FPS\t26")),
                  {{"heading", {}, {}}, {"heading", {}, {}}}},
        CheckCase{"a film format in another notation",
                  logOf(kColumns, {kRow},
                        {"Heading", "VIDEO_FORMAT\t1080", "FILM_FORMAT\t35mm,4perf", "FPS\t25", "",
                         "Column"}),
                  {{"heading", {}, {}}}},
        CheckCase{"a log read from CSV has no heading to check",
                  logOf(kColumns, {kRow}, {}),
                  {},
                  atRate("25")},
        CheckCase{"a cell of 256 characters is cut",
                  logOf(kColumns, {rowWith(kTape, "A001"), rowWith(5, k256)}),
                  {{"cell-cut", 1, kTape}}},
        CheckCase{"255 characters of two bytes each are not cut",
                  logOf({"Name", "Tracks", "Start", "End", "Notes"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00",
                          [] {
                              // Built in a loop because a character of two bytes cannot be
                              // repeated with the string constructor that takes a count and a
                              // char. The result is 510 bytes for 255 characters, so a limit
                              // counted in bytes would wrongly report a cut here.
                              std::string s;
                              for (int i = 0; i < 255; ++i)
                                  s += "\xD7\x90"; // Hebrew alef, in cp1255
                              return s;
                          }()}}),
                  {}},
        CheckCase{"line breaks and tabs",
                  logOf({"Name", "Tracks", "Start", "End", "Notes"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", "one\r\ntwo"},
                         {"B", "V", "10:00:00:00", "10:00:01:00", "one\ttwo"},
                         {"C", "V", "10:00:00:00", "10:00:01:00", "one\xE2\x80\xA8two"},
                         {"D", "V", "10:00:00:00", "10:00:01:00", "one\x0Btwo"},
                         {"E", "V", "10:00:00:00", "10:00:01:00", "a \xC2\xA0 b \xE2\x80\x93 c"}}),
                  // U+2028 is none of cp1255's either; a no-break space and an en
                  // dash are.
                  {{"line-break", 0, 4},
                   {"line-break", 1, 4},
                   {"line-break", 2, 4},
                   {"not-encodable", 2, 4},
                   {"line-break", 3, 4}}},
        CheckCase{"a tab Save ALE cuts away is no tab of the file",
                  logOf({"Name", "Tracks", "Start", "End", "Notes"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", std::string(255, 'x') + "\t"}}),
                  {{"cell-cut", 0, 4}}},
        CheckCase{"characters cp1255 lacks, in a cell and in a name",
                  logOf({"Name", "Tracks", "Start", "End", "Notes \xE4\xB8\xAD"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", "\xE4\xB8\xAD\xE6\x96\x87 שלום"},
                         {"B", "V", "10:00:00:00", "10:00:01:00", "שלום"}}),
                  {{"not-encodable", {}, 4}, {"not-encodable", 0, 4}}},
        CheckCase{"a name with a tab or a line break",
                  logOf({"Name", "Tracks", "Start", "End", "Sound\tRoll", "Notes\r\nmore"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", "", ""}}),
                  {{"line-break", {}, 4}, {"line-break", {}, 5}}},
        CheckCase{"utf-8 holds every character",
                  logOf({"Name", "Tracks", "Start", "End", "Notes \xE4\xB8\xAD"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", "\xE4\xB8\xAD\xE6\x96\x87"}}),
                  {},
                  atRate(std::string(kRateFromAle), "utf-8")},
        CheckCase{"no encoding: not written as ALE, its rules skipped",
                  logOf({"Name", "Tracks", "Start", "End", "Notes"},
                        {{"A", "V", "10:00:00:00", "10:00:01:00", k256 + "\n\xE4\xB8\xAD"}},
                        headingWithFps("FPS\t26")),
                  {},
                  atRate("25", std::nullopt)},
        CheckCase{"an encoding that is none",
                  logOf(kColumns, {kRow}),
                  {{"not-encodable", {}, {}}},
                  atRate(std::string(kRateFromAle), "no-such-encoding")}));

// Findings come sorted by row, the whole log's first; within a row by
// column, then by rule.
TEST(CheckLog, SortsByRowThenColumnThenRule) {
    // The second Tape gives a finding of the whole log, which must come before those of the rows.
    // The middle row breaks four rules in four columns; checks run rule by rule would not give
    // them in column order unless sorted. In the last row Start and End are both empty and each is
    // reported at its own column.
    const Ale ale = logOf({"Name", "Tracks", "Start", "End", "Tape", "Tape"},
                          {{"A", "V", "10:00:00:00", "10:00:01:00", "T", "T"},
                           {"", "", "10:00:00:00", "09:00:00:00", " T", "T"},
                           {"", "V", "", "", "T", "T"}});
    std::vector<Expected> expected = {{"duplicate-column", {}, 5}, {"empty-name", 1, 0},
                                      {"bad-tracks", 1, 1},        {"end-before-start", 1, 3},
                                      {"tape-characters", 1, 4},   {"empty-name", 2, 0},
                                      {"bad-timecode", 2, 2},      {"bad-timecode", 2, 3}};
    EXPECT_EQ(whatWasFound(checkLog(ale, atRate("25"))), expected);
}

// The words of the findings users meet most.
TEST(CheckLog, SaysWhatItFound) {
    struct Said {
        const char* name;
        Ale ale;
        std::string message;
        CheckOptions options = {};
    };
    // The log in each case has exactly one problem, with the other cells kept consistent or
    // emptied so that no second finding joins in. The two cases with End before Start differ in
    // distance: 23:59:50 to 00:00:10 is explained as crossing midnight, one second too early is
    // just stated. Row numbers inside a message count from 1, so a duplicate of row index 0 says
    // "row 1". Characters are counted, not bytes: the last Notes text but one holds two that
    // cp1255 lacks, in five bytes.
    const Said cases[] = {
        {"a missing column names a near miss",
         logOf({"Name", "tracks", "Start", "End"}, {{"A", "V", "10:00:00:00", "10:00:01:00"}}),
         "No column \"Tracks\" (the column \"tracks\" differs in case or blanks): an editing "
         "system takes each clip's tracks from it."},
        {"frames out of range", logOf(kColumns, {rowWith(kStart, "10:00:00:25")}),
         "Start \"10:00:00:25\" is not a timecode at 25 fps: frames go to 24."},
        {"a skipped drop-frame label",
         logOf(kColumns, {{"A", "V", "00:01:00;01", "00:01:10;00", "", "T"}}),
         "Start \"00:01:00;01\" is not a timecode at 29.97 drop-frame: the labels ;00 to ;01 of "
         "every minute but each tenth are skipped.",
         atRate("29.97d")},
        {"a drop-frame mark at a non-drop rate", logOf(kColumns, {rowWith(kStart, "10:00:00;00")}),
         "Start \"10:00:00;00\" is written as drop-frame (\";\") at the non-drop rate 25 fps."},
        {"a midnight crossing",
         logOf(kColumns, {rowWith(kStart, "23:59:50:00",
                                  rowWith(kEnd, "00:00:10:00", rowWith(kDuration, "")))}),
         "End 00:00:10:00 is earlier than Start 23:59:50:00: the clip crosses midnight, and an "
         "editing system takes no clip that ends before it starts."},
        {"an End a little early",
         logOf(kColumns, {rowWith(kEnd, "09:59:59:00", rowWith(kDuration, ""))}),
         "End 09:59:59:00 is earlier than Start 10:00:00:00."},
        {"a Duration that does not match", logOf(kColumns, {rowWith(kDuration, "00:00:10:01")}),
         "Duration 00:00:10:01 is not End minus Start, 00:00:10:00."},
        {"a duplicate names its first row", logOf(kColumns, {kRow, rowWith(kTracks, "V")}),
         "The same clip as row 1: Name, Tape and Start are the same."},
        {"a character cp1255 lacks, counted",
         logOf({"Name", "Tracks", "Start", "End", "Notes"},
               {{"A", "V", "10:00:00:00", "10:00:01:00", "caf\xC3\xA9 \xE4\xB8\xAD"}}),
         "Holds 2 characters cp1255 cannot write (the first \"\xC3\xA9\"): Save ALE writes \"?\" "
         "for each."},
        {"a cut cell counts its characters",
         logOf({"Name", "Tracks", "Start", "End", "Notes"},
               {{"A", "V", "10:00:00:00", "10:00:01:00", std::string(300, 'y')}}),
         "Holds 300 characters: Save ALE writes the first 255."},
        {"a tape with a blank inside", logOf(kColumns, {rowWith(kTape, "A001 C003")}),
         "Tape \"A001 C003\" holds a blank: an editing system takes letters, digits, \"_\" and "
         "\"-\" in a tape name."},
    };
    for (const Said& c : cases) {
        const std::vector<Finding> findings = checkLog(c.ale, c.options);
        // ASSERT rather than EXPECT, because the next line reads findings[0] and that element must
        // exist. A failure here ends the test, so later cases are not reached.
        ASSERT_EQ(findings.size(), 1u) << c.name;
        EXPECT_EQ(findings[0].message, c.message) << c.name;
    }
}

// Many rows of a few names, tapes, files and starts: each duplicate names
// the first earlier row of its clip, as a loop over every pair finds it.
TEST(CheckLog, DuplicatesAreThoseOfAPairLoop) {
    // Thirteen names, three starts and six sources (four tapes, or one of two files where every
    // fifth row has no tape) make at most 234 different clips. With 3000 rows at least 2766 must
    // therefore be duplicates, enough to show a lookup that keeps the wrong earlier row.
    std::vector<Texts> rows;
    for (int r = 0; r < 3000; ++r)
        rows.push_back({"C" + std::to_string(r * 7 % 13), "V",
                        "10:00:0" + std::to_string(r % 3) + ":00", "10:00:10:00", "",
                        r % 5 == 0 ? "" : "T" + std::to_string(r % 4),
                        "/f" + std::to_string(r % 2)});
    const Ale ale =
        logOf({"Name", "Tracks", "Start", "End", "Duration", "Tape", "Source File"}, rows);
    std::vector<std::string> expected;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The prefix keeps a tape and a file apart even if their texts were the same, so a row
        // with a Tape does not match one known only by its Source File.
        const auto source = [&](std::size_t i) {
            return rows[i][5].empty() ? "file " + rows[i][6] : "tape " + rows[i][5];
        };
        // Going up from the first row and stopping at the first match gives the earliest row of
        // the clip, not the nearest one before. Written as the row index from 0 and the first
        // row's number from 1, the form the findings are brought into below.
        for (std::size_t e = 0; e < r; ++e)
            if (rows[e][0] == rows[r][0] && rows[e][2] == rows[r][2] && source(e) == source(r)) {
                expected.push_back(std::to_string(r) + " as " + std::to_string(e + 1));
                break;
            }
    }
    std::vector<std::string> found;
    for (const Finding& f : checkLog(ale, atRate("25")))
        if (f.rule == CheckRule::DuplicateClip) {
            // Reads the row number out of the message, from the end of the fixed opening up to the
            // colon. Rewording that message therefore means changing this line along with the
            // expected texts in SaysWhatItFound.
            const std::string said = f.message.substr(std::string("The same clip as row ").size());
            found.push_back(std::to_string(*f.row) + " as " + said.substr(0, said.find(':')));
        }
    EXPECT_GT(expected.size(), 100u);
    // Both lists run in row order, the expected one by its loop and the found one because checkLog
    // sorts by row, so they can be compared without sorting.
    EXPECT_EQ(found, expected);
}

TEST(CheckLog, CountsErrorsAndWarnings) {
    // The empty Name and the blank before the tape name are two findings of different severity,
    // one for each counter. The nouns below take the plural for zero as well as for three.
    const Ale ale = logOf(kColumns, {rowWith(kName, "", rowWith(kTape, " A"))});
    const FindingCount count = countFindings(checkLog(ale));
    EXPECT_EQ(count.errors, 1u);
    EXPECT_EQ(count.warnings, 1u);
    EXPECT_EQ(countedNoun(1, "error"), "1 error");
    EXPECT_EQ(countedNoun(3, "error"), "3 errors");
    EXPECT_EQ(countedNoun(0, "warning"), "0 warnings");
}

// Every rule has an id and a severity; the ids are what scripts match on.
TEST(CheckLog, RulesAreListedInOrder) {
    // The position is part of the check: the loop uses the same index for the rule's enum value,
    // its entry in checkRules() and its id here. It runs to kCheckRuleCount, so a new rule needs
    // its id in this list at the matching place.
    const char* ids[] = {"missing-column",   "duplicate-column",  "bad-timecode", "drop-frame-mark",
                         "end-before-start", "duration-mismatch", "empty-name",   "duplicate-clip",
                         "bad-tracks",       "tape-characters",   "heading",      "cell-cut",
                         "line-break",       "not-encodable"};
    for (std::size_t i = 0; i < kCheckRuleCount; ++i) {
        EXPECT_EQ(static_cast<std::size_t>(checkRules()[i].rule), i);
        EXPECT_EQ(checkRules()[i].id, ids[i]);
    }
    EXPECT_EQ(ruleInfo(CheckRule::EndBeforeStart).severity, Severity::Error);
    EXPECT_EQ(ruleInfo(CheckRule::CellCut).severity, Severity::Warning);
}

// A log about to be written with another heading is checked with that one:
// its FPS gives the rate From ALE, and its entries are what the heading
// rule reads.
TEST(CheckLog, ChecksTheHeadingGiven) {
    // The log's own FPS 26 would give heading findings and no rate. Neither check below expects
    // any, which shows that the heading in the options replaces the log's rather than adding to
    // it.
    const Ale ale =
        logOf(kColumns, {rowWith(kEnd, "10:00:10:27", rowWith(kDuration, "00:00:10:27"))},
              headingWithFps("FPS\t26"));
    CheckOptions options;
    // Frame 27 exists at 29.97, and the ":" in the first Start makes it the non-drop rate, so
    // nothing is found.
    options.heading =
        std::vector<std::string>{"Heading", "VIDEO_FORMAT\t1080", "FPS\t29.97", "", "Column"};
    EXPECT_EQ(whatWasFound(checkLog(ale, options)), std::vector<Expected>{});
    // At 25 fps frames end at 24, so the same cells now fail, in End and in Duration.
    options.heading =
        std::vector<std::string>{"Heading", "VIDEO_FORMAT\t1080", "FPS\t25", "", "Column"};
    EXPECT_EQ(whatWasFound(checkLog(ale, options)),
              (std::vector<Expected>{{"bad-timecode", 0, kEnd}, {"bad-timecode", 0, kDuration}}));
}

// ---- files as users have them ---------------------------------------------

std::filesystem::path sourceFolder() {
    // Resolved before climbing, since parent_path only cuts the last name off the text and would
    // take a ".." for a folder. The examples folder is expected two levels above the fixtures.
    return std::filesystem::weakly_canonical(ROWMEND_FIXTURES).parent_path().parent_path();
}

// The failure is an EXPECT because ASSERT cannot be used in a function that returns a value. After
// a failed read the test goes on with whatever the log holds, which is why the example tests check
// for rows themselves. What the reader prints is collected and dropped.
Ale readForCheck(const std::filesystem::path& file) {
    Ale ale;
    std::ostringstream console;
    const LoadResult r = readLogFile(ale, file, "cp1255", console);
    EXPECT_TRUE(r.goesOn) << file << ": " << r.message;
    return ale;
}

TEST(CheckLog, TheExampleLogHasNoFindings) {
    const Ale ale = readForCheck(sourceFolder() / "examples" / "day01_camera.ale");
    // A log with its columns but no rows has no findings either, so without this check an empty
    // read could pass as a clean example.
    ASSERT_GT(ale.rowCount(), 0u);
    EXPECT_EQ(whatWasFound(checkLog(ale)), std::vector<Expected>{});
}

// The example sound report names its files and their tracks, so it is a
// clean clip log too, at the rate it was recorded at.
TEST(CheckLog, TheExampleSoundReportHasNoFindings) {
    const Ale ale = readForCheck(sourceFolder() / "examples" / "day01_sound.csv");
    ASSERT_GT(ale.rowCount(), 0u);
    // The rate is given by hand: with no heading to take one from, the check would report the
    // heading and leave the timecodes unread.
    EXPECT_EQ(whatWasFound(checkLog(ale, atRate("25"))), std::vector<Expected>{});
}

#ifdef ROWMEND_CLI

// What `rowmend-cli check FILE --json` prints, read back.
nlohmann::json cliFindings(const std::filesystem::path& file, int& status) {
    // The quotes keep a path with blanks as one argument. Error output is thrown away, so a
    // message printed there does not end up beside the test's own output.
    const std::string command =
        std::string("'") + ROWMEND_CLI + "' check '" + file.string() + "' --json 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, as the output may be longer than one buffer. If popen failed
    // the loop does not run and the text stays empty.
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose waits for the tool and returns a wait status, not the exit code, so it has to be
    // unpacked with the macros. A tool ended by a signal leaves -1, which matches neither status
    // the test expects.
    const int raw = pipe ? pclose(pipe) : -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Throws if the output is not JSON, an empty text included, and GoogleTest reports that as a
    // failure of the test.
    return nlohmann::json::parse(out);
}

nlohmann::json asCliPrintsThem(const Ale& ale, const std::vector<Finding>& findings) {
    // Made an array from the start: a default json value is null, which would not equal the empty
    // array for a log without findings.
    nlohmann::json array = nlohmann::json::array();
    for (const Finding& f : findings)
        array.push_back(
            {{"row", f.row ? nlohmann::json(*f.row + 1) : nlohmann::json()},
             {"column", f.column ? nlohmann::json(ale.keys[*f.column]) : nlohmann::json()},
             {"severity", std::string(severityName(f.severity()))},
             {"id", std::string(f.id())},
             {"message", f.message}});
    return array;
}

// The command line finds what checkLog finds, on the real logs of other
// tools, the examples and a log with a problem of every kind.
TEST(CheckLog, TheCommandLineFindsTheSame) {
    // The folder is listed in no particular order, which does not matter here, as each file is
    // compared on its own.
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ROWMEND_FIXTURES) / "real-logs"))
        if (entry.path().extension() == ".ale")
            files.push_back(entry.path());
    files.push_back(sourceFolder() / "examples" / "day01_camera.ale");
    files.push_back(sourceFolder() / "examples" / "day01_sound.csv");
    const std::filesystem::path made =
        std::filesystem::path(testing::TempDir()) / "rowmend_check_every_rule.ale";
    {
        // The inner block closes the file before it is read; otherwise part of the text might
        // still sit in the stream's buffer. Binary mode keeps the bare "\r" line ends as written.
        std::ofstream out(made, std::ios::binary);
        // The second row repeats the first's Name, Tape and Start, with a Duration one frame
        // longer than End minus Start. The third has no Name, a Start of frame 24 where 23.98 has
        // frames 0 to 23, and a note of 300 characters. The last one has a ";" at a non-drop rate.
        out << "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rFPS\t23.98\r\rColumn\r"
               "Name\tTracks\tStart\tEnd\tDuration\tTape\tTape\tNotes\r\rData\r"
               "A\tVA1\t10:00:00:00\t10:00:10:00\t00:00:10:00\tA001\tx\tok\r"
               "A\tVA1\t10:00:00:00\t10:00:10:00\t00:00:10:01\tA001\tx\tcaf\xE9\r"
               "\tVX\t10:00:00:24\t09:00:00:00\t\t A 1\tx\t" +
                   std::string(300, 'n') +
                   "\r"
                   "B\tV\t10:00:00;00\t10:00:01:00\t\tB\tx\tok\r";
    }
    files.push_back(made);
    std::size_t compared = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const Ale ale = readForCheck(file);
        // Run with default options because the tool is started without any, so the two agree only
        // while their defaults do. The sound report is therefore checked here without a rate,
        // unlike in its own test.
        const std::vector<Finding> findings = checkLog(ale);
        int status = -1;
        const nlohmann::json printed = cliFindings(file, status);
        EXPECT_EQ(printed, asCliPrintsThem(ale, findings));
        // Warnings alone leave the exit status at 0; a single error makes it 1.
        EXPECT_EQ(status, countFindings(findings).errors > 0 ? 1 : 0);
        compared += findings.size();
    }
    // The made log has a finding of many rules; the comparison is not empty.
    EXPECT_GE(compared, 10u);
}

#endif

} // namespace
} // namespace rowmend
