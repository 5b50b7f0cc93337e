/*
 * Checks the conversion of timecode cells into frame counts or shifted timecodes, along with the
 * steps it rests on. A TimecodeRequest names the source and target columns, the operation, amount,
 * digits and rate; convertTimecodes refuses a bad request before it writes, then goes through the
 * given rows and counts the cells it has to leave. The rate is either a fixed setting or taken
 * from the log, in which case timecodeRate combines the FPS heading with the first non-empty
 * source cell. The later tests cover the wording of the rate in force, the filtering of a typed
 * amount and the reading of single cells.
 */
#include "commands/tccolumn.h"

#include "commands/selection.h"
#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::cellsOf;
using testsupport::makeAle;
using testsupport::PrintTo;
using testsupport::rowsOf;
using testsupport::Texts;
using Op = TimecodeOperation;

struct ConvertCase {
    const char* name;
    std::string rate;
    Op operation;
    std::string amount;
    // Width to pad frame counts to; without a value they are written as long as they are. Add and
    // Subtract results are timecodes and ignore it.
    std::optional<std::size_t> digits;
    std::string cell, result;
};

class ConvertCellTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertCellTest, WritesTheResultIntoTheTarget) {
    const auto& c = GetParam();
    // The target starts as "old", so a result that was never written cannot pass for a correct
    // one.
    Ale ale = makeAle({"Start", "Frames"}, {{c.cell, "old"}});
    TimecodeRequest request;
    request.source = "Start";
    request.target = "Frames";
    request.operation = c.operation;
    request.amount = c.amount;
    request.digits = c.digits;
    request.rate = c.rate;
    const CommandResult r = convertTimecodes(ale, request, {0});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.leftOut, 0u) << r.message;
    // cell takes the column first and then the row, so this is Frames in row 0.
    EXPECT_EQ(ale.cell(1, 0), c.result);
    EXPECT_EQ(ale.cell(0, 0), c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCellTest,
    ::testing::Values(
        ConvertCase{"to frames, 7 digits", "25", Op::ToFrames, "", 7, "01:00:00:00", "0090000"},
        ConvertCase{"a frame count padded", "25", Op::ToFrames, "", 7, "100", "0000100"},
        ConvertCase{"as needed", "25", Op::ToFrames, "", std::nullopt, "100", "100"},
        ConvertCase{"longer than the digits stays", "25", Op::ToFrames, "", 7, "12345678",
                    "12345678"},
        ConvertCase{"zeros go in front of the sign", "25", Op::ToFrames, "", 7, "-5", "00000-5"},
        ConvertCase{"a plus and leading zeros do not survive", "25", Op::ToFrames, "", std::nullopt,
                    "+0042", "42"},
        ConvertCase{"drop-frame counting", "29.97d", Op::ToFrames, "", 7, "00:01:00;02", "0001800"},
        // White space is Unicode's, not only the ASCII blanks.
        ConvertCase{"no-break space and em space around a timecode", "25", Op::ToFrames, "", 7,
                    "\u00a001:00:00:00\u2003", "0090000"},
        ConvertCase{"ideographic space and line separator around a count", "25", Op::ToFrames, "",
                    7, "\u3000100\u2028", "0000100"},
        ConvertCase{"the rate decides, not the separator", "29.97", Op::ToFrames, "", 7,
                    "00:01:00;02", "0001802"},
        ConvertCase{"blanks around a timecode are trimmed", "25", Op::ToFrames, "", 7,
                    " 10:00:00:00\t", "0900000"},
        ConvertCase{"seconds with a fraction", "25", Op::ToFrames, "", 7, "00:00:01.50", "0000037"},
        ConvertCase{"add", "25", Op::Add, "00:00:01:00", 7, "01:00:00:00", "01:00:01:00"},
        ConvertCase{"add to a frame count", "25", Op::Add, "00:00:01:00", 7, "100", "00:00:05:00"},
        ConvertCase{"subtract below zero wraps to the day before", "25", Op::Subtract,
                    "00:00:01:00", 7, "00:00:00:00", "23:59:59:00"},
        ConvertCase{"past the day wraps to its start", "25", Op::Add, "1", 7, "23:59:59:24",
                    "00:00:00:00"},
        ConvertCase{"a frame-count amount", "25", Op::Add, "25", 7, "01:00:00:00", "01:00:01:00"},
        ConvertCase{"a fraction plus an amount is whole frames", "25", Op::Add, "00:00:01:00", 7,
                    "00:00:01.50", "00:00:02:12"},
        ConvertCase{"drop-frame results skip labels", "29.97d", Op::Add, "1", 7, "00:00:59;29",
                    "00:01:00;02"},
        ConvertCase{"the day wraps at the real rate", "29.97", Op::Add, "0", 7, "23:59:00:00",
                    "00:00:26:12"},
        ConvertCase{"the amount is not read for to frames", "25", Op::ToFrames, "junk", 3, "7",
                    "007"}));

