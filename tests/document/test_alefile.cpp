/*
 * Checks how ALE logs are read and written: decodelog turns the bytes of a file into UTF-8 text,
 * readale parses that text into header lines, column names and rows, and aleText or writeAle puts
 * a table back out. The heading functions work on header lines alone, so their cases are plain
 * lists of strings. Rules are mostly held as parameterised cases, with the input and the expected
 * result side by side. The tests that write files do so in a scratch folder of their own, and the
 * last one sends a table through writing, decoding and parsing to tie the steps together.
 */
#include "document/alefile.h"

#include "casename.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::caseName;
using testsupport::expectTable;
using testsupport::fixture;
using testsupport::readBytes;
using testsupport::ScratchDir;
using testsupport::TableCase;
using Texts = std::vector<std::string>;

// --- decoding and reading whole files -------------------------------------

class BasicAleLineEnds : public ::testing::TestWithParam<const char*> {};

// The expected values are written once for three fixtures, so a kind of line end that left a stray
// character in a cell or added an empty line to the header would fail for that fixture alone.
TEST_P(BasicAleLineEnds, ReadTheSame) {
    std::string text;
    const auto file = fixture(GetParam());
    ASSERT_TRUE(decodelog(file, "cp1255", text).goesOn);
    Ale ale;
    const LoadResult r = readale(ale, text, file);
    ASSERT_TRUE(r.goesOn) << r.message;
    EXPECT_TRUE(r.message.empty());
    // The header keeps its lines with their tabs, including the empty line, and ends with "Column"
    // itself. The names line after it goes to keys instead.
    EXPECT_EQ(ale.header, (Texts{"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080",
                                 "AUDIO_FORMAT\t48khz", "FPS\t25", "", "Column"}));
    EXPECT_EQ(ale.keys, (Texts{"Name", "Start", "End"}));
    ASSERT_EQ(ale.rowCount(), 1u);
    EXPECT_EQ(ale.body[0][0], "A001C003");
    EXPECT_EQ(ale.body[1][0], "10:00:00:00");
    EXPECT_EQ(ale.body[2][0], "10:00:05:00");

    // The tab between keyword and value has become a blank in the entries syncheader returns. A
    // log without a film line leaves filmFormat unset, which is not the same as an empty text.
    const HeadingCheck check = syncheader(ale.header);
    EXPECT_EQ(check.videoFormat, "VIDEO_FORMAT 1080");
    EXPECT_EQ(check.fps, "FPS 25");
    EXPECT_FALSE(check.filmFormat);
    EXPECT_EQ(check.warning, "");
}

// A failure names the suite with the index of the fixture: 0 for CR, 1 for LF and 2 for CR LF.
INSTANTIATE_TEST_SUITE_P(Files, BasicAleLineEnds,
                         ::testing::Values("ale_basic_cr.ale", "ale_basic_lf.ale",
                                           "ale_basic_crlf.ale"));

