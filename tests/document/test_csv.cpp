/*
 * Checks how CSV text becomes a document of named columns and how a document becomes CSV text
 * again. The stages are tested apart: bytes to text with decodeCsvBytes, text to a dialect with
 * detectDialect, text and dialect to rows with parseCsv, document to bytes with csvText. They are
 * also tested together, through readcsv on real files and through writeCsv followed by a read.
 * Cases sit mostly in parameter tables, where a struct carries input and expected result and one
 * TEST_P body compares them. An Ale keeps its names in keys and its cells in body column by
 * column, while parseCsv gives rows, so expectations come in both orientations.
 */
#include "casename.h"
#include "document/alefile.h"
#include "document/csvfile.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace rowmend {
namespace {

using testsupport::caseName;
using testsupport::fixture;
using testsupport::readBytes;
using testsupport::ScratchDir;
using Names = std::vector<std::string>;

// Reads a CSV file; the diagnostic lines the reader writes for the console are
// kept in *diagnostics when asked for.
LoadResult readCsvFile(Ale& a, const std::filesystem::path& path, const std::string& encoding,
                       std::string* diagnostics = nullptr) {
    // A stream local to the call takes what the reader would print to the console, so test output
    // stays quiet and a later call never sees lines from an earlier one.
    std::ostringstream out;
    LoadResult r = readcsv(a, path, encoding, out);
    // The text is copied out whether the load went on or ended, so a test can check the
    // diagnostics of a failed read. Callers that pass nothing drop them.
    if (diagnostics)
        *diagnostics = out.str();
    return r;
}

// Builds the expected dialects with the two ways of writing a quote inside a quoted field kept
// exclusive: escapechar follows from doubled and is never set on its own. dialect(',') means
// doubled quotes and no escape character, while dialect(',', '"', false, false) turns doubling off
// and makes the backslash the escape.
CsvDialect dialect(char delimiter, char quote = '"', bool skip = false, bool doubled = true) {
    CsvDialect d;
    d.delimiter = delimiter;
    d.quotechar = quote;
    d.skipinitialspace = skip;
    d.doublequote = doubled;
    d.escapechar = doubled ? 0 : '\\';
    return d;
}

// No delimiter: every record is one field.
CsvDialect oneColumn() {
    // A NUL stands for the missing delimiter, while the quote character stays the double quote.
    // Quoting therefore still works in one-column text: a quoted value may run over a line break
    // and remain one field, as the "no delimiter: one field a record" parse case shows.
    return dialect('\0');
}

// ---- dialect detection ------------------------------------------------------

struct DetectCase {
    // Describes the case and, passed through caseName, also becomes part of the test's name, so
    // two cases of one suite need different descriptions.
    const char* what;
    std::string sample;
    // No value means that detection has to give up, which is a different answer from oneColumn(),
    // where a dialect is found but has no delimiter.
    std::optional<CsvDialect> expected;
    bool whole = true; // the sample is all of the text
};

class DetectDialect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectDialect, FindsDelimiterAndQuote) {
    // The second argument tells the detector whether the text ends where the sample does. With
    // true, a last record without a line break is complete and counts; with false it may have been
    // cut in the middle and has to be left out of the judgement.
    const auto found = detectDialect(GetParam().sample, GetParam().whole);
    // This has to be an ASSERT: once both sides agree on having a value, a found dialect also
    // means an expected one, so the dereferences of expected below are valid. With EXPECT the test
    // would run on and read an empty optional.
    ASSERT_EQ(found.has_value(), GetParam().expected.has_value());
    if (found) {
        // The members are compared one at a time so that a failure names the property that was
        // detected wrongly.
        EXPECT_EQ(found->delimiter, GetParam().expected->delimiter);
        EXPECT_EQ(found->quotechar, GetParam().expected->quotechar);
        EXPECT_EQ(found->doublequote, GetParam().expected->doublequote);
        EXPECT_EQ(found->escapechar, GetParam().expected->escapechar);
        EXPECT_EQ(found->skipinitialspace, GetParam().expected->skipinitialspace);
    }
}

// Several samples set two readings against each other. In "semicolon beats decimal commas" the
// lines hold 0, 2, 0 and 2 commas but 2 semicolons each, so the steady count wins. Blanks after
// delimiters are skipped when each delimiter has one: "Name, Tape" over "A001, T1" gives
// skipinitialspace, but "Name,Note" over "A001, leading blank" has a blank after one of two and
// keeps it. A names line without a bare delimiter makes the text one column even when the values
// below hold commas, as with "Title" above "Hello, world".
INSTANTIATE_TEST_SUITE_P(
    Samples, DetectDialect,
    ::testing::Values(
        DetectCase{"comma", "Name,Tape,Start\nA001,T1,01:00:00:00\nA002,T2,01:00:05:00\n",
                   dialect(',')},
        DetectCase{"semicolon beats decimal commas",
                   "Name;Scene;Rate\nA001;12,5;23,976\nA002;13;25\nA003;14,5;29,97\n",
                   dialect(';')},
        DetectCase{"tab", "Name\tTape\tNote\nA001\tT1\tx, y\nA002\tT2\tz\n", dialect('\t')},
        DetectCase{"pipe", "Name|Tape\nA001|T1\nA002|T2\n", dialect('|')},
        DetectCase{"quoted delimiters and line breaks",
                   "Name,Note\nA001,\"wide, slow\"\nA002,\"one\ntwo, three\"\nA003,\"x,y,z\"\n",
                   dialect(',')},
        DetectCase{"quoted semicolons in a semicolon file",
                   "Name;Note\nA001;\"a;b;c\"\nA002;\"d\"\n", dialect(';')},
        DetectCase{"doubled quotes", "Name,Note\nA001,\"5\"\" monitor, left\"\nA002,x\n",
                   dialect(',')},
        DetectCase{"backslash-escaped quotes",
                   "Name,Note\nA001,\"say \\\"hi\\\", then go\"\nA002,\"x\"\n",
                   dialect(',', '"', false, false)},
        DetectCase{"single-quote quoting", "Name,Note\nA001,'x, y'\nA002,'z, w, v'\n",
                   dialect(',', '\'')},
        DetectCase{"apostrophes are no quotes", "Name,Note\nA001,Director's cut\nA002,'s nachts\n",
                   dialect(',')},
        DetectCase{"one field in apostrophes does not make them quotes",
                   "Name,Note\nA,'s morning\nB,Director's cut\nC,'quoted'\n", dialect(',')},
        DetectCase{"apostrophe quoting that runs a note across lines",
                   "Name,Note\nA,'s morning\nB,it's late\n", dialect(',')},
        DetectCase{"an apostrophe left open at the end of the text",
                   "Name,Note\nA001,x\nA002,'s nachts", dialect(',')},
        DetectCase{"apostrophes quoting delimiters alike in every row", "'a,b',c\n'd,e',f\n",
                   dialect(',', '\'')},
        // Without the last record, comma and semicolon split alike and the
        // comma comes first; the last record tells them apart.
        DetectCase{"last record without a line break counts in a whole text",
                   "Name;Note,x\nA001;b,c\nA002;d", dialect(';')},
        DetectCase{"last record without a line break is not judged in a cut sample",
                   "Name;Note,x\nA001;b,c\nA002;d", dialect(','), false},
        DetectCase{"blanks after delimiters",
                   "Name, Tape, Note\nA001, T1, \"a, b\"\nA002, T2, \"c\"\n",
                   dialect(',', '"', true)},
        DetectCase{"a blank after every delimiter is skipped", "Name, Tape\nA001, T1\n",
                   dialect(',', '"', true)},
        DetectCase{"some blanks after delimiters are kept", "Name,Note\nA001, leading blank\n",
                   dialect(',')},
        DetectCase{"one column", "Name\nA001\nA002\n", oneColumn()},
        DetectCase{"one column with quoted commas", "Name\n\"Smith, John\"\nA002\n", oneColumn()},
        DetectCase{"one column with bare commas in its values", "Name\nA001\nB, take 2\nC003\n",
                   oneColumn()},
        DetectCase{"one column whose values all hold a comma", "Title\nHello, world\nFoo, bar",
                   oneColumn()},
        DetectCase{"a quoted comma in the names is no delimiter", "\"Name, first\"\nA;B\n",
                   oneColumn()},
        DetectCase{"names only", "Name;Tape;Start", dialect(';')},
        DetectCase{"short rows among full ones", "A,B,C\n1,2,3\n4,5\n6,7,8\n", dialect(',')},
        DetectCase{"empty", "", std::nullopt}, DetectCase{"blank lines", "\n\n\n", std::nullopt},
        DetectCase{"delimiters without a pattern", "one, two\nthree\nfour\n", std::nullopt}),
    [](const auto& info) { return caseName(info.param.what); });