// Builds a valid request at 25 that other tests adjust. digits is left at its default, which pads
// to seven: the tests below expect results such as "0000025".
TimecodeRequest toFrames(std::string source, std::string target) {
    TimecodeRequest request;
    request.source = std::move(source);
    request.target = std::move(target);
    request.operation = Op::ToFrames;
    request.rate = "25";
    return request;
}

TEST(ConvertTimecodes, LeavesUnreadableCellsAndConvertsTheRest) {
    Ale ale = makeAle({"Start"}, {{"01:00:00:00"},
                                  {"00:00:01:00"},
                                  {"00:00:02:00"},
                                  {""},
                                  {"1:00:00:00"},
                                  {"00:00:03:00"},
                                  {"A001C003"},
                                  {"01:00:0x:00"},
                                  {"00:00:00:01:00"}});
    // Rows 0, 1, 2 and 5 convert. The empty cell counts as left out too, and "01:00:0x:00" is left
    // although it has the length and colons of a timecode. Cells left out do not make the command
    // fail, so ok stays true.
    const CommandResult r = convertTimecodes(ale, toFrames("Start", "Start"), allRows(9));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.changed, 4u);
    EXPECT_EQ(r.leftOut, 5u);
    // firstLeftRow counts from 0, while the message counts rows from 1, hence "row 4".
    EXPECT_EQ(r.firstLeftRow, 3u);
    EXPECT_EQ(r.message, "5 cells were left unchanged: they hold no timecode or frame count "
                         "(first in row 4).");
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"0090000", "0000025", "0000050", "", "1:00:00:00", "0000075",
                                      "A001C003", "01:00:0x:00", "00:00:00:01:00"}));
}

TEST(ConvertTimecodes, OneCellLeftIsToldInTheSingular) {
    Ale ale = makeAle({"Start"}, {{"1"}, {"x"}});
    // The unreadable cell is in row 1, which the list puts first; the message names it by its
    // place in the table, not in the list.
    const CommandResult r = convertTimecodes(ale, toFrames("Start", "Start"), {1, 0});
    EXPECT_EQ(r.message, "1 cell was left unchanged: it holds no timecode or frame count (row 2).");
}

TEST(ConvertTimecodes, ResultsBeyondSixtyFourBitsAreLeft) {
    // The first cell is the largest signed 64-bit number, so adding 1 to it cannot be represented.
    // The second is already too large to be held as a count. Both have to stay as text rather than
    // wrap around to a wrong timecode.
    Ale ale = makeAle({"Start"}, {{"9223372036854775807"}, {"99999999999999999999"}});
    TimecodeRequest request = toFrames("Start", "Start");
    request.operation = Op::Add;
    request.amount = "1";
    const CommandResult r = convertTimecodes(ale, request, allRows(2));
    EXPECT_EQ(r.leftOut, 2u);
    EXPECT_EQ(cellsOf(ale, 0), (Texts{"9223372036854775807", "99999999999999999999"}));
}