// Rows are cut at their tabs eight bytes at a time. Every line below, with
// its tabs at every offset around the edges of those eight bytes and with
// fewer, as many and more fields than columns, must give the cells a plain
// cut at each tab gives, for one column and for many.
TEST(ReadAleRows, TabsAtEveryOffsetGiveTheSameCells) {
    // Lengths 1 to 26 give 351 pairs of length and tab offset, and five spacings of further tabs
    // make 1755 lines. They follow each other in one text, so their starts fall at varying offsets
    // too.
    std::vector<std::string> lines;
    for (std::size_t length = 1; length <= 26; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (std::size_t every :
                 {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{9}}) {
                std::string line;
                for (std::size_t i = 0; i < length; ++i)
                    line += static_cast<char>('a' + i % 26);
                // This tab is there even when no spacing is asked for, so each line has at least
                // two fields. With length 10, offset 2 and spacing 3 the tabs stand at 2, 5 and 8.
                line[at] = '\t';
                if (every)
                    for (std::size_t i = at; i < length; i += every)
                        line[i] = '\t';
                // This last byte also keeps a line from being tabs only. A short line of nothing
                // but empty cells is no row, and dropping one would shift the rows compared below.
                line += "\x08"; // a byte one above the tab, as a borrow would mark
                lines.push_back(line);
            }
    for (const std::size_t columns : {1, 2, 3, 8, 30}) {
        // With one column each line has fields to spare. The most a line can hold is 27 fields,
        // from 26 tabs, so with 30 columns each row is short and needs padding.
        SCOPED_TRACE(columns);
        std::string text = "Heading\nFIELD_DELIM\tTABS\n\nColumn\n";
        for (std::size_t c = 0; c < columns; ++c)
            text += (c ? "\tC" : "C") + std::to_string(c);
        // The "Data" marker is needed here: after it short rows are padded, while without it they
        // would be skipped and the row count would not match.
        text += "\n\nData\n";
        for (const std::string& line : lines)
            text += line + "\n";
        Ale ale;
        ASSERT_TRUE(readale(ale, text, "t.ale").goesOn);
        // Checked before any cell is read, because the loop uses one index for both the source
        // lines and the parsed rows.
        ASSERT_EQ(ale.rowCount(), lines.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            std::vector<std::string> expected;
            // The plain cut used as the reference. It stops once it has a field for each column,
            // so extra fields are ignored just as readale must ignore them.
            std::size_t start = 0;
            while (expected.size() < columns) {
                const std::size_t tab = lines[r].find('\t', start);
                // When no tab is left, tab is npos and the length is still huge after start is
                // taken off, so substr gives the rest of the line.
                expected.push_back(lines[r].substr(start, tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            // Only ever lengthens the list. A line "a", tab, "b" read for three columns gives "a",
            // "b" and an added empty cell.
            expected.resize(columns);
            for (std::size_t c = 0; c < columns; ++c)
                ASSERT_EQ(ale.cell(c, r), expected[c]) << "line " << r << " column " << c;
        }
    }
}

// The fixture is cp1255, yet the names and cells are compared as UTF-8 bytes, so this pins the
// form of text the rest of the program gets. The sheqel sign shows it best: one byte in cp1255,
// three here.
TEST(Decodelog, Cp1255HebrewFile) {
    std::string text;
    ASSERT_TRUE(decodelog(fixture("ale_hebrew_cp1255.ale"), "cp1255", text).goesOn);
    Ale ale;
    ASSERT_TRUE(readale(ale, text).goesOn);
    EXPECT_EQ(ale.keys, (Texts{"Name", "\xD7\xA9\xD7\x9D", "\xD7\x94\xD7\xA2\xD7\xA8\xD7\x94"}));
    ASSERT_EQ(ale.rowCount(), 1u);
    EXPECT_EQ(ale.body[1][0], "\xD7\x90\xD7\x91\xD7\x92");
    EXPECT_EQ(ale.body[2][0], "\xE2\x82\xAA 5");
}

// One decoding that must fail, with the exact reason that ends its message.
struct DecodeFailure {
    const char* what;
    std::string file;
    std::string encoding;
    std::string where; // after the file name on the message's second line
};

class DecodelogFails : public ::testing::TestWithParam<DecodeFailure> {};

// The whole message is compared, so the advice to try another encoding, the path and the reason
// must keep their order and punctuation.
TEST_P(DecodelogFails, EndsTheLoadWithTheEncodingMessageAndWhere) {
    std::string text;
    const auto path = fixture(GetParam().file);
    const LoadResult r = decodelog(path, GetParam().encoding, text);
    EXPECT_FALSE(r.goesOn) << GetParam().what;
    EXPECT_EQ(r.message, "Failed to read the ALE, try another encoding\n" + path.string() + ": " +
                             GetParam().where)
        << GetParam().what;
}

// The Hebrew fixture decodes well as cp1255 in the test above, so its failure as utf-8 comes from
// the encoding chosen and not from the file. An unknown encoding name is reported without a line
// number, since it applies to no particular line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodelogFails,
    ::testing::Values(DecodeFailure{"undefined byte", "ale_undefined_cp1255.ale", "cp1255",
                                    "line 6 holds bytes that are not defined in cp1255"},
                      DecodeFailure{"cp1255 bytes as utf-8", "ale_hebrew_cp1255.ale", "utf-8",
                                    "line 8 holds bytes that are not defined in utf-8"},
                      DecodeFailure{"no such encoding", "ale_basic_cr.ale", "no-such-one",
                                    "\"no-such-one\" is no text encoding"}));

// The folder exists and only the file is missing. This message gives the system's reason and
// leaves out the advice about encodings, which could not help here.
TEST(Decodelog, MissingFileNamesTheFileAndTheReason) {
    ScratchDir dir;
    const auto file = dir.path() / "gone.ale";
    std::string text;
    const LoadResult r = decodelog(file, "cp1255", text);
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Could not open " + file.string() + ": No such file or directory");
}

// --- readale on text --------------------------------------------------------

const std::string heading = "Heading\nFIELD_DELIM\tTABS\nFPS\t25\n\nColumn\n";

// Whether a line after "Data" is a row depends on its number of fields. With three columns a
// single tab makes two empty fields, too few, so the line is dropped; two tabs make three, so it
// is a row of empty cells. With one column an empty line already has its one field and is kept.
class ReadAle : public ::testing::TestWithParam<TableCase> {};

// The text is handed over directly and "t.ale" is only a name for messages. A failed load stops
// the test here, so its message is shown instead of a list of differing cells.
TEST_P(ReadAle, ColumnsAndRows) {
    const auto& c = GetParam();
    Ale ale;
    const LoadResult r = readale(ale, c.text, "t.ale");
    ASSERT_TRUE(r.goesOn) << c.what << ": " << r.message;
    expectTable(ale, c);
}

// The last case is split into several literals on purpose: a hex escape takes in every hex digit
// that follows, so "\x0C" joined to "Column" would be read as one longer escape. Its separators,
// among them form feed, U+2028 and U+0085, each end a line just as a line feed does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAle,
    ::testing::Values(TableCase{"trailing empty names dropped, trailing tab in a row still counts",
                                heading + "A\tB\t\t\n\nData\na\tb\t\nc\td\n",
                                {"A", "B"},
                                {{"a", "b"}, {"c", "d"}}},
                      TableCase{"extra fields ignored",
                                heading + "A\tB\n\nData\na\tb\tc\td\n",
                                {"A", "B"},
                                {{"a", "b"}}},
                      TableCase{"short row after Data is padded, later rows read",
                                heading + "A\tB\tC\n\nData\na\tb\tc\nd\ne\tf\tg\n",
                                {"A", "B", "C"},
                                {{"a", "b", "c"}, {"d", "", ""}, {"e", "f", "g"}}},
                      TableCase{"blank and tabs-only short lines after Data are no rows",
                                heading + "A\tB\tC\n\nData\na\tb\tc\n\n\t\ne\tf\tg\n",
                                {"A", "B", "C"},
                                {{"a", "b", "c"}, {"e", "f", "g"}}},
                      TableCase{"a row of empty cells the writer wrote is kept",
                                heading + "A\tB\tC\n\nData\n\t\t\na\tb\tc\n",
                                {"A", "B", "C"},
                                {{"", "", ""}, {"a", "b", "c"}}},
                      TableCase{"one column: the lines before Data are no rows",
                                heading + "Name\n\nData\nclip1\n\nclip3\n",
                                {"Name"},
                                {{"clip1"}, {""}, {"clip3"}}},
                      TableCase{"a cell reading Data after the marker is a row",
                                heading + "Name\n\nData\nData\nclip\n",
                                {"Name"},
                                {{"Data"}, {"clip"}}},
                      TableCase{"without Data, short lines are skipped",
                                heading + "A\tB\n\na\tb\nshort\nc\td\n",
                                {"A", "B"},
                                {{"a", "b"}, {"c", "d"}}},
                      TableCase{"empty name between others stays",
                                heading + "A\t\tC\nData\nx\ty\tz\n",
                                {"A", "", "C"},
                                {{"x", "y", "z"}}},
                      TableCase{"columns without rows", heading + "A\tB\n\nData\n", {"A", "B"}, {}},
                      TableCase{"boundaries other than line feeds",
                                "Heading\x0C"
                                "Column\xE2\x80\xA8"
                                "A\tB\xC2\x85"
                                "Data\x0B"
                                "a\tb\x1E",
                                {"A", "B"},
                                {{"a", "b"}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// headerLines is how many lines the header holds after the failed load.
struct FailCase {
    const char* what;
    std::string text;
    std::size_t headerLines;
};

class ReadAleEnds : public ::testing::TestWithParam<FailCase> {};

// A load that finds no columns still leaves the header lines it passed, but no keys and no
// columns. Only the start of the message is compared, because the reason that follows the path is
// not the same for all cases.
TEST_P(ReadAleEnds, NoColumnsEndsTheLoadNamingTheFile) {
    Ale ale;
    const LoadResult r = readale(ale, GetParam().text, "/logs/day1.ale");
    EXPECT_FALSE(r.goesOn) << GetParam().what;
    EXPECT_TRUE(r.message.starts_with("Could not load:\n/logs/day1.ale\n")) << r.message;
    EXPECT_TRUE(ale.keys.empty());
    EXPECT_TRUE(ale.body.empty());
    EXPECT_EQ(ale.header.size(), GetParam().headerLines) << GetParam().what;
}

// Without a "Column" line the whole text counts as header, four lines in the first case. With one,
// the count stops at that line. A line feed at the very end opens no further line, so "Heading"
// and "Column" give 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAleEnds,
    ::testing::Values(FailCase{"no Column line", "Heading\nA\tB\nData\na\tb\n", 4},
                      FailCase{"Column with a blank is no marker", "Heading\nColumn \nA\tB\n", 3},
                      FailCase{"empty names line", "Heading\nColumn\n\nData\na\tb\n", 2},
                      FailCase{"names line of tabs only", "Column\n\t\t\nData\n", 1},
                      FailCase{"Column is the last line", "Heading\nColumn\n", 2},
                      FailCase{"empty text", "", 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Empty lines between "Column" and the names, as some tools write them.
class ReadAleAfterColumn : public ::testing::TestWithParam<TableCase> {};

// The empty lines passed over must not end up in the header either, which is why it is compared
// here as well as the table.
TEST_P(ReadAleAfterColumn, EmptyLinesBeforeTheNamesArePassedOver) {
    const auto& c = GetParam();
    Ale ale;
    const LoadResult r = readale(ale, c.text, "t.ale");
    ASSERT_TRUE(r.goesOn) << c.what << ": " << r.message;
    EXPECT_EQ(ale.header, (Texts{"Heading", "Column"})) << c.what;
    expectTable(ale, c);
}

// The descriptions become the test names, so they must still differ once blanks are replaced by
// "_", as gtest refuses duplicates. In the last case "Data" is used up as the name, so there is no
// marker, and "clip" is a row because its one field fills the one column.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAleAfterColumn,
    ::testing::Values(
        TableCase{"LF", "Heading\nColumn\n\n\nA\tB\n\n\nData\na\tb\n", {"A", "B"}, {{"a", "b"}}},
        TableCase{"CR", "Heading\rColumn\r\rA\tB\r\rData\ra\tb\r", {"A", "B"}, {{"a", "b"}}},
        TableCase{"one column", "Heading\nColumn\n\nName\n\nData\nclip\n", {"Name"}, {{"clip"}}},
        // As it always was: a log that names its one column "Data".
        TableCase{"Data right after Column names a column",
                  "Heading\nColumn\nData\nclip\n",
                  {"Data"},
                  {{"clip"}}}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(ReadAleAfterColumn, DataOrNothingAfterTheEmptyLinesNamesNoColumns) {
    // Three ways to find no names after the empty lines: "Data" is now the marker, the text ends,
    // or the line holds only empty names, which are all dropped. The first differs from "Data"
    // directly after "Column", which names a column.
    for (const std::string text : {"Heading\nColumn\n\n\nData\na\tb\n", "Heading\nColumn\n\n\n",
                                   "Heading\nColumn\n\n\t\t\nData\na\tb\n"}) {
        Ale ale;
        const LoadResult r = readale(ale, text, "/logs/day1.ale");
        EXPECT_FALSE(r.goesOn) << text;
        EXPECT_EQ(r.message,
                  "Could not load:\n/logs/day1.ale\nThe line after \"Column\" names no columns.")
            << text;
        EXPECT_TRUE(ale.keys.empty()) << text;
    }
}

// --- heading check ----------------------------------------------------------

struct SyncCase {
    const char* what;
    Texts header;
    // An unset value means that no line selected an entry. A value can be set while a warning is
    // given too.
    std::optional<std::string> fps, video, film;
    std::string warning;
};

class SyncHeader : public ::testing::TestWithParam<SyncCase> {};

// Selecting and warning cover different stretches of the header. Warnings stop at the first empty
// line, so an "FPS 99" after it goes unmentioned, while entries are still selected from lines
// beyond it.
TEST_P(SyncHeader, SelectsAndWarns) {
    const auto& c = GetParam();
    const HeadingCheck check = syncheader(c.header);
    EXPECT_EQ(check.fps, c.fps) << c.what;
    EXPECT_EQ(check.videoFormat, c.video) << c.what;
    EXPECT_EQ(check.filmFormat, c.film) << c.what;
    EXPECT_EQ(check.warning, c.warning) << c.what;
}

// Keeps the case tables below readable; it converts to an unset optional of any type.
const std::nullopt_t none = std::nullopt;

// Each tab becomes one blank before a line is compared with the listed entries, so two tabs give
// two blanks and match nothing. 23.98 and "35mm,4perf" select the listed form and warn all the
// same. When both are due, the FPS sentence comes before the video one, and the film sentence
// alone has no line feed at its end. Of two matching lines the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncHeader,
    ::testing::Values(
        SyncCase{"no heading, nothing", {}, none, none, none, ""},
        SyncCase{"unlisted rate",
                 {"Heading", "FPS\t26"},
                 none,
                 none,
                 none,
                 "Warning!\nFPS not properly defined.\n"},
        SyncCase{"23.98 selects 23.976 and still warns",
                 {"Heading", "FPS\t23.98"},
                 "FPS 23.976",
                 none,
                 none,
                 "Warning!\nFPS not properly defined.\n"},
        SyncCase{"film format with blanks inside its value",
                 {"FILM_FORMAT\t35mm, 4 perf"},
                 none,
                 none,
                 "FILM_FORMAT 35mm, 4 perf",
                 ""},
        SyncCase{"film sentence ends without a line feed",
                 {"FILM_FORMAT\t16mm"},
                 none,
                 none,
                 none,
                 "Warning!\nFILM_FORMAT not properly defined."},
        SyncCase{"two unmatched keywords in one line",
                 {"VIDEO_FORMAT\tFPS"},
                 none,
                 none,
                 none,
                 "Warning!\nFPS not properly defined.\nVIDEO_FORMAT not properly defined.\n"},
        SyncCase{"AUDIO lines are no format lines",
                 {"AUDIO_FORMAT\tVIDEO_FORMAT"},
                 none,
                 none,
                 none,
                 ""},
        SyncCase{"the check stops at the first empty line",
                 {"FPS\t24", "", "FPS\t99"},
                 "FPS 24",
                 none,
                 none,
                 ""},
        SyncCase{"a line of blanks is not empty",
                 {" ", "FPS\t99"},
                 none,
                 none,
                 none,
                 "Warning!\nFPS not properly defined.\n"},
        SyncCase{
            "keywords count with their case", {"fps\t99", "Video_Format\tx"}, none, none, none, ""},
        SyncCase{"two tabs are two blanks",
                 {"FPS\t\t25"},
                 none,
                 none,
                 none,
                 "Warning!\nFPS not properly defined.\n"},
        SyncCase{"every entry on one line",
                 {"Heading",
                  "FIELD_DELIM\tTABS\tVIDEO_FORMAT\t1080\tAUDIO_FORMAT\t48Khz\tFPS\t23.98", "",
                  "Column"},
                 "FPS 23.976",
                 "VIDEO_FORMAT 1080",
                 none,
                 "Warning!\nFPS not properly defined.\n"},
        SyncCase{"a film notation of another tool",
                 {"Heading", "VIDEO_FORMAT\tPAL", "FPS\t23.976", "FILM_FORMAT\t35mm,4perf", "",
                  "Column"},
                 "FPS 23.976",
                 "VIDEO_FORMAT PAL",
                 "FILM_FORMAT 35mm, 4 perf",
                 "Warning!\nFILM_FORMAT not properly defined."},
        SyncCase{"entries after empty lines are selected",
                 {"Heading", "", "FPS\t25", "", "VIDEO_FORMAT\tPAL", "", "Column"},
                 "FPS 25",
                 "VIDEO_FORMAT PAL",
                 none,
                 ""},
        SyncCase{"a later matching line selects again",
                 {"FPS\t24", "VIDEO_FORMAT\tPAL", "FPS\t50"},
                 "FPS 50",
                 "VIDEO_FORMAT PAL",
                 none,
                 ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Entries are compared in the form with a blank, not in the form with a tab found in a file, and
// the value alone is not enough.
TEST(HeadingEntries, OnlyListedTextsCount) {
    EXPECT_TRUE(isFpsEntry("FPS 23.976"));
    EXPECT_FALSE(isFpsEntry("FPS\t25"));
    EXPECT_FALSE(isFpsEntry("25"));
    // Video and film entries share one check, while frame rates have their own, so an FPS entry is
    // refused here.
    EXPECT_TRUE(isFormatEntry("VIDEO_FORMAT CUSTOM"));
    EXPECT_TRUE(isFormatEntry("FILM_FORMAT 35mm, 2 perf"));
    EXPECT_FALSE(isFormatEntry("FPS 25"));
    EXPECT_FALSE(isFormatEntry("video_format 1080"));
}

struct OutputHeadingCase {
    const char* what;
    Texts header;
    // One format field serves for video and film alike, so a heading with both can give only one
    // of them.
    std::optional<std::string> format, fps;
};

class OutputHeadingOf : public ::testing::TestWithParam<OutputHeadingCase> {};

// There is no warning to compare: unlike syncheader, outputHeadingOf is only asked which entries
// to write.
TEST_P(OutputHeadingOf, GivesTheEntriesTheLogNames) {
    const auto& c = GetParam();
    const OutputHeading found = outputHeadingOf(c.header);
    EXPECT_EQ(found.format, c.format) << c.what;
    EXPECT_EQ(found.fps, c.fps) << c.what;
}

// The last matching line wins, whichever of the two format keywords it has. A line that matches
// nothing does not clear an earlier choice: after "FPS 24", an "FPS 26" leaves 24 in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputHeadingOf,
    ::testing::Values(
        OutputHeadingCase{"a whole heading",
                          {"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080",
                           "AUDIO_FORMAT\t48khz", "FPS\t23.976", "", "Column"},
                          "VIDEO_FORMAT 1080",
                          "FPS 23.976"},
        OutputHeadingCase{"a film line after a video line wins",
                          {"VIDEO_FORMAT\tNTSC", "FILM_FORMAT\t35mm, 4 perf"},
                          "FILM_FORMAT 35mm, 4 perf",
                          none},
        OutputHeadingCase{"a video line after a film line wins",
                          {"FILM_FORMAT\t35mm, 3 perf", "VIDEO_FORMAT\t720"},
                          "VIDEO_FORMAT 720",
                          none},
        OutputHeadingCase{"an unmatched line changes nothing",
                          {"FPS\t24", "FPS\t26", "VIDEO_FORMAT\tPAL", "FILM_FORMAT\t16mm"},
                          "VIDEO_FORMAT PAL",
                          "FPS 24"},
        OutputHeadingCase{"a later frame-rate line wins", {"FPS\t24", "FPS\t50"}, none, "FPS 50"},
        OutputHeadingCase{"lines after the first empty one count too",
                          {"Heading", "", "FPS\t24", "Column"},
                          none,
                          "FPS 24"},
        OutputHeadingCase{"no heading (CSV, XLSX, text)", {}, none, none}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// --- writing ----------------------------------------------------------------

struct CellCase {
    const char* what;
    std::string cell;
    std::string written;
};

class PrepareCell : public ::testing::TestWithParam<CellCase> {};

// The limit counts characters of the cell as it was given, before line breaks are joined and make
// it shorter.
TEST_P(PrepareCell, CutThenLineFeeds) {
    EXPECT_EQ(prepareAleCell(GetParam().cell), GetParam().written) << GetParam().what;
}

// Repeats a whole text, so a character of several bytes can be repeated without being split. A
// count of zero gives an empty string.
std::string times(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The results for line breaks are those of turning CR into LF and then each pair of LFs, from the
// left, into one: three become two and four become two. In the case with a final CR LF, 256
// characters are cut to 255, which leaves the CR alone to become the LF. 255 Hebrew letters are
// 510 bytes and 255 emoji 1020, so a limit in bytes would fail both.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareCell,
    ::testing::Values(CellCase{"CR LF becomes one LF", "a\r\nb", "a\nb"},
                      CellCase{"three CRs become two LFs", "a\r\r\rb", "a\n\nb"},
                      CellCase{"four LFs become two", "a\n\n\n\nb", "a\n\nb"},
                      CellCase{"tabs stay", "a\tb", "a\tb"},
                      CellCase{"300 characters give 255", times("x", 300), times("x", 255)},
                      CellCase{"255 stays whole", times("x", 255), times("x", 255)},
                      CellCase{"cut after the CR of a final CR LF", times("x", 254) + "\r\n",
                               times("x", 254) + "\n"},
                      CellCase{"characters, not bytes", times("\xD7\x90", 300),
                               times("\xD7\x90", 255)},
                      CellCase{"an emoji is one character", times("\xF0\x9F\x98\x80", 256),
                               times("\xF0\x9F\x98\x80", 255)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The rows bring together a line break inside a cell, an empty cell between filled ones and text
// outside ASCII.
Ale sample() {
    Ale ale;
    ale.initcontent({"Name", "Start", "Notes"});
    ale.setcontent({"A001", "10:00:00:00", "line1\r\nline2"});
    ale.setcontent({"A002", "", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"});
    return ale;
}

// Lines end in CR, except the AUDIO_FORMAT line, which ends in CR LF. The break inside the Notes
// cell goes out as a lone LF, which keeps it apart from the CR that ends a row.
TEST(AleText, ExactBytes) {
    EXPECT_EQ(aleText(sample(), "VIDEO_FORMAT 1080", "FPS 25"),
              "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
              "FPS\t25\r\rColumn\rName\tStart\tNotes\r\rData\r"
              "A001\t10:00:00:00\tline1\nline2\r"
              "A002\t\t\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\r");
}

// The film entry has three blanks, so its line has three tabs. Reading turns tabs into blanks
// again, which restores the listed entry.
TEST(AleText, EveryBlankOfTheEntriesIsATabAndNoRowsEndWithData) {
    Ale ale;
    ale.initcontent({"A"});
    EXPECT_EQ(aleText(ale, "FILM_FORMAT 35mm, 4 perf", "FPS 23.976"),
              "Heading\rFIELD_DELIM\tTABS\rFILM_FORMAT\t35mm,\t4\tperf\rAUDIO_FORMAT\t48khz\r\n"
              "FPS\t23.976\r\rColumn\rA\r\rData\r");
}

TEST(AleText, NamesWithTabsOrLineBreaksKeepTheNamesLineWhole) {
    Ale ale;
    ale.initcontent({"Name", "Start\nTC", "In\tOut\r", "End"});
    ale.setcontent({"a", "b", "c", "d"});
    const std::string text = aleText(ale, "VIDEO_FORMAT 1080", "FPS 25");
    // A tab or a line break in a name becomes one blank, so "In Out " keeps a blank at its end
    // before the separating tab. Written as it stands, the tab would add a fifth name and the
    // break would cut the line in two.
    EXPECT_NE(text.find("Column\rName\tStart TC\tIn Out \tEnd\r\rData\ra\tb\tc\td\r"),
              std::string::npos);
    Ale back;
    ASSERT_TRUE(readale(back, text).goesOn);
    EXPECT_EQ(back.keys.size(), 4u);
    // The last cell must still be under the last name, which a count of names alone would not
    // show.
    EXPECT_EQ(back.body[3], std::vector<std::string>{"d"});
}

// Columns whose cells need no preparing go out as they stand; the others
// cell by cell. Either way every cell must be written as prepareAleCell
// writes it, including in a column whose only line break is in the text of
// a cell replaced since, and in one whose one long cell is only long in bytes.
TEST(AleText, EveryColumnAsItsCellsArePrepared) {
    Ale ale;
    ale.initcontent({"Plain", "Break", "Replaced", "Long", "Hebrew", "Empty"});
    // 200 letters of two bytes each: 400 bytes is past 255, but 200 characters is not, so this
    // cell must be written whole.
    const std::string hebrew200 = [] {
        std::string t;
        for (int i = 0; i < 200; ++i)
            t += "\xD7\x90";
        return t;
    }();
    ale.setcontent({"A001", "one\rtwo", "was\nbroken", std::string(300, 'x'), hebrew200, ""});
    ale.setcontent({"A002", "plain", "b", "short", "\xD7\x91", ""});
    ale.setCell(2, 0, "mended"); // the line break stays behind in the column's text
    std::string expected;
    for (std::size_t r = 0; r < ale.rowCount(); ++r) {
        for (std::size_t c = 0; c < ale.columnCount(); ++c)
            expected += (c ? "\t" : "") + prepareAleCell(ale.cell(c, r));
        // The CR also follows the last row, so the expected text reaches to the very end of the
        // output.
        expected += '\r';
    }
    const std::string text = aleText(ale, "VIDEO_FORMAT 1080", "FPS 25");
    // Guards the subtraction below: both sizes are unsigned, so a text shorter than expected would
    // wrap round to a huge start and make substr throw.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    // The text above is built with prepareAleCell itself and would follow a mistake in it. This
    // row is spelled out by hand, and its tab before the CR shows that an empty last column keeps
    // its place.
    EXPECT_NE(text.find("Data\rA001\tone\ntwo\tmended\t" + std::string(255, 'x') + "\t" +
                        hebrew200 + "\t\r"),
              std::string::npos);
}

// Both characters that cp1255 lacks become one question mark each. The count is of characters, so
// the emoji adds 1 although it is four bytes in UTF-8, and the Hebrew letter, which cp1255 has,
// adds nothing.
TEST(WriteAle, Cp1255WithQuestionMarks) {
    ScratchDir dir;
    Ale ale;
    ale.initcontent({"Name", "Note"});
    ale.setcontent({"\xD7\x90", "caf\xC3\xA9 \xF0\x9F\x98\x80"});
    const auto file = dir.path() / "out.ale";
    const WriteResult r = writeAle(file, ale, "VIDEO_FORMAT 1080", "FPS 25", "cp1255");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.replaced, 2u);
    const std::string bytes = readBytes(file);
    EXPECT_TRUE(bytes.ends_with("Data\r\xE0\tcaf? ?\r")) << bytes;
}

// A failed write must not empty or replace what is already there, so the file is given known
// contents first and read again afterwards.
TEST(WriteAle, UnusableEncodingKeepsTheOldFile) {
    ScratchDir dir;
    const auto file = dir.write("out.ale", "old");
    const WriteResult r = writeAle(file, sample(), "VIDEO_FORMAT 1080", "FPS 25", "nonsense");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readBytes(file), "old");
}

TEST(WriteAle, ReadsBackTheSameNamesAndRows) {
    ScratchDir dir;
    Ale ale;
    // The empty name stands before "End" because empty names at the end are dropped on reading and
    // would not come back.
    ale.initcontent({"Name", "\xD7\xA9\xD7\x9D", "", "End"});
    ale.setcontent({"A001", "\xD7\x90", "", "10:00:05:00"});
    // Written as three tabs, this row has as many fields as there are columns, so reading keeps
    // it.
    ale.setcontent({"", "", "", ""});
    ale.setcontent({"A003", "x", "y", ""});
    // The cells contain only characters that all three encodings can hold, no line breaks and
    // nothing near 255 characters, so equality is a fair demand. The path is the same each round,
    // so the later rounds also write over an existing file.
    for (const char* encoding : {"cp1255", "utf-8", "UTF-16"}) {
        const auto file = dir.path() / "round.ale";
        ASSERT_TRUE(writeAle(file, ale, "VIDEO_FORMAT PAL", "FPS 24", encoding).ok);
        std::string text;
        ASSERT_TRUE(decodelog(file, encoding, text).goesOn) << encoding;
        Ale back;
        ASSERT_TRUE(readale(back, text, file).goesOn) << encoding;
        EXPECT_EQ(back.keys, ale.keys) << encoding;
        EXPECT_EQ(back.body, ale.body) << encoding;
        // The entries passed to writeAle must come back in their listed form and without a
        // warning, which shows that the written heading is one the reader accepts.
        const HeadingCheck check = syncheader(back.header);
        EXPECT_EQ(check.videoFormat, "VIDEO_FORMAT PAL");
        EXPECT_EQ(check.fps, "FPS 24");
        EXPECT_EQ(check.warning, "");
    }
}

} // namespace
} // namespace rowmend