// ---- parsing with a known dialect ----------------------------------------------

struct ParseCase {
    const char* what;
    std::string text;
    CsvDialect dialect;
    // No value means that parseCsv refuses the text as a whole. Rows read before the trouble are
    // not handed back, as the NUL case expects although its first line is well formed.
    std::optional<TableRows> rows;
};

class ParseCsv : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCsv, GivesRows) {
    // Both sides are optionals, so this one comparison covers refusal as well as the number of
    // rows, the number of fields in a row and their text.
    EXPECT_EQ(parseCsv(GetParam().text, GetParam().dialect), GetParam().rows);
}

// The parser reports what stands in the text and does not tidy it: a blank line is a row with no
// fields, a quoted empty field is a row with one, and rows are not padded to equal width. A quote
// that is never closed swallows the remainder with its line breaks, so a,"b and the line c,d
// become the single field "b\nc,d\n". The NUL case passes the length 8 because a string built from
// the bare literal would stop at the NUL and lose the very character under test.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCsv,
    ::testing::Values(
        ParseCase{"plain", "a,b\nc,d\n", dialect(','), TableRows{{"a", "b"}, {"c", "d"}}},
        ParseCase{"no final line end", "a,b\nc,d", dialect(','), TableRows{{"a", "b"}, {"c", "d"}}},
        ParseCase{"quoted delimiter, quote and line break",
                  "\"a,1\",\"say \"\"x\"\"\",\"l1\nl2\"\n", dialect(','),
                  TableRows{{"a,1", "say \"x\"", "l1\nl2"}}},
        ParseCase{"blank line gives a row without fields", "a\n\nb\n", dialect(','),
                  TableRows{{"a"}, {}, {"b"}}},
        ParseCase{"trailing delimiter gives an empty field", "a,b,\n", dialect(','),
                  TableRows{{"a", "b", ""}}},
        ParseCase{"quoted empty field", "\"\"\n", dialect(','), TableRows{{""}}},
        ParseCase{"blanks kept without skipping", "a, b\n", dialect(','), TableRows{{"a", " b"}}},
        ParseCase{"blanks skipped before a quote", "a, \"b,c\"\n", dialect(',', '"', true),
                  TableRows{{"a", "b,c"}}},
        ParseCase{"quote inside an unquoted field is text", "5\" tape,x\n", dialect(','),
                  TableRows{{"5\" tape", "x"}}},
        ParseCase{"text after a closing quote is kept", "\"ab\"cd,e\n", dialect(','),
                  TableRows{{"abcd", "e"}}},
        ParseCase{"unclosed quote keeps the rest", "a,\"b\nc,d\n", dialect(','),
                  TableRows{{"a", "b\nc,d\n"}}},
        ParseCase{"escape character", "\"a\\\"b\",c\n", dialect(',', '"', false, false),
                  TableRows{{"a\"b", "c"}}},
        ParseCase{"multi-byte text", "é,ש\n", dialect(','), TableRows{{"é", "ש"}}},
        ParseCase{"no delimiter: one field a record", "a,b;c\n\"d\ne\"\n\n", oneColumn(),
                  TableRows{{"a,b;c"}, {"d\ne"}, {}}},
        ParseCase{"NUL fails", std::string("a,b\nc\0d\n", 8), dialect(','), std::nullopt}),
    [](const auto& info) { return caseName(info.param.what); });

// ---- reading files into a document ----------------------------------------------

struct ReadCase {
    const char* file;
    // The encoding the caller offers, not necessarily the one the file is in. The UTF-16 and UTF-8
    // mark cases pass cp1255 and still expect proper text, so what the bytes show has to win over
    // this setting, whereas csv_cp1255.csv and csv_latin1.csv are read by it.
    const char* encoding;
    Names keys;
    // One inner list per column, in the order of keys, to match Ale::body directly. The structs
    // further down that have a rows member list the same kind of data per row, so expectations
    // cannot be copied between them as they are.
    std::vector<Names> columns;
};

class ReadCsvFile : public ::testing::TestWithParam<ReadCase> {};

// Covers a load with nothing to report: it goes on, leaves the message empty and does not touch
// the header. The message is streamed into the first check so that a load that ended unexpectedly
// shows its reason.
TEST_P(ReadCsvFile, FillsTheDocument) {
    const ReadCase& c = GetParam();
    Ale a;
    const LoadResult r = readCsvFile(a, fixture(c.file), c.encoding);
    EXPECT_TRUE(r.goesOn) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(a.keys, c.keys);
    EXPECT_EQ(a.body, c.columns);
    EXPECT_TRUE(a.header.empty());
}