TEST(ConvertTimecodes, OnlyTheTargetRowsOfTheSourceColumn) {
    Ale ale = makeAle({"Start", "Frames"}, {{"1", ""}, {"2", ""}, {"3", ""}});
    const TimecodeRequest request = toFrames("Start", "Frames");
    // targetRows looks for selected cells in the source column. {2, 0} lies in Start, so row 2
    // alone is converted and the other Frames cells stay empty.
    convertTimecodes(ale, request, targetRows({{2, 0}}, ale.columnIndex("Start"), 3));
    EXPECT_EQ(cellsOf(ale, 1), (Texts{"", "", "0000003"}));
    // A selection in the target only: every row.
    convertTimecodes(ale, request, targetRows({{0, 1}}, ale.columnIndex("Start"), 3));
    EXPECT_EQ(cellsOf(ale, 1), (Texts{"0000001", "0000002", "0000003"}));
}

TEST(ConvertTimecodes, RefusesBeforeChangingAnything) {
    struct Case {
        const char* name;
        TimecodeRequest request;
        std::string message;
    };
    // Starts from a request that would succeed and lets the case spoil it, so the refusal comes
    // from what the case changed.
    auto with = [](auto change) {
        TimecodeRequest request = toFrames("Start", "End");
        change(request);
        return request;
    };
    const Case cases[] = {
        {"a missing source", toFrames("Begin", "End"), "The log has no column named \"Begin\"."},
        {"a missing target", toFrames("Start", "Reel"), "The log has no column named \"Reel\"."},
        // "none" chooses no column, although the log has one of that name.
        {"none as the source", toFrames("none", "End"),
         "No column was chosen (\"none\" stands for no column)."},
        {"none as the target", toFrames("Start", "none"),
         "No column was chosen (\"none\" stands for no column)."},
        // The columns are looked up before the amount is read.
        {"none as the source and an unreadable amount", with([](TimecodeRequest& r) {
             // Both the column and the amount are wrong here, so the message shows which check
             // comes first.
             r.source = "none";
             r.operation = Op::Add;
             r.amount = "1:00";
         }),
         "No column was chosen (\"none\" stands for no column)."},
        {"an unreadable amount", with([](TimecodeRequest& r) {
             // To Frames does not read the amount, so the operation has to change as well for this
             // text to be refused. "1:00" has too few characters for a timecode and is no whole
             // number.
             r.operation = Op::Add;
             r.amount = "1:00";
         }),
         "No valid TC or frames value"},
        {"an amount of 11 characters that is no timecode", with([](TimecodeRequest& r) {
             // This text has the length and separators of a timecode, so it gets past the shape
             // rule and fails when its digits are read.
             r.operation = Op::Subtract;
             r.amount = "00:00:0a:00";
         }),
         "No valid TC or frames value"},
        {"an empty amount", with([](TimecodeRequest& r) {
             r.operation = Op::Add;
             r.amount = "";
         }),
         "No valid TC or frames value"},
        {"no frame rate", with([](TimecodeRequest& r) { r.rate = "fast"; }),
         "\"fast\" is not a frame rate"},
        {"from the log without an FPS heading",
         with([](TimecodeRequest& r) { r.rate = std::string(kRateFromAle); }),
         "The log has no FPS heading: choose a frame rate in the Setup menu."},
    };
    for (const Case& c : cases) {
        // The Start cell is convertible and End holds "x", so a command that wrote before
        // finishing its checks would show up in End.
        Ale ale = makeAle({"Start", "End", "none"}, {{"01:00:00:00", "x", "00:00:01:00"}});
        const CommandResult r = convertTimecodes(ale, c.request, {0});
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(rowsOf(ale), (std::vector<Texts>{{"01:00:00:00", "x", "00:00:01:00"}})) << c.name;
    }
}

// Makes a log with a single Start column, one row per text, and the given lines as its header. The
// header lines are raw, with tabs between names and values.
Ale logWithHeading(std::vector<std::string> header, Texts starts) {
    std::vector<Texts> rows;
    for (const std::string& s : starts)
        rows.push_back({s});
    Ale ale = makeAle({"Start"}, rows);
    ale.header = std::move(header);
    return ale;
}