// Shared by the three UTF-16 fixtures, which differ in byte order and in having a mark, so that
// all of them are held to one and the same table.
const Names utf16Keys{"Name", "Tape", "Comment"};
// Three columns of two cells each. The last one has accented letters, which come out wrong if the
// byte order or the encoding is mistaken, and a cell with a line break, which has to survive
// decoding as well as parsing.
const std::vector<Names> utf16Columns{
    {"A001", "A002"}, {"T1", "T2"}, {"Crème brûlée", "two\nlines"}};

// Unlike parseCsv, the file reader evens rows out to build columns of equal length. In
// csv_extra_field.csv one row has a third field, so a third column without a name appears and the
// other row gets an empty cell there. In csv_blank_and_short.csv the short second row gets an
// empty Start cell, which keeps the third row's timecode beside A003.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadCsvFile,
    ::testing::Values(
        ReadCase{"csv_semicolon.csv",
                 "utf-8",
                 {"Name", "Scene", "Note"},
                 {{"A001", "A002"}, {"12", "12,5"}, {"wide; slow push", "close; \"hero\" take"}}},
        ReadCase{"csv_utf16le_bom.csv", "cp1255", utf16Keys, utf16Columns},
        ReadCase{"csv_utf16be_bom.csv", "cp1255", utf16Keys, utf16Columns},
        ReadCase{"csv_utf16le_nobom.csv", "cp1255", utf16Keys, utf16Columns},
        // The mark is not part of the first name.
        ReadCase{"csv_utf8_bom.csv", "cp1255", {"Name", "Tape"}, {{"A001"}, {"T1"}}},
        ReadCase{"csv_cp1255.csv", "cp1255", {"Name", "Scene"}, {{"שלום", "עולם"}, {"1", "2"}}},
        ReadCase{"csv_latin1.csv",
                 "ISO-8859-1",
                 {"Name", "Note"},
                 {{"A001", "A002"}, {"café", "naïve"}}},
        // A blank line is passed over and a short row padded: no row is lost.
        ReadCase{
            "csv_blank_and_short.csv",
            "utf-8",
            {"Name", "Tape", "Start"},
            {{"A001", "A002", "A003"}, {"T1", "T2", "T3"}, {"01:00:00:00", "", "01:00:10:00"}}},
        ReadCase{"csv_trailing_delimiter.csv",
                 "utf-8",
                 {"Name", "Tape"},
                 {{"A001", "A002"}, {"T1", "T2"}}},
        // A field beyond the names gets a column of its own rather than being lost.
        ReadCase{"csv_extra_field.csv",
                 "utf-8",
                 {"Name", "Tape", ""},
                 {{"A001", "A002"}, {"T1", "T2"}, {"", "loose note"}}},
        ReadCase{"csv_tab_cr.csv", "utf-8", {"Name", "Tape"}, {{"A001", "A002"}, {"T1", "T2"}}},
        ReadCase{"csv_pipe_single_quote.csv",
                 "utf-8",
                 {"Name", "Comment"},
                 {{"A001", "A002"}, {"left|right", "plain"}}},
        ReadCase{"csv_one_column.csv", "utf-8", {"Name"}, {{"A001", "A002, alt"}}}),
    [](const auto& info) { return caseName(info.param.file); });

// Texts whose reading turns on the dialect: apostrophes in notes, and one
// column whose values hold commas.
class ReadCsvText : public ::testing::TestWithParam<testsupport::TableCase> {};

// Runs the complete path from bytes on disk, so a wrong guess of the quote character shows up here
// as wrong cells rather than as a wrong dialect. The scratch folder is declared first and outlives
// the read.
TEST_P(ReadCsvText, FillsTheDocument) {
    ScratchDir dir;
    Ale a;
    const LoadResult r = readCsvFile(a, dir.write("log.csv", GetParam().text), "utf-8");
    EXPECT_TRUE(r.goesOn) << r.message;
    testsupport::expectTable(a, GetParam());
}

// Apostrophes in plain notes have to come through untouched, while a cell that needs them as
// quotes loses them: 'x, y' under two names reads as x, y. In "apostrophes after semicolons" the
// note l'été; x holds a real delimiter, so its row has three fields against two names. The
// remainder lands in an unnamed third column, with its leading blank kept because the other
// semicolons are not followed by blanks.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadCsvText,
    ::testing::Values(
        testsupport::TableCase{"one field in apostrophes",
                               "Name,Note\nA,'s morning\nB,Director's cut\nC,'quoted'\n",
                               {"Name", "Note"},
                               {{"A", "'s morning"}, {"B", "Director's cut"}, {"C", "'quoted'"}}},
        testsupport::TableCase{"notes full of apostrophes",
                               "Name,Scene,Note\n"
                               "A001,12,'Cause it's late we stop\n"
                               "A002,12A,Rock 'n' roll take\n"
                               "A003,13,Jim's 'best' one\n"
                               "A004,14,'tis the season'\n"
                               "A005,15,\"Wide, it's 'slow'\"\n",
                               {"Name", "Scene", "Note"},
                               {{"A001", "12", "'Cause it's late we stop"},
                                {"A002", "12A", "Rock 'n' roll take"},
                                {"A003", "13", "Jim's 'best' one"},
                                {"A004", "14", "'tis the season'"},
                                {"A005", "15", "Wide, it's 'slow'"}}},
        testsupport::TableCase{
            "apostrophes after semicolons",
            "Name;Note\nA001;'s nachts\nA002;l'été; x\nA003;d'accord\n",
            {"Name", "Note", ""},
            {{"A001", "'s nachts", ""}, {"A002", "l'été", " x"}, {"A003", "d'accord", ""}}},
        testsupport::TableCase{"apostrophe quoting without a final line break",
                               "Name,Note\nA001,'x, y'",
                               {"Name", "Note"},
                               {{"A001", "x, y"}}},
        testsupport::TableCase{"one column with bare commas",
                               "Name\nA001\nB, take 2\nC003\n",
                               {"Name"},
                               {{"A001"}, {"B, take 2"}, {"C003"}}},
        testsupport::TableCase{"one column, every value with a comma",
                               "Title\nHello, world\nFoo, bar",
                               {"Title"},
                               {{"Hello, world"}, {"Foo, bar"}}}),
    [](const auto& info) { return caseName(info.param.what); });