TEST(TimecodeRate, FromTheLogsFpsHeading) {
    struct Case {
        const char* name;
        std::vector<std::string> header;
        Texts starts;
        std::optional<std::string> rate; // none: refused
    };
    const std::vector<std::string> base{"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080"};
    // Puts the FPS line after the base lines and closes the block with an empty line and the
    // "Column" line.
    auto heading = [&](std::string fps) {
        std::vector<std::string> h = base;
        h.push_back(std::move(fps));
        h.push_back("");
        h.push_back("Column");
        return h;
    };
    // An FPS of 29.97 or 59.94 does not tell drop frame from non-drop, so the first non-empty cell
    // decides: timecode text with ";" gives the "d" form. Cells of white space, Unicode's
    // included, are passed over, so " 01:00:00;00" in the fourth row still makes 59.94 drop.
    // "1800" is a count and leaves the rate non-drop, and 25 ignores the separator altogether. One
    // header line may hold several name and value pairs.
    const Case cases[] = {
        {"23.976", heading("FPS\t23.976"), {"01:00:00:00"}, "23.976"},
        {"29.97 written with ;", heading("FPS\t29.97"), {"01:00:00;00"}, "29.97d"},
        {"29.97 written with :", heading("FPS\t29.97"), {"01:00:00:00"}, "29.97"},
        {"59.94 drop after empty cells",
         heading("FPS\t59.94"),
         {"", "  ", "\u00a0", " 01:00:00;00\u3000"},
         "59.94d"},
        {"only the first non-empty cell counts",
         heading("FPS\t29.97"),
         {"01:00:00:00", "01:00:00;00"},
         "29.97"},
        {"a frame count is no drop-frame text", heading("FPS\t29.97"), {"1800"}, "29.97"},
        {"25 has no drop-frame form", heading("FPS\t25"), {"01:00:00;00"}, "25"},
        {"23.98, as editing systems write 23.976", heading("FPS\t23.98"), {"1"}, "23.976"},
        {"one pair of a heading line of several",
         {"Heading", "FIELD_DELIM\tTABS\tVIDEO_FORMAT\t1080\tFPS\t23.98", "", "Column"},
         {"1"},
         "23.976"},
        {"no heading at all", {}, {"1"}, std::nullopt},
        {"a line after an empty one counts too", {"Heading", "", "FPS\t24", "Column"}, {"1"}, "24"},
    };
    for (const Case& c : cases) {
        const Ale ale = logWithHeading(c.header, c.starts);
        // The source column is passed along because its cells may settle whether the rate is drop
        // frame.
        const RateResult r = timecodeRate(ale, kRateFromAle, "Start");
        if (c.rate) {
            EXPECT_TRUE(r.ok) << c.name;
            EXPECT_EQ(r.rate, *c.rate) << c.name;
        } else {
            EXPECT_FALSE(r.ok) << c.name;
            EXPECT_EQ(r.message, kNoFpsHeadingMessage) << c.name;
        }
    }
    // A Setup-menu rate is itself, whatever the log says.
    EXPECT_EQ(timecodeRate(logWithHeading(heading("FPS\t25"), {"1"}), "29.97d", "Start").rate,
              "29.97d");
}