// Which quote character a file is read with when both split every record into
// the same fields: exports quoted with apostrophes show it by cells that open
// and close cleanly with doubled apostrophes inside; apostrophes in the text of
// a double-quote file must keep reading as they stand.
INSTANTIATE_TEST_SUITE_P(
    QuoteChoice, ReadCsvText,
    ::testing::Values(
        testsupport::TableCase{"spreadsheet export with the apostrophe as text delimiter",
                               "Name,Height,Note\n"
                               "'Dana O''Brien','5''10\"','Director''s cut'\n"
                               "Alex Kim,170,plain\n"
                               "'Pat O''Neil',180,'It''s late'\n",
                               {"Name", "Height", "Note"},
                               {{"Dana O'Brien", "5'10\"", "Director's cut"},
                                {"Alex Kim", "170", "plain"},
                                {"Pat O'Neil", "180", "It's late"}}},
        testsupport::TableCase{"minimal quoting with an apostrophe and CR LF",
                               "Clip,Actor,Note\r\n"
                               "A001,'Dana O''Brien','Director''s cut'\r\n"
                               "A002,Lee,'5''10\"'\r\n"
                               "A003,Ray,wide\r\n",
                               {"Clip", "Actor", "Note"},
                               {{"A001", "Dana O'Brien", "Director's cut"},
                                {"A002", "Lee", "5'10\""},
                                {"A003", "Ray", "wide"}}},
        testsupport::TableCase{
            "titles with apostrophes at their edges",
            "Name,Title\nA001,'Round Midnight\nA002,St. James'\nA003,Blue\n",
            {"Name", "Title"},
            {{"A001", "'Round Midnight"}, {"A002", "St. James'"}, {"A003", "Blue"}}},
        testsupport::TableCase{"doubled apostrophes inside a double-quoted field",
                               "Name,Song\nA001,\"'It''s Love'\"\nA002,Blue\n",
                               {"Name", "Song"},
                               {{"A001", "'It''s Love'"}, {"A002", "Blue"}}},
        testsupport::TableCase{"apostrophe quoting that would run a note across lines",
                               "Name,Note\nA001,'Tis O''Neil\nA002,Jim'\nA003,x\n",
                               {"Name", "Note"},
                               {{"A001", "'Tis O''Neil"}, {"A002", "Jim'"}, {"A003", "x"}}},
        testsupport::TableCase{"apostrophe-quoted cell holding a comma",
                               "Name,Note\nA001,'wide, slow'\nA002,'it''s'\nA003,plain\n",
                               {"Name", "Note"},
                               {{"A001", "wide, slow"}, {"A002", "it's"}, {"A003", "plain"}}}),
    [](const auto& info) { return caseName(info.param.what); });

// ---- a recorder's report: a block about the day above the take list --------------

struct ReportCase {
    // Used three times over: as the test's name, as the text PrintTo shows, and as the description
    // handed on to expectTable.
    const char* what;
    const char* fixtureName; // else `text` is the file
    std::string text;
    Names report; // the lines kept apart; none: the file reads as it always has
    // When no block is recognised these are the fields of the file's first line, filled up with
    // empty names if rows below are wider. "Project,Night Train" above rows of three fields gives
    // Project, Night Train and one empty name.
    Names keys;
    // One inner list per row, without the names line. When no block is recognised, the line that
    // looks like the real names is expected here as an ordinary first row.
    std::vector<Names> rows;
};

// GoogleTest finds this overload through the namespace of ReportCase and uses it to show the
// parameter of a test. Without it a struct that cannot be streamed is printed as raw bytes, so it
// has to stay in the same namespace as the type.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.what;
}

class ReadCsvReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReadCsvReport, KeepsTheBlockApartAndReadsTheTable) {
    const ReportCase& c = GetParam();
    ScratchDir dir;
    // A case gives either a fixture name or the text itself. The null pointer decides, so cases
    // with inline text must pass nullptr as the name and not a blank string.
    const auto path = c.fixtureName ? fixture(c.fixtureName) : dir.write("report.csv", c.text);
    Ale a;
    const LoadResult r = readCsvFile(a, path, "utf-8");
    // The checks below describe a loaded document and would only add noise after a failed load, so
    // the test stops here and shows the reason.
    ASSERT_TRUE(r.goesOn) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(a.report, c.report);
    // Counts lines of the block and not records. The blank separator line is one of them, and a
    // quoted note running over two lines counts as two.
    const std::size_t lines = c.report.size();
    // The note is checked word for word, with its singular and plural. Six lines give "Report
    // block of 6 lines above the table kept apart", one gives "Report block of 1 line above the
    // table kept apart", and a file without a block must leave the note empty. The message stays
    // empty in both situations, so the two must not be mixed up.
    EXPECT_EQ(r.note, lines == 0
                          ? std::string()
                          : "Report block of " + std::to_string(lines) +
                                (lines == 1 ? " line" : " lines") + " above the table kept apart");
    // Builds a table case on the spot to reuse the shared comparison. Its text member is left
    // blank because the document has been read already.
    testsupport::expectTable(a, {c.what, {}, c.keys, c.rows});
    EXPECT_TRUE(a.header.empty());
}

const Names takeNames{"File Name", "Scene", "Take", "Start TC", "End TC", "Duration", "Notes"};

// Block lines are kept raw, with their quotes and delimiters, and are not split into fields. A
// block is told by lines narrower than the table that follows, and the line taken for names has to
// look like names: no numbers, no timecodes, no repeated and no empty name. The cases after the
// first five each break one such condition and expect an empty report with the first line as
// names. One row below the names is too little to count as a table; in "Project,Night Train" above
// "File,Scene,Take" and a single take, nothing is split off.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReadCsvReport,
    ::testing::Values(
        ReportCase{
            "a block, a blank line, then the take list",
            "csv_report_blank_line.csv",
            "",
            {"Project,Night Train", "Roll,014", "Date,2023-05-12", "Sample Rate,48000",
             "Timecode Rate,25", ""},
            takeNames,
            {{"T014_001.wav", "12", "1", "10:00:00:00", "10:00:10:00", "00:00:10:00",
              "good, clean"},
             {"T014_002.wav", "12", "2", "10:00:12:00", "10:00:20:00", "00:00:08:00", ""},
             {"T014_003.wav", "12A", "1", "10:01:00:00", "10:01:30:00", "00:00:30:00", "plane"}}},
        // Every field quoted, semicolons, one field on the first line, a quoted
        // delimiter in the block, lines of two fields right above the names.
        ReportCase{
            "all quoted, no blank line",
            "csv_report_quoted.csv",
            "",
            {"\"SOUND REPORT\"", "\"Production\";\"Night Train\"", "\"Sound Roll\";\"R014\"",
             "\"Date\";\"12.05.2023\"", "\"Recorder\";\"Cart 2; 24-bit\""},
            {"File", "Scene", "Take", "Start", "End", "Notes"},
            {{"R014_T01.WAV", "12", "1", "10:00:00:00", "10:00:10:00", "boom in shot; keep"},
             {"R014_T02.WAV", "12", "2", "10:00:12:00", "10:00:20:00", ""},
             {"R014_T03.WAV", "12A", "1", "10:01:00:00", "10:01:30:00", "plane \"overhead\""}}},
        ReportCase{"a block longer than the table is wide",
                   nullptr,
                   "Project,Night Train\nDay,14\nRoll,014\nDate,2023-05-12\nRecordist,Kim\n"
                   "Boom,Lee\nSample Rate,48000\nBit Depth,24\nTimecode Rate,25\nFrame Rate,25\n"
                   "Tone,-20 dBFS\n\nFile,Scene,Take\nT1.wav,1,1\nT2.wav,1,2\nT3.wav,2,1\n",
                   {"Project,Night Train", "Day,14", "Roll,014", "Date,2023-05-12", "Recordist,Kim",
                    "Boom,Lee", "Sample Rate,48000", "Bit Depth,24", "Timecode Rate,25",
                    "Frame Rate,25", "Tone,-20 dBFS", ""},
                   {"File", "Scene", "Take"},
                   {{"T1.wav", "1", "1"}, {"T2.wav", "1", "2"}, {"T3.wav", "2", "1"}}},
        ReportCase{"tab-separated, one line of one field",
                   nullptr,
                   "Sound report day 3\nFile\tScene\tTake\tStart\n"
                   "T1.wav\t4\t1\t10:00:00:00\nT2.wav\t4\t2\t10:05:00:00\n"
                   "T3.wav\t5\t1\t10:09:00:00\n",
                   {"Sound report day 3"},
                   {"File", "Scene", "Take", "Start"},
                   {{"T1.wav", "4", "1", "10:00:00:00"},
                    {"T2.wav", "4", "2", "10:05:00:00"},
                    {"T3.wav", "5", "1", "10:09:00:00"}}},
        // A quoted field running over two lines stays in its line of the block.
        ReportCase{"a block with a note over two lines",
                   nullptr,
                   "Project,Night Train\nNotes,\"wind, then\nrain\"\nFile,Scene,Take\n"
                   "T1.wav,1,1\nT2.wav,1,2\nT3.wav,2,1\n",
                   {"Project,Night Train", "Notes,\"wind, then", "rain\""},
                   {"File", "Scene", "Take"},
                   {{"T1.wav", "1", "1"}, {"T2.wav", "1", "2"}, {"T3.wav", "2", "1"}}},
        // No table below: the file reads as it always has.
        ReportCase{"one take below the names is no table",
                   nullptr,
                   "Project,Night Train\nFile,Scene,Take\nT1.wav,1,1\n",
                   {},
                   {"Project", "Night Train", ""},
                   {
                       {"File", "Scene", "Take"},
                       {"T1.wav", "1", "1"},
                   }},
        ReportCase{"rows of numbers are no names",
                   nullptr,
                   "Name,Tape\n1,2,3\n4,5,6\n7,8,9\n",
                   {},
                   {"Name", "Tape", ""},
                   {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}},
        ReportCase{"timecodes are no names",
                   nullptr,
                   "Roll,14\n10:00:00:00,10:00:10:00,00:00:10:00\n"
                   "10:00:12:00,10:00:20:00,00:00:08:00\n10:01:00:00,10:01:30:00,00:00:30:00\n",
                   {},
                   {"Roll", "14", ""},
                   {{"10:00:00:00", "10:00:10:00", "00:00:10:00"},
                    {"10:00:12:00", "10:00:20:00", "00:00:08:00"},
                    {"10:01:00:00", "10:01:30:00", "00:00:30:00"}}},
        ReportCase{"a name twice is no line of names",
                   nullptr,
                   "Day,14\nTake,Scene,Take\na,1,1\nb,1,2\nc,2,1\n",
                   {},
                   {"Day", "14", ""},
                   {{"Take", "Scene", "Take"}, {"a", "1", "1"}, {"b", "1", "2"}, {"c", "2", "1"}}},
        ReportCase{"an empty name is no line of names",
                   nullptr,
                   "Day,14\nFile,,Take\na,1,1\nb,1,2\nc,2,1\n",
                   {},
                   {"Day", "14", ""},
                   {{"File", "", "Take"}, {"a", "1", "1"}, {"b", "1", "2"}, {"c", "2", "1"}}},
        // A last column without a name: the names line is as wide as the rows.
        ReportCase{
            "names with an unnamed last column",
            nullptr,
            "Name,Tape,\nA001,T1,note one\nA002,T2,note two\nA003,T3,note three\n",
            {},
            {"Name", "Tape", ""},
            {{"A001", "T1", "note one"}, {"A002", "T2", "note two"}, {"A003", "T3", "note three"}}},
        // One column of values with a comma in each, as the names line says.
        ReportCase{"one column of values with commas",
                   nullptr,
                   "Title\nHello, world\nFoo, bar\nBaz, qux\nMore, text\n",
                   {},
                   {"Title"},
                   {{"Hello, world"}, {"Foo, bar"}, {"Baz, qux"}, {"More, text"}}},
        // A block padded with delimiters is as wide as the table: no block.
        ReportCase{"block lines padded to the table's width",
                   nullptr,
                   "Project,Night Train,,\nFile,Scene,Take,Notes\nT1.wav,1,1,\nT2.wav,1,2,ok\n",
                   {},
                   {"Project", "Night Train", "", ""},
                   {{"File", "Scene", "Take", "Notes"},
                    {"T1.wav", "1", "1", ""},
                    {"T2.wav", "1", "2", "ok"}}},
        // A trailing delimiter on the rows makes them no wider than the names.
        ReportCase{"rows with a trailing delimiter",
                   nullptr,
                   "Name,Tape\nA001,T1,\nA002,T2,\nA003,T3,\n",
                   {},
                   {"Name", "Tape"},
                   {{"A001", "T1"}, {"A002", "T2"}, {"A003", "T3"}}}),
    [](const auto& info) { return caseName(info.param.what); });

// Describes a load that has to end, together with what may be left behind: the message, the
// diagnostics line and the names the document holds at that point.
struct EndCase {
    const char* file;
    const char* encoding;
    const char*
        reason; // after "Could not load:" and the path; nullptr: the message is exactly this
    const char* message; // used when reason is nullptr
    bool noRowsLine;     // "No rowlist??? on:" written to the diagnostics
    Names keys;          // what the document keeps
};

class ReadCsvEnds : public ::testing::TestWithParam<EndCase> {};