TEST(TimecodeRate, ARateNoListHoldsIsNamed) {
    struct Case {
        const char* name;
        std::vector<std::string> header;
        std::string message;
    };
    // In "FPS\t\t25" the value right after FPS is empty, so 25 is not taken as the rate. The
    // message shows the line with one blank per tab, hence the two blanks. In the last case the
    // search goes on past the unknown 26 and finds 50.
    const Case cases[] = {
        {"a rate of its own",
         {"Heading", "FPS\t26", "", "Column"},
         "The log's FPS heading \"FPS 26\" is not a frame rate Rowmend knows: choose one in the "
         "Setup menu."},
        {"tabs read as blanks",
         {"Heading", "FPS\t\t25", "Column"},
         "The log's FPS heading \"FPS  25\" is not a frame rate Rowmend knows: choose one in the "
         "Setup menu."},
        {"a known rate wins over an unknown one", {"Heading", "FPS\t26", "FPS\t50", "Column"}, ""},
    };
    for (const Case& c : cases) {
        const RateResult r = timecodeRate(logWithHeading(c.header, {"1"}), kRateFromAle, "Start");
        // An empty expected message means the rate is accepted, so ok and message are checked
        // against the same field.
        EXPECT_EQ(r.ok, c.message.empty()) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
    }
    // The refusal leaves the cells as they were.
    Ale ale = logWithHeading({"Heading", "FPS\t26", "Column"}, {"00:00:01:00"});
    TimecodeRequest request = toFrames("Start", "Start");
    request.rate = std::string(kRateFromAle);
    EXPECT_FALSE(convertTimecodes(ale, request, {0}).ok);
    EXPECT_EQ(ale.cell(0, 0), "00:00:01:00");
}

TEST(TimecodeRate, FromTheLogConvertsAtItsRate) {
    // The heading gives 29.97 and the ";" in the cell makes it drop frame, so the result is frame
    // 1800. Without the step that looks at the cells it would be 1802.
    Ale ale = logWithHeading({"Heading", "FPS\t29.97", "", "Column"}, {"00:01:00;02"});
    TimecodeRequest request = toFrames("Start", "Start");
    request.rate = std::string(kRateFromAle);
    EXPECT_TRUE(convertTimecodes(ale, request, {0}).ok);
    EXPECT_EQ(ale.cell(0, 0), "0001800");
}

TEST(RateInForce, SaysTheRateTheConversionUses) {
    struct Case {
        const char* name;
        // The setting "0" means the rate comes from the log; the other values are rates
        // themselves.
        std::string setting;
        std::vector<std::string> header; // none: no log open
        // Decides whether a log exists at all. Without a value the function gets a null pointer;
        // with one it gets a log, even if the header is empty. That separates "the log's FPS" from
        // "the log has no FPS".
        std::optional<Texts> starts;
        std::string said;
    };
    const std::vector<std::string> fps29{"Heading", "FPS\t29.97", "", "Column"};
    const Case cases[] = {
        {"a Setup rate", "25", fps29, Texts{"01:00:00:00"}, "at 25"},
        {"a Setup rate without a log", "23.976", {}, std::nullopt, "at 23.976"},
        {"drop frame in the menu's words", "29.97d", {}, std::nullopt, "at 29.97 drop"},
        {"non-drop in the menu's words", "59.94", {}, std::nullopt, "at 59.94 non-drop"},
        {"from the log",
         "0",
         {"Heading", "FPS\t23.976", "Column"},
         Texts{"1"},
         "at 23.976 (From ALE)"},
        {"from the log, drop frame by its cells", "0", fps29, Texts{"01:00:00;00"},
         "at 29.97 drop (From ALE)"},
        {"from the log before one is open", "0", {}, std::nullopt, "at the log's FPS (From ALE)"},
        {"a log without FPS", "0", {}, Texts{"1"}, "From ALE: the log has no FPS"},
        {"a log whose FPS is no rate",
         "0",
         {"Heading", "FPS\t26", "Column"},
         Texts{"1"},
         "From ALE: the log's FPS is unknown"},
    };
    for (const Case& c : cases) {
        const std::optional<Ale> ale =
            c.starts ? std::optional<Ale>(logWithHeading(c.header, *c.starts)) : std::nullopt;
        // The pointer refers to the optional declared just above, which lives until the end of
        // this pass of the loop.
        EXPECT_EQ(rateInForce(ale ? &*ale : nullptr, c.setting, "Start"), c.said) << c.name;
    }
}

TEST(EditTC, FiltersTheAmount) {
    struct Case {
        std::string text;
        bool drop;
        std::string filtered;
    };
    // A period or comma becomes two zeros, so "1,5" turns into "1005". With drop set, ":" becomes
    // ";"; without it, ":" stays and ";" is removed. Letters and the minus sign are removed in
    // both modes, so "ab12" followed by an accented letter and ":-" leaves "12:".
    const Case cases[] = {
        {"00:00:01:00", true, "00;00;01;00"},
        {"00:00:01;00", false, "00:00:0100"},
        {"1.", false, "100"},
        {"1,5", false, "1005"},
        {"ab12\xc3\xa9:-", false, "12:"},
        {"00;00:01.", true, "00;00;0100"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editTC(c.text, c.drop), c.filtered) << c.text;
    EXPECT_TRUE(isDropFrameSetting("29.97d"));
    EXPECT_FALSE(isDropFrameSetting("29.97"));
    // The function sees the setting and not the log, so the from-log choice does not count as drop
    // frame, even if the log's cells would make it so.
    EXPECT_FALSE(isDropFrameSetting(kRateFromAle));
}

TEST(CellRule, ElevenCharactersWithAColonOrSemicolonAreTimecodeText) {
    // This rule looks at length and separators, not at digits. Passing it does not mean the text
    // can be read, as the last readTimecodeCell check shows.
    EXPECT_TRUE(isTimecodeText("01:00:00:00"));
    EXPECT_TRUE(isTimecodeText("01;00;00;00"));
    EXPECT_FALSE(isTimecodeText("1:00:00:00"));
    EXPECT_FALSE(isTimecodeText("01.00.00.00"));
    EXPECT_FALSE(isTimecodeText("010:00:00:00"));
    // Characters, not bytes.
    EXPECT_TRUE(isTimecodeText("\xc3\xa9"
                               "1:00:00:00"));
    const FrameRate rate("25");
    // The blanks have to go before the length is judged: with them the text has thirteen
    // characters. One second at 25 gives 25.
    EXPECT_EQ(readTimecodeCell(" 00:00:01:00 ", rate), 25);
    EXPECT_EQ(readTimecodeCell(" -7 ", rate), -7);
    EXPECT_EQ(readTimecodeCell("\u00a000:00:01:00", rate), 25);
    EXPECT_EQ(readTimecodeCell("-7\u2003", rate), -7);
    // A zero-width space is no white space.
    EXPECT_EQ(readTimecodeCell("\u200b00:00:01:00", rate), std::nullopt);
    EXPECT_EQ(readTimecodeCell("", rate), std::nullopt);
    // A count is an optional sign and digits, so exponent notation is refused rather than read as
    // 1 or 1000.
    EXPECT_EQ(readTimecodeCell("1e3", rate), std::nullopt);
    // Eleven characters with colons count as timecode text, but the first one is no digit, so
    // there is no value.
    EXPECT_EQ(readTimecodeCell("\xc3\xa9"
                               "1:00:00:00",
                               rate),
              std::nullopt);
}

TEST(TimecodeChoices, OperatorAndDigitsLists) {
    EXPECT_EQ(timecodeOperationNamed("Add"), Op::Add);
    EXPECT_EQ(timecodeOperationNamed("Subtract"), Op::Subtract);
    EXPECT_EQ(timecodeOperationNamed("To Frames"), Op::ToFrames);
    // Operation names have to match in case as well.
    EXPECT_EQ(timecodeOperationNamed("add"), std::nullopt);
    EXPECT_EQ(digitAmount("7"), 7u);
    EXPECT_EQ(digitAmount("As needed"), std::nullopt);
    // Zero digits comes back empty like "As needed", so it means no padding.
    EXPECT_EQ(digitAmount("0"), std::nullopt);
    // Large widths are capped at 100, which bounds the length of a padded cell.
    EXPECT_EQ(digitAmount("100000000"), 100u);
    // The width covers the whole text with its sign: five zeros and "-5" make seven characters.
    EXPECT_EQ(padFrames(-5, 7), "00000-5");
    EXPECT_EQ(padFrames(90000, std::nullopt), "90000");
}

} // namespace
} // namespace rowmend