// The captured diagnostics are compared as a whole, so a case without the rowlist line also proves
// that nothing else was printed.
TEST_P(ReadCsvEnds, EndsTheLoadWithAMessage) {
    const EndCase& c = GetParam();
    const auto path = fixture(c.file);
    Ale a;
    std::string out;
    const LoadResult r = readCsvFile(a, path, c.encoding, &out);
    EXPECT_FALSE(r.goesOn);
    if (c.reason)
        EXPECT_EQ(r.message, "Could not load:\n" + path.string() + c.reason);
    else
        EXPECT_EQ(r.message, c.message);
    // The line carries the path and ends in a line break. It is separate from the message in the
    // result: the first goes to the stream, the second to the caller.
    EXPECT_EQ(out, c.noRowsLine ? "No rowlist??? on: " + path.string() + "\n" : "");
    EXPECT_EQ(a.keys, c.keys);
    // Holds for the names-only file too: its keys are filled although the load ends, but no row
    // may appear.
    EXPECT_EQ(a.rowCount(), 0u);
}

// csv_names_only.csv is the exception among these cases: its names were read, so they stay in the
// document and the rowlist line is not printed. The other files end before any names are stored
// and do print it. csv_latin1.csv loads well further up with ISO-8859-1 and ends here with utf-8,
// so the encoding passed in makes the whole difference.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadCsvEnds,
    ::testing::Values(
        EndCase{"csv_empty.csv", "utf-8", "", nullptr, true, {}},
        EndCase{"csv_names_only.csv",
                "utf-8",
                "\nThe file holds only the row of column names (3 names) and no rows below it.",
                nullptr,
                false,
                {"Name", "Tape", "Start"}},
        EndCase{"csv_no_names.csv",
                "utf-8",
                "\nThe first row holds no column names.",
                nullptr,
                true,
                {}},
        EndCase{"csv_blank_lines.csv",
                "utf-8",
                "\nThe file holds only blank lines.",
                nullptr,
                true,
                {}},
        EndCase{"csv_no_dialect.csv",
                "utf-8",
                "\nThe separator and quoting of the file could not be told.",
                nullptr,
                true,
                {}},
        EndCase{"csv_nul.csv",
                "utf-8",
                "\nThe file holds a NUL character; it may be UTF-16/32 text or no text at all.",
                nullptr,
                true,
                {}},
        EndCase{"csv_utf32le_bom.csv",
                "utf-8",
                "\nThe file is UTF-32 text, which is not read; save it as UTF-8 or UTF-16.",
                nullptr,
                true,
                {}},
        EndCase{"csv_undecodable.csv",
                "cp1255",
                "\nThe file is not UTF-8, and line 2 holds bytes that are not defined in cp1255; "
                "open it again with the encoding it was written in.",
                nullptr,
                true,
                {}},
        // Not UTF-8 and the input encoding is UTF-8 too: nothing decodes it.
        EndCase{"csv_latin1.csv",
                "utf-8",
                "\nThe file is not UTF-8, and line 2 holds bytes that are not defined in utf-8; "
                "open it again with the encoding it was written in.",
                nullptr,
                true,
                {}}),
    [](const auto& info) {
        // GoogleTest wants unique names within a suite. With the encoding added, one file may be
        // listed under two encodings without a clash. The std::string is needed because two
        // character pointers cannot be joined with +.
        return caseName(std::string(info.param.file) + "_" + info.param.encoding);
    });

TEST(ReadCsv, MissingFileNamesTheFileAndTheReason) {
    ScratchDir dir;
    // The folder exists but the file is never created, so opening it is what fails.
    const auto path = dir.path() / "gone.csv";
    Ale a;
    const LoadResult r = readCsvFile(a, path, "utf-8");
    EXPECT_FALSE(r.goesOn);
    // Looks for the two parts a user needs, the path and the system's reason, and leaves the
    // wording around them free.
    EXPECT_NE(r.message.find(path.string()), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("No such file"), std::string::npos) << r.message;
}

// Files that end the load say why: one that does not decode names the encoding
// that failed and the line; one long line holds only names, and the message
// does not grow with it.
TEST(ReadCsv, FilesThatEndTheLoadSayWhy) {
    const struct {
        // A std::string because the UTF-16 case holds NUL bytes and has to be built with its
        // length, 7. That literal is also written in two pieces: directly after \xFE the letter a
        // would be read as a further hex digit of the escape.
        std::string bytes;
        const char* encoding;
        const char* reason;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "a\0\n\0c",
                     7),
         "cp1255", "The file is marked as UTF-16, but line 2 holds bytes that are no UTF-16 text."},
        {"Name\nA,b\nC,caf\xE9\n", "no-such-code",
         "The file is not UTF-8, and \"no-such-code\" is no text encoding to read it with."},
        {"Name\r\nA,b\rC,\xFF\n", "cp1255",
         "The file is not UTF-8, and line 3 holds bytes that are not defined in cp1255; open it "
         "again with the encoding it was written in."},
        {std::string(300000, 'x'), "utf-8",
         "The file holds only the row of column names (1 name) and no rows below it."}};
    // A new folder and a new document for each case, so nothing read or written for one can
    // influence the next.
    for (const auto& c : cases) {
        ScratchDir dir;
        const auto path = dir.write("log.csv", c.bytes);
        Ale a;
        const LoadResult r = readCsvFile(a, path, c.encoding);
        EXPECT_FALSE(r.goesOn);
        // Compares the complete message, so any part of the file's content slipping into it would
        // fail the test.
        EXPECT_EQ(r.message, "Could not load:\n" + path.string() + "\n" + c.reason);
    }
}

TEST(ReadCsv, BinaryGarbageEndsTheLoad) {
    ScratchDir dir;
    // The length 14 is given because the literal has NUL bytes inside and would otherwise end at
    // the first of them. Each byte is below 0x80, so the data is valid UTF-8 and cannot be turned
    // away as undecodable; the NUL has to be what ends the load. Delimiter characters are mixed in
    // to show that they do not make it a table.
    const auto path = dir.write("binary.csv", std::string("PK\x03\x04\0\0\x14\0,;|\t\0\x01", 14));
    Ale a;
    const LoadResult r = readCsvFile(a, path, "cp1255");
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Could not load:\n" + path.string() +
                             "\nThe file holds a NUL character; it may be UTF-16/32 text or no "
                             "text at all.");
}

TEST(ReadCsv, DialectComesFromTheFirstCodePointsOnly) {
    // Past the sample the file turns odd: its rows are still read with the
    // dialect of the start, so a later comma does not split a semicolon row.
    std::string text = "Name;Note\n";
    // The text is plain ASCII, so its size in bytes equals its number of code points. Filling it
    // to three times the sample size puts the odd row added below well outside the part the
    // dialect is taken from.
    while (text.size() < 3 * csvSampleCodePoints)
        text += "A001;plain\n";
    // Two commas against one semicolon: split at commas this row would fall into three fields,
    // split at the semicolon it stays at two.
    text += "A002;x, y, z\n";
    ScratchDir dir;
    Ale a;
    ASSERT_TRUE(readCsvFile(a, dir.write("long.csv", text), "utf-8").goesOn);
    // Stops the test if the names were not split in two, because the next line indexes the second
    // column.
    ASSERT_EQ(a.keys, (Names{"Name", "Note"}));
    EXPECT_EQ(a.body[1].back(), "x, y, z");
}

// A stray byte in a UTF-8 file is read as U+FFFD rather than sending the whole
// file to the input encoding; a file in a legacy encoding, where nearly no
// byte pair forms a UTF-8 sequence, still goes there.
struct DecodeCase {
    const char* what;
    // Raw bytes as they would stand in the file, including a byte-order mark if there is one.
    std::string bytes;
    const char* inputEncoding;
    // The expected result is UTF-8 whatever the input was, with line ends as LF and without the
    // byte-order mark.
    std::string text;
    // Counts replaced bytes, not places: two stray bytes side by side count as two. It is 0 when
    // the text was valid or was read with the input encoding.
    std::size_t replaced;
    // Counted from 1 over the lines of the text, so 0 is free to mean that nothing was replaced.
    std::size_t firstReplacedLine;
};

class DecodeCsv : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCsv, ReadsUtf8WithStrayBytesOrTheInputEncoding) {
    const DecodeCase& c = GetParam();
    std::string text;
    const CsvDecoding d = decodeCsvBytes(c.bytes, c.inputEncoding, text);
    // The counts and the text are meaningful for a successful decoding, so the test does not go on
    // without one.
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(d.replaced, c.replaced);
    EXPECT_EQ(d.firstReplacedLine, c.firstReplacedLine);
}

// The three bytes of U+FFFD in UTF-8, joined into the expected texts. As a separate string it also
// keeps a letter that follows from being read as part of a hex escape.
const std::string fffd = "\xEF\xBF\xBD";

// In these cases UTF-8 is kept when valid multi-byte sequences outnumber stray bytes. Two accented
// letters against one \xFF stay UTF-8, as do three sequences against the two bytes of a broken
// one. A tie goes to the input encoding: "\xC3\xA9 \xE9" has one of each, so under ISO-8859-1 its
// three non-ASCII bytes become three characters. A byte-order mark settles the matter without
// counting: the text after it has no sequence and one stray byte, yet is read as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeCsv,
    ::testing::Values(
        DecodeCase{"one stray byte among accented letters",
                   "Name,Note\nA1,Caf\xC3\xA9 cr\xC3\xA8me\nA2,x\xFFy\n", "cp1255",
                   "Name,Note\nA1,Caf\xC3\xA9 cr\xC3\xA8me\nA2,x" + fffd + "y\n", 1, 3},
        DecodeCase{"each stray byte is one replacement",
                   "a\xC3\xA9\xC3\xA9\xE2\x82\xAC\r\nb\xE2\x82\n", "cp1255",
                   "a\xC3\xA9\xC3\xA9\xE2\x82\xAC\nb" + fffd + fffd + "\n", 2, 2},
        DecodeCase{"lines counted across CR LF, CR and LF", "\xC3\xA9\xC3\xA9\r\nb\rc\n\xFF",
                   "cp1255", "\xC3\xA9\xC3\xA9\nb\nc\n" + fffd, 1, 4},
        DecodeCase{"a byte-order mark says UTF-8 whatever follows",
                   "\xEF\xBB\xBF"
                   "a\xFF",
                   "cp1255", "a" + fffd, 1, 1},
        DecodeCase{"no multi-byte sequence: the input encoding", "Name\ncaf\xE9\n", "ISO-8859-1",
                   "Name\ncaf\xC3\xA9\n", 0, 0},
        DecodeCase{"as many stray bytes as sequences: the input encoding", "\xC3\xA9 \xE9",
                   "ISO-8859-1", "\xC3\x83\xC2\xA9 \xC3\xA9", 0, 0},
        DecodeCase{"valid UTF-8 as it stands", "\xD7\xA9,x\n", "cp1255", "\xD7\xA9,x\n", 0, 0}),
    [](const auto& info) { return caseName(info.param.what); });

// A load can go on and still carry a message, so callers must not take a non-empty message for a
// failure. Four valid sequences stand against the two stray bytes, which keeps the text UTF-8
// although cp1255 was offered.
TEST(ReadCsv, StrayBytesAreReadAsReplacementsAndTheLoadSaysSo) {
    ScratchDir dir;
    const auto path = dir.write("log.csv", "Name,Note\nA001,Caf\xC3\xA9 na\xC3\xAFve \xC3\xA0 "
                                           "cr\xC3\xA8me\nA002,x\xFFy\xFE\n");
    Ale a;
    const LoadResult r = readCsvFile(a, path, "cp1255");
    EXPECT_TRUE(r.goesOn);
    // The message names the encoding used, the path, the number of replaced bytes and the first
    // line concerned. Both stray bytes are on the last line, the third when the names line is
    // counted.
    EXPECT_EQ(r.message, "Read as UTF-8:\n" + path.string() +
                             "\n2 bytes are not UTF-8 and were read as the replacement character "
                             "U+FFFD; the first is on line 3.");
    ASSERT_EQ(a.keys, (Names{"Name", "Note"}));
    // The accented cell proves that the valid sequences were not harmed by the replacements made
    // in the row below.
    EXPECT_EQ(a.body[1],
              (Names{"Caf\xC3\xA9 na\xC3\xAFve \xC3\xA0 cr\xC3\xA8me", "x" + fffd + "y" + fffd}));
}

// Has each kind of line end once. CR LF must become a single LF, since two would put a blank line
// between a and b. Later stages can then rely on one kind of line end.
TEST(DecodeCsvBytes, LineEndsArriveAsLf) {
    std::string text;
    ASSERT_TRUE(decodeCsvBytes("a\r\nb\rc\nd", "utf-8", text));
    EXPECT_EQ(text, "a\nb\nc\nd");
}

// ---- writing ----------------------------------------------------------------

Ale doc(Names keys, std::vector<Names> columns) {
    // Builds a document from columns, not rows. The lengths are not compared, which the writer
    // tests use on purpose to get columns of unequal length.
    Ale a;
    a.keys = std::move(keys);
    for (const Names& column : columns)
        a.body.emplace_back(column);
    return a;
}

struct WriteCase {
    const char* what;
    Ale ale;
    // The exact output with its CR LF line ends, so a change in quoting or line ends shows up even
    // if the text would still read back alike.
    std::string bytes;
};

class CsvText : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CsvText, WritesTheseBytes) {
    EXPECT_EQ(csvText(GetParam().ale), GetParam().bytes);
}

// A field is quoted when it holds a comma, a double quote, LF or CR; x'y;z and the blanks around B
// stay bare. A record made of one empty field is written as two quotes, because a bare one would
// be a blank line, which reads back as a row without fields. The longest column sets the number of
// records: with one cell under A and two under B, the second record is ",y".
INSTANTIATE_TEST_SUITE_P(
    Documents, CsvText,
    ::testing::Values(
        WriteCase{"bare fields and CR LF after every record",
                  doc({"Name", "Tape"}, {{"A001", " B "}, {"T1", ""}}),
                  "Name,Tape\r\nA001,T1\r\n B ,\r\n"},
        WriteCase{"quoting", doc({"Note"}, {{"a,b", "say \"hi\"", "l1\nl2", "c\rd", "x'y;z"}}),
                  "Note\r\n\"a,b\"\r\n\"say \"\"hi\"\"\"\r\n\"l1\nl2\"\r\n\"c\rd\"\r\nx'y;z\r\n"},
        WriteCase{"a lone empty field is two quotes", doc({"Name"}, {{"", "A"}}),
                  "Name\r\n\"\"\r\nA\r\n"},
        WriteCase{"an empty name", doc({""}, {{"x"}}), "\"\"\r\nx\r\n"},
        WriteCase{"repeated names keep their own cells",
                  doc({"Name", "Name"}, {{"a", "b"}, {"c", "d"}}), "Name,Name\r\na,c\r\nb,d\r\n"},
        WriteCase{"empty cells among others stay bare", doc({"A", "B", "C"}, {{""}, {""}, {""}}),
                  "A,B,C\r\n,,\r\n"},
        WriteCase{"UTF-8 unchanged", doc({"שם"}, {{"é"}}), "שם\r\né\r\n"},
        // Columns of unequal length cannot come from a reader, but are written
        // without reading past the shorter one.
        WriteCase{"a column shorter than the first", doc({"A", "B"}, {{"1", "2"}, {"x"}}),
                  "A,B\r\n1,x\r\n2,\r\n"},
        WriteCase{"a column longer than the first", doc({"A", "B"}, {{"1"}, {"x", "y"}}),
                  "A,B\r\n1,x\r\n,y\r\n"}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(WriteCsv, ReadsBackTheSameDocument) {
    // Chosen to be awkward for a reader that has to find the dialect by itself: a repeated name,
    // an empty column, a line break inside a cell, and semicolon, pipe and tab as cell text that
    // could pass for delimiters.
    const Ale original =
        doc({"Name", "Note", "Name", "Empty"}, {{"A001", "A002", ""},
                                                {"wide, slow", "say \"hi\"", "two\nlines"},
                                                {"x;y", "|", "tab\there"},
                                                {"", "", ""}});
    ScratchDir dir;
    const auto path = dir.path() / "out.csv";
    const WriteResult written = writeCsv(path, original);
    ASSERT_TRUE(written.ok) << written.error;
    // Ties the file to csvText, so the cases that check its bytes speak for the written file as
    // well.
    EXPECT_EQ(readBytes(path), csvText(original));
    Ale back;
    // The content is plain ASCII, so offering cp1255 cannot change the text. The delimiter is not
    // passed in and has to be detected as the comma.
    ASSERT_TRUE(readCsvFile(back, path, "cp1255").goesOn);
    EXPECT_EQ(back.keys, original.keys);
    EXPECT_EQ(back.body, original.body);
}

// Whatever the cells hold (CR aside, which reading turns into LF), reading the
// written text with the comma dialect gives back the names and the rows.
TEST(WriteCsv, ParserReadsBackWhatTheWriterWrites) {
    // Pieces that matter to quoting, among them the empty string, single and doubled quotes, other
    // delimiters, a line break and multi-byte letters, next to harmless text. Joined at random
    // they give combinations that a hand-written table would hardly list.
    const std::vector<std::string> pieces = {"",  "a",  " ", ",", "\"", "\"\"",        "\n", ";",
                                             "|", "\t", "'", "é", "ש",  "01:00:00:00", "x y"};
    // The seed is fixed, so a failing round comes up again on the next run with the same library.
    std::mt19937 rng(7);
    // Gives a number from 0 to n - 1. The argument must be at least 1, since n - 1 is unsigned and
    // would wrap round for 0.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    for (int round = 0; round < 300; ++round) {
        // One to four columns, because a document without columns has no names line. Rows may be
        // none to four, so the names alone are covered too.
        const std::size_t columns = 1 + pick(4);
        const std::size_t rows = pick(5);
        Ale a;
        for (std::size_t c = 0; c < columns; ++c) {
            // Joins none to three pieces, which makes empty cells common. The names are drawn the
            // same way and may be empty, repeated or hold delimiters.
            auto cell = [&] {
                std::string text;
                for (std::size_t k = pick(4); k > 0; --k)
                    text += pieces[pick(pieces.size())];
                return text;
            };
            a.keys.push_back(cell());
            a.body.emplace_back();
            for (std::size_t r = 0; r < rows; ++r)
                a.body.back().push_back(cell());
        }
        std::string text;
        // Goes through the decoder as a file would, which turns the writer's CR LF into LF. A line
        // break inside a cell is already LF and stays as it is.
        ASSERT_TRUE(decodeCsvBytes(csvText(a), "utf-8", text));
        TableRows expected{a.keys};
        // Turns the columns into rows, since parseCsv gives rows with the names as the first one.
        for (std::size_t r = 0; r < rows; ++r) {
            expected.emplace_back();
            for (const auto& column : a.body)
                expected.back().emplace_back(column[r]);
        }
        // The dialect is given and not detected, because random cells can make another delimiter
        // look just as likely. In a document with one column this also checks the two quotes
        // written for an empty cell: as a blank line the row would come back without fields. The
        // round number tells which document failed.
        ASSERT_EQ(parseCsv(text, dialect(',')), expected) << "round " << round;
    }
}

TEST(WriteCsv, UnwritableFolderLeavesNothingAndSaysWhy) {
    ScratchDir dir;
    // The folder "missing" is never created, so the write fails on opening and does not depend on
    // permissions, which may not bind the user running the tests.
    const auto path = dir.path() / "missing" / "out.csv";
    const WriteResult written = writeCsv(path, doc({"A"}, {{"1"}}));
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(path.string()), std::string::npos) << written.error;
    // Neither the file nor its folder may have been made by the failed attempt, since the file
    // could not exist without the folder.
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace rowmend
