/*
 * Builds small workbooks in a scratch folder, reads them with readxlsx and compares the resulting
 * keys and body, or the message of a load that ends. The helpers text, num and row make fragments
 * of sheet markup, sheetXml wraps them, and writeWorkbook packs them with optional shared strings
 * and styles. Large tables of cases cover whole workbooks, number formats and failures. Other
 * tests read one file twice, with another piece size or with plainCellsDirect off, and require the
 * same outcome. The last ones check the text form of numbers by itself.
 */
#include "casename.h"
#include "document/utf8.h"
#include "document/xlsxfile.h"
#include "scratchdir.h"
#include "tests/fuzz/xlsxmaker.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace rowmend {
namespace {

using testsupport::caseName;
using testsupport::NumFmt;
using testsupport::ScratchDir;
using testsupport::sharedStringsXml;
using testsupport::sheetXml;
using testsupport::stylesXml;
using testsupport::WorkbookPlan;
using testsupport::writeWorkbook;
using testsupport::writeZip;
using Names = std::vector<std::string>;

// An inline-string cell, so a case needs no shared-string part.
std::string text(const std::string& ref, const std::string& value) {
    // The value goes into the markup as it stands. A caller that wants an ampersand has to write
    // the entity, and ill-formed bytes reach the reader unchanged, which some tests rely on.
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
}

// A number cell with a cell style.
std::string num(const std::string& ref, const std::string& value, int style = 0) {
    // A cell without a t attribute is a number. The style is a position in the list of cell styles
    // and not a number format id.
    return "<c r=\"" + ref + "\" s=\"" + std::to_string(style) + "\"><v>" + value + "</v></c>";
}

// Rows count from 1, and the references inside the cells have to name the same row, since nothing
// here compares them. A row 0 can be written as well, which one failure case uses.
std::string row(int r, const std::string& cells) {
    return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
}

// One column "When" whose cells are numbers with the given styles.
std::string styledColumn(const std::vector<std::pair<std::string, int>>& values) {
    std::string rows = row(1, text("A1", "When"));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Row 1 holds the heading, so value 0 goes to row 2.
        const int r = static_cast<int>(i) + 2;
        rows += row(r, num("A" + std::to_string(r), values[i].first, values[i].second));
    }
    return sheetXml(rows);
}

// Cell styles used by the date cases, by index: 0 General, 1 built-in date
// (14), 2 built-in date-time (22), 3 built-in time (20), then custom codes and
// more built-in ones.
const std::string dateStyles = stylesXml(
    {{164, "yyyy\\-mm\\-dd"},
     {165, "\"Day \"0"},
     {166, "[h]:mm:ss"},
     {167, "mmm"},
     {168, "[Red]0.00"},
     {169, "dd/mm/yyyy hh:mm"},
     {170, "[mm]:ss"},
     {171, "[ss]"},
     {172, "h:mm;@"},
     {173, "[$-409]d\\ mmmm\\ yyyy"}},
    {0, 14, 22, 20, 164, 165, 166, 167, 168, 169, 170, 171, 46, 27, 31, 32, 50, 57, 45, 172, 173});
// Each enumerator is a position in the second list given to stylesXml above, so both must stay in
// the same order: ElapsedHours is 6, and entry 6 counted from zero is format 166. UnknownStyle is
// set to 42, beyond the 21 entries, so that it names a style which does not exist.
enum DateStyle {
    General,
    BuiltinDate,
    BuiltinDateTime,
    BuiltinTime,
    IsoDate,
    DayNumber,
    ElapsedHours,
    MonthName,
    RedNumber,
    DayMonthYearTime,
    ElapsedMinutes,
    ElapsedSeconds,
    BuiltinElapsedHours,
    EastAsian27,
    EastAsian31,
    EastAsian32,
    EastAsian50,
    EastAsian57,
    BuiltinMinutesSeconds,
    HoursMinutes,
    LocaleLongDate,
    UnknownStyle = 42
};

// The text of a UTF-8 string as UTF-16LE (a byte-order mark at the start of
// the UTF-8 text becomes that mark).
std::string utf16le(const std::string& utf8) {
    std::string out;
    // Writes one 16-bit unit with its low byte first, which is what makes the result
    // little-endian.
    const auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    // The loop has no increment because nextCodePoint moves i past the bytes it has read. The
    // input is expected to be well-formed, as invalidCodePoint gets no treatment of its own.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        // Characters above 0xFFFF need two units. For U+1F3AC the rest after taking off 0x10000 is
        // 0xF3AC; its upper bits give 0xD83C and its lower ten bits give 0xDFAC.
        if (cp > 0xFFFF) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// The XML with its declaration naming another encoding.
std::string declaring(const std::string& encoding, std::string xml) {
    // The XML must contain exactly this declaration text. Without it find gives npos and replace
    // throws, so the helper suits the output of sheetXml but not markup written by hand without an
    // encoding.
    const std::string utf8 = "encoding=\"UTF-8\"";
    return xml.replace(xml.find(utf8), utf8.size(), "encoding=\"" + encoding + "\"");
}

// A sheet with a name column and one row under it.
std::string nameSheet(const std::string& name, const std::string& value) {
    return sheetXml(row(1, text("A1", name)) + row(2, text("A2", value)));
}

// A workbook of these sheets, named and hidden as given.
WorkbookPlan sheetsOf(std::vector<std::string> sheets, std::vector<std::string> states,
                      std::vector<std::string> names = {}) {
    // The states and names belong to the sheets by position, and either list may be shorter than
    // the sheets. In the case with two sheets and the single state hidden, the second sheet has no
    // state and is expected to be read.
    WorkbookPlan plan(std::move(sheets));
    plan.states = std::move(states);
    plan.names = std::move(names);
    return plan;
}

// A scene number in cells A2:A3 merged into one, beside two takes.
const std::string mergedSheet = [] {
    // A3 is present but empty, as the covered cell of a merged pair. Its row still has a take in
    // B3, so the expected Scene column is 12 followed by an empty text, and the value is not
    // copied down.
    std::string xml = sheetXml(row(1, text("A1", "Scene") + text("B1", "Take")) +
                               row(2, text("A2", "12") + text("B2", "1")) +
                               row(3, "<c r=\"A3\"/>" + text("B3", "2")));
    // Replacing zero characters inserts the merge list just before the closing tag, after the
    // sheet data.
    return xml.replace(xml.find("</worksheet>"), 0,
                       "<mergeCells count=\"1\"><mergeCell ref=\"A2:A3\"/></mergeCells>");
}();

struct ReadCase {
    const char* what;
    WorkbookPlan plan;
    // The column names in sheet order; a column without a heading between or after others has an
    // empty name.
    Names keys;
    // One inner list per column, not per row, to match how the body is laid out.
    std::vector<Names> columns;
};

class ReadXlsx : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadXlsx, FillsTheDocument) {
    ScratchDir dir;
    // The folder is new for this test and the file name can therefore be the same in all cases.
    const auto path = dir.path() / "book.xlsx";
    ASSERT_TRUE(writeWorkbook(path, GetParam().plan));
    Ale a;
    const LoadResult r = readxlsx(a, path);
    EXPECT_TRUE(r.goesOn) << r.message;
    // A workbook that loads must do so silently: a message is a failure even when the load goes
    // on.
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(a.keys, GetParam().keys);
    EXPECT_EQ(a.body, GetParam().columns);
    EXPECT_TRUE(a.header.empty());
}

// The positions case shows how the table is bounded. Its headings are in B2 and D2, so column A
// falls away while C stays with an empty name. Rows 3 to 5 remain, row 4 as empty cells, and the
// trailing rows 6 and 7 hold no value and are dropped. In the shared strings case _x000D_ reads as
// a carriage return, while _x005F_ is an escaped underscore, so the x0041_ after it stays literal.
// The 1904 case reads 43830 as the day that 45292 means in the other system, 1462 days apart.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, ReadXlsx,
    ::testing::Values(
        ReadCase{
            "shared strings",
            {{sheetXml(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>") +
                       row(2, "<c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" t=\"s\"><v>3</v></c>") +
                       row(3, "<c r=\"A3\" t=\"s\"><v>4</v></c><c r=\"B3\" t=\"s\"><v>5</v></c>"))},
             sharedStringsXml({"<t>Name</t>", "<t>Note</t>",
                               "<r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> "
                               "and plain</t></r>",
                               "<t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh>",
                               "<t>line_x000D_\nbreak</t>",
                               "<t>_x005F_x0041_ &amp; &lt;b&gt;</t>"})},
            {"Name", "Note"},
            {{"bold and plain", "line\r\nbreak"}, {"漢字", "_x0041_ & <b>"}}},
        ReadCase{"numbers",
                 {{sheetXml(row(1, text("A1", "N")) + row(2, num("A2", "12")) +
                            row(3, num("A3", "0.1")) + row(4, num("A4", "1.0")) +
                            row(5, num("A5", "-2.5")) + row(6, num("A6", "1E+20")) +
                            row(7, num("A7", "1.0000000000000001E-5")) +
                            row(8, num("A8", "123456789012345680")))}},
                 {"N"},
                 {{"12", "0.1", "1", "-2.5", "1e+20", "1e-05", "1.2345678901234568e+17"}}},
        ReadCase{"dates in the 1904 system",
                 {{styledColumn(
                      {{"0", BuiltinDate}, {"43830", BuiltinDate}, {"43830.5", BuiltinDateTime}})},
                  {},
                  dateStyles,
                  true},
                 {"When"},
                 {{"1904-01-01", "2024-01-01", "2024-01-01 12:00:00"}}},
        ReadCase{
            "truth values, errors, formulas and inline strings",
            {{sheetXml(
                row(1, text("A1", "Bool") + text("B1", "Err") + text("C1", "Formula") +
                           text("D1", "Text")) +
                row(2, "<c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"e\"><f>1/0</f>"
                       "<v>#DIV/0!</v></c><c r=\"C2\"><f>1+1</f><v>2</v></c>" +
                           text("D2", "inline")) +
                row(3, "<c r=\"A3\" t=\"b\"><v>0</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c>"
                       "<c r=\"C3\" t=\"str\"><f>A1&amp;\"x\"</f><v>Boolx</v></c>"
                       "<c r=\"D3\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>") +
                row(4, "<c r=\"A4\" t=\"b\"><v>1</v></c><c r=\"B4\" t=\"s\"><v></v></c><c "
                       "r=\"C4\"><f>NOW()</f></c>" +
                           text("D4", " ")))}},
            {"Bool", "Err", "Formula", "Text"},
            {{"TRUE", "FALSE", "TRUE"},
             {"#DIV/0!", "#N/A", ""},
             {"2", "Boolx", ""},
             {"inline", "ab", " "}}},
        ReadCase{"positions: gaps, a row without a number, empty rows inside and after",
                 {{sheetXml(row(2, text("B2", "Name") + text("D2", "Tape")) +
                            "<row><c r=\"B3\"><v>1</v></c><c r=\"D3\"><v>2</v></c></row>" +
                            row(5, num("C5", "3")) + row(6, "<c r=\"B6\" s=\"0\"/>") +
                            "<row r=\"7\"/>")}},
                 {"Name", "", "Tape"},
                 {{"1", "", ""}, {"", "", "3"}, {"2", "", ""}}},
        ReadCase{"cells without a position follow the one before",
                 {{sheetXml(row(1, "<c t=\"inlineStr\"><is><t>A</t></is></c>"
                                   "<c t=\"inlineStr\"><is><t>B</t></is></c>") +
                            row(2, "<c><v>1</v></c><c r=\"D2\"><v>4</v></c><c><v>5</v></c>"))}},
                 {"A", "B", "", "", ""},
                 {{"1"}, {""}, {""}, {"4"}, {"5"}}},
        ReadCase{"headings that are no text",
                 {{sheetXml(row(1, num("A1", "2024") + "<c r=\"B1\" t=\"b\"><v>1</v></c>") +
                            row(2, num("A2", "1") + num("B2", "2")))}},
                 {"2024", "TRUE"},
                 {{"1"}, {"2"}}},
        ReadCase{"only the first sheet in workbook order",
                 {{sheetXml(row(1, text("A1", "First")) + row(2, text("A2", "x"))),
                   sheetXml(row(1, text("A1", "Second")) + row(2, text("A2", "y")))}},
                 {"First"},
                 {{"x"}}},
        ReadCase{"the first sheet that is not hidden",
                 sheetsOf({nameSheet("Old", "x"), nameSheet("Log", "y")}, {"hidden"},
                          {"Old log", "Log"}),
                 {"Log"},
                 {{"y"}}},
        ReadCase{"very hidden sheets are passed over too, visible ones are read",
                 sheetsOf({nameSheet("A", "a"), nameSheet("B", "b"), nameSheet("C", "c"),
                           nameSheet("D", "d")},
                          {"veryHidden", "hidden", "visible", ""}),
                 {"C"},
                 {{"c"}}},
        ReadCase{"text under merged cells is kept in the first cell",
                 {{mergedSheet}},
                 {"Scene", "Take"},
                 {{"12", ""}, {"1", "2"}}},
        ReadCase{"numbers beyond a double are kept as written",
                 {{sheetXml(row(1, text("A1", "N")) + row(2, num("A2", "1E+400")) +
                            row(3, num("A3", "-2.5e-999", BuiltinDate)))},
                  {},
                  dateStyles},
                 {"N"},
                 {{"1E+400", "-2.5e-999"}}},
        ReadCase{"absolute part names",
                 {{sheetXml(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>") +
                            row(2, num("A2", "45292", BuiltinDate)))},
                  sharedStringsXml({"<t>Day</t>"}),
                  dateStyles,
                  false,
                  true},
                 {"Day"},
                 {{"2024-01-01"}}},
        ReadCase{"markup around the cells: comments, instructions, CDATA, a declaration, a "
                 "stray closing tag",
                 {{"<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet [<!ENTITY e \"x\">]></stray>"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<sheetPr codeName=\"a>b\"/><!-- <sheetData> --><sheetData><?pi <row>?>"
                   "<row r=\"1\" spans='1:2'><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<N&>]]>"
                   "</t></is></c><!-- </row> --><c r=\"B1\" t=\"inlineStr\"><is><t>T</t></is></c>"
                   "</row><ext>ignored<c r=\"A9\"><v>9</v></c></ext><row r=\"2\"/>"
                   "<row r = \"3\" ><c r=\"A3\"><v>3</v></c></row></sheetData>"
                   "<sheetData><row r=\"4\"><c r=\"A4\"><v>4</v></c></row></sheetData>"
                   "</worksheet>"}},
                 {"<N&>", "T"},
                 {{"", "3"}, {"", ""}}},
        ReadCase{"a sheet part in UTF-16 with a byte-order mark",
                 {{utf16le("\xEF\xBB\xBF" +
                           declaring("UTF-16", sheetXml(row(1, text("A1", "Caf\xC3\xA9")) +
                                                        row(2, num("A2", "1")))))}},
                 {"Café"},
                 {{"1"}}},
        ReadCase{"a sheet part that declares Latin-1",
                 {{declaring("ISO-8859-1",
                             sheetXml(row(1, text("A1", "Caf\xE9")) + row(2, num("A2", "1"))))}},
                 {"Café"},
                 {{"1"}}},
        ReadCase{
            "namespace prefixes",
            {{"<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>P</x:t></x:is>"
              "</x:c></x:row><x:row r=\"2\"><x:c r=\"A2\"><x:v>7</x:v></x:c></x:row>"
              "</x:sheetData></x:worksheet>"}},
            {"P"},
            {{"7"}}}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(ReadXlsx, HeadingsWithoutRowsGiveColumnsAndTheLoadGoesOn) {
    ScratchDir dir;
    const auto path = dir.path() / "names.xlsx";
    ASSERT_TRUE(writeWorkbook(path, {{sheetXml(row(1, text("A1", "Name") + text("B1", "Tape")))}}));
    Ale a;
    const LoadResult r = readxlsx(a, path);
    EXPECT_TRUE(r.goesOn) << r.message;
    EXPECT_EQ(a.keys, (Names{"Name", "Tape"}));
    // Both columns exist with no rows in them. The body keeps one list per key, so it is not empty
    // here.
    EXPECT_EQ(a.body, (std::vector<Names>{{}, {}}));
}

// A sheet and a string table are read a piece at a time: pieces end inside
// long rows and between rows, around long runs of blanks, and every cell still
// lands in its place, with small pieces as with the usual ones.
TEST(ReadXlsx, LargePartsReadInPiecesLoseNoCell) {
    constexpr int rowCount = 3000;
    // This is also the number of columns expected in the whole sheet, because the widest row
    // decides it.
    constexpr int wideCells = 7; // one row's cells D to G are longer than a piece
    // The three headings take the indexes 0 to 2, so the note of row r ends up at index r + 1; for
    // row 2 that is 3. The code takes the index from the size of the list after adding the note.
    std::vector<std::string> strings = {"<t>Name</t>", "<t>Note</t>", "<t>Take</t>"};
    Names names{"Name", "Note", "Take"};
    std::vector<Names> columns(wideCells);
    std::string rows = row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                              "<c r=\"C1\" t=\"s\"><v>2</v></c>");
    for (int r = 2; r <= rowCount; ++r) {
        const std::string n = std::to_string(r);
        // The length of the note changes from row to row, in a cycle of 40, so the ends of the
        // pieces fall at ever different places in the markup.
        const std::string note =
            "note " + n + " " + std::string(static_cast<std::size_t>(r % 40), 'x');
        strings.push_back("<t>" + note + "</t>");
        std::string cells = text("A" + n, "A" + n) + "<c r=\"B" + n + "\" t=\"s\"><v>" +
                            std::to_string(strings.size() - 1) + "</v></c>" +
                            num("C" + n, std::to_string(r % 7));
        std::vector<std::string> values{"A" + n, note, std::to_string(r % 7)};
        if (r == 500) {
            const std::string wide(3000, 'w');
            // These cells carry no reference and must follow on from C into D to G. With 3000
            // letters in one cell, a piece of 1000 bytes cannot hold it, so the reader has to put
            // the cell together from several pieces.
            for (int c = 4; c <= wideCells; ++c) {
                cells += "<c t=\"inlineStr\"><is><t>" + wide + std::to_string(c) + "</t></is></c>";
                values.push_back(wide + std::to_string(c));
            }
        }
        // The blanks fill many small pieces that hold no cell at all, inside a row that is still
        // open, and the comment comes after them.
        if (r == 900)
            cells += std::string(20000, ' ') + "<!-- a long pause -->";
        rows += row(r, cells);
        // Rows other than 500 end at column C; the resize gives them empty texts for D to G, as
        // the reader is expected to do.
        values.resize(wideCells);
        for (std::size_t c = 0; c < values.size(); ++c)
            columns[c].push_back(values[c]);
    }
    // Row 1 has no heading above the wide cells, so the last four names are empty.
    names.resize(wideCells);
    ScratchDir dir;
    const auto path = dir.path() / "large.xlsx";
    ASSERT_TRUE(writeWorkbook(path, {{sheetXml(rows)}, sharedStringsXml(strings)}));
    // The second size is read from a default XlsxLimits, so this test follows the default if it
    // changes. The small one is below the length of the wide cells.
    for (const std::size_t piece : {std::size_t{1000}, XlsxLimits{}.pieceBytes}) {
        Ale a;
        const LoadResult r = readxlsx(a, path, XlsxLimits{.pieceBytes = piece});
        ASSERT_TRUE(r.goesOn) << r.message;
        EXPECT_EQ(a.keys, names);
        // The number of columns has to be right before the loop below indexes into the body.
        ASSERT_EQ(a.body.size(), columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c)
            ASSERT_EQ(a.body[c], columns[c]) << "column " << c << ", pieces of " << piece;
    }
}

// The workbook read with plain items taken straight from the markup and read
// with everything going through the parser: the same cells or the same message.
void expectReadBothWaysAlike(const std::filesystem::path& path) {
    Ale direct;
    Ale parsed;
    const LoadResult a = readxlsx(direct, path);
    const LoadResult b = readxlsx(parsed, path, XlsxLimits{.plainCellsDirect = false});
    EXPECT_EQ(a.goesOn, b.goesOn);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(direct.keys, parsed.keys);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole tables, which matters
    // for long sheets.
    EXPECT_TRUE(direct.body == parsed.body);
}

// Cells and shared strings in the plain form are read without the XML parser.
// Each form below, plain or only nearly so, well-formed or not, must give what
// the parser gives: the same cells, or the same message.
TEST(ReadXlsx, PlainCellsReadAsTheParserReadsThem) {
    // Each string is the content of row 2, so it may hold several cells or broken markup. Small
    // departures from the plain form belong here, such as other quotes, a blank before the closing
    // bracket, a repeated attribute or a value before its formula, because the direct path has to
    // recognise them and give the parser's result.
    const std::vector<std::string> cells = {
        "<c r=\"A2\"><v>12.5</v></c>",
        "<c r=\"A2\" t=\"s\"><v>2</v></c>",
        "<c r=\"A2\" t=\"s\"><v>1</v></c>", // an empty shared string
        "<c r=\"A2\" t=\"s\"><v> 2 </v></c>",
        "<c r=\"A2\" s=\"1\"><v>45292</v></c>",
        "<c r=\"A2\" s=\"2\" t=\"n\"><v>45292.5</v></c>",
        "<c r=\"A2\" s=\"9\"><v>45292</v></c>", // a style that does not exist
        "<c r=\"A2\" t=\"str\"><v>_x0041_bc</v></c>",
        "<c r=\"A2\" t=\"b\"><v>1</v></c>",
        "<c r=\"A2\" t=\"b\"><v>false</v></c>",
        "<c r=\"A2\" t=\"b\"><v>x</v></c>",
        "<c r=\"A2\" t=\"e\"><v>#N/A</v></c>",
        "<c r=\"A2\" t=\"d\" s=\"1\"><v>2024-01-02T03:04:05</v></c>",
        "<c r=\"A2\"><f>SUM(B1:B2)</f><v>3</v></c>",
        "<c r=\"A2\"><f t=\"shared\" ref=\"A2:A9\" si=\"0\"/><v>4</v></c>",
        "<c r=\"A2\"><f></f><v>2</v></c>",
        "<c r=\"A2\"><v>3</v><f>x</f></c>",
        "<c r=\"A2\"/>",
        "<c r=\"A2\" />",
        "<c r=\"A2\"></c>",
        "<c r=\"A2\"><v/></c>",
        "<c r=\"A2\"><v></v></c>",
        "<c r=\"A2\"><v> 7 </v></c>",
        "<c r=\"A2\"><v>  </v></c>",
        "<c r=\"A2\"><v>1e400</v></c>",
        "<c r=\"A2\"><v>\xC3\xA9\xFF</v></c>",
        "<c r='A2' t='s'><v>0</v></c>",
        "<c  r=\"B2\"   t=\"s\"   ><v>2</v ></c >",
        "<x:c r=\"A2\"><x:v>5</x:v></x:c>",
        "<x:c r=\"A2\"><v>5</v></x:c>",
        "<c x:r=\"B2\" r=\"C2\"><v>1</v></c>",
        "<c r=\"A2\" t=\"n\" t=\"s\"><v>1</v></c>",
        "<c><v>1</v></c><c><v>2</v></c><c r=\"D2\"><v>4</v></c><c><v>5</v></c>",
        "<c r=\"A2\"><v>1&amp;2</v></c>",
        "<c r=\"A2\"><v>a\nb</v></c>",
        "<c r=\"A2\"><v>a\r\nb</v></c>",
        "<c r=\"A2\"\n t=\"s\"><v>2</v></c>",
        "<c r=\"A2\"><v>9</v><v>8</v></c>",
        "<c r=\"A2\"><v>1</v>text</c>",
        "<c r=\"A2\"><!-- c --><v>1</v></c>",
        "<c r=\"A2\"><v><![CDATA[6]]></v></c>",
        "<c r=\"A2\" t=\"inlineStr\"><is><t>x</t></is></c>",
        "<c r=\"A2\"><is><t>x</t></is><v>3</v></c>",
        "<c r=\"A2\"><v t=\"x\">3</v></c>",
        "<c r=\"A2\"><other/><v>3</v></c>",
        "<c r=\"A2\" t=\"s\"><v>99</v></c>", // no such shared string
        "<c r=\"A2\" t=\"s\"><v>-1</v></c>",
        "<c r=\"ZZZZ2\"><v>1</v></c>",
        "<c r=\"2\"><v>1</v></c>",
        "<c r=\"A2\"><v>1</x></c>",
        "<c r=\"A2\"><v>1</v></cc>",
        "<c r=\"A2\"t=\"s\"><v>2</v></c>",
        "<c r=\"A2\" t=\"s><v>2</v></c>",
        "<c r=\"A2\" t=s><v>2</v></c>",
        "<c r=\"A<2\"><v>2</v></c>",
        "<c r=\"A2\"><v>1</v></c><c r=\"A2\"><v>2</v></c>",
    };
    // Index 1 is the empty string and index 2 is two, so a cell pointing to 1 tells an empty text
    // from a missing one, and 99 points past the end.
    const std::string strings = sharedStringsXml({"<t>zero</t>", "<t></t>", "<t>two</t>"});
    // Style 1 is a date and style 2 a date with a time. The cell with s="9" lies beyond the three
    // styles.
    const std::string styles = stylesXml({{164, "yyyy\\-mm\\-dd"}}, {0, 14, 22});
    ScratchDir dir;
    for (const std::string& cell : cells) {
        // Names the markup in a failure, since all forms share the same few lines of checking.
        SCOPED_TRACE(cell);
        // The row after the tested cell holds a plain cell, so a direct path that stops at the
        // wrong place in the markup also spoils or loses row 3.
        const std::string rows = row(1, text("A1", "H") + text("B1", "K") + text("C1", "L")) +
                                 "<row r=\"2\">" + cell + "</row>" +
                                 row(3, "<c r=\"A3\"><v>3</v></c>");
        // The same file is written anew in each round, so every reading has to be done before the
        // next form is taken up.
        const auto path = dir.path() / "cell.xlsx";
        ASSERT_TRUE(writeWorkbook(path, {{sheetXml(rows)}, strings, styles}));
        expectReadBothWaysAlike(path);
    }
    // Each of these becomes the shared string at index 1, between zero and two. Some have blanks
    // around the item or hold two t elements, and others are not well-formed.
    const std::vector<std::string> items = {
        "<t>plain</t>",
        "<t xml:space=\"preserve\"> sp </t>",
        "<t/>",
        "<t></t>",
        " <t>b</t>  ",
        "<x:t>p</x:t>",
        "<t>_x0041__x005F_x</t>",
        "<t>\xC3\xA9\xFF</t>",
        "<t>a&amp;b</t>",
        "<t>a\nb</t>",
        "<r><t>r1</t></r><r><t>r2</t></r>",
        "<t>a</t><rPh><t>ph</t></rPh>",
        "<t>a</t><t>b</t>",
        "<t><![CDATA[c]]></t>",
        "<t>bad</x>",
        "<t>open",
        "<t a=\"1\"b=\"2\">x</t>",
    };
    for (const std::string& item : items) {
        SCOPED_TRACE(item);
        // A2 shows the item under test and A3 the string after it. If the item were counted twice
        // or not at all, A3 would point to the wrong text.
        const std::string rows = row(1, text("A1", "H")) +
                                 row(2, "<c r=\"A2\" t=\"s\"><v>1</v></c>") +
                                 row(3, "<c r=\"A3\" t=\"s\"><v>2</v></c>");
        const auto path = dir.path() / "item.xlsx";
        ASSERT_TRUE(writeWorkbook(
            path, {{sheetXml(rows)}, sharedStringsXml({"<t>zero</t>", item, "<t>two</t>"})}));
        expectReadBothWaysAlike(path);
    }
}

// A big sheet of mixed cells, read in small pieces: the plain cells and the
// others between them keep their order and their places.
TEST(ReadXlsx, PlainAndParsedCellsInterleavedKeepTheirPlaces) {
    std::string rows = row(1, text("A1", "A") + text("B1", "B") + text("C1", "C"));
    // Rows 2 to 2000 make 1999 data rows, the number checked further down.
    for (int r = 2; r <= 2000; ++r) {
        const std::string n = std::to_string(r);
        std::string cells = "<c r=\"A" + n + "\"><v>" + n + "</v></c>";
        // In two rows of three B is an inline string, which needs the parser, and in the third it
        // is a plain shared string. C needs the parser in each fifth row because of its entity.
        // The two rhythms put plain and parsed cells next to each other in all combinations, for
        // instance row 15 with a plain B and a parsed C.
        cells += r % 3 ? text("B" + n, "t" + n) : "<c r=\"B" + n + "\" t=\"s\"><v>0</v></c>";
        cells += r % 5 ? "<c r=\"C" + n + "\"><v>" + n + ".5</v></c>"
                       : "<c r=\"C" + n + "\"><v>1&amp;" + n + "</v></c>";
        rows += row(r, cells);
    }
    ScratchDir dir;
    const auto path = dir.path() / "mixed.xlsx";
    ASSERT_TRUE(writeWorkbook(path, {{sheetXml(rows)}, sharedStringsXml({"<t>s</t>"})}));
    // Pieces of 700 bytes hold only a few rows, so many of them end between a plain cell and a
    // parsed one.
    for (const std::size_t piece : {std::size_t{700}, XlsxLimits{}.pieceBytes}) {
        Ale direct;
        Ale parsed;
        ASSERT_TRUE(readxlsx(direct, path, XlsxLimits{.pieceBytes = piece}).goesOn);
        ASSERT_TRUE(
            readxlsx(parsed, path, XlsxLimits{.pieceBytes = piece, .plainCellsDirect = false})
                .goesOn);
        // This pins the number of rows before single cells are looked up, and it guards against
        // both readings losing the same rows.
        ASSERT_EQ(direct.rowCount(), 1999u);
        // The first argument is the column and the second the data row, where 0 is sheet row 2. So
        // this is A6, and the next ones are B3, where 3 divides by three and gives the shared
        // string, then B5, C5 with its entity resolved, and C6.
        EXPECT_EQ(direct.cell(0, 4), "6");
        EXPECT_EQ(direct.cell(1, 1), "s");
        EXPECT_EQ(direct.cell(1, 3), "t5");
        EXPECT_EQ(direct.cell(2, 3), "1&5");
        EXPECT_EQ(direct.cell(2, 4), "6.5");
        // The direct reading has been checked at a few cells by value; comparing it with the
        // parsed one covers the rest.
        EXPECT_EQ(direct.keys, parsed.keys);
        EXPECT_TRUE(direct.body == parsed.body) << "pieces of " << piece;
    }
}

// Text that is not UTF-8 gets U+FFFD for each ill-formed sequence, in inline
// and shared strings alike; well-formed text is left as it is.
TEST(ReadXlsx, IllFormedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // Some literals are split in two because a hexadecimal escape takes in as many hex digits as
    // follow. Without the split the b after \xFF would become part of the number.
    const std::vector<Case> cases = {
        {"Caf\xC3\xA9 \xF0\x9F\x8E\xAC", "Caf\xC3\xA9 \xF0\x9F\x8E\xAC"}, // é and a four-byte one
        {"a\xFF"
         "b",
         "a" + r + "b"}, // never a UTF-8 byte
        {"a\x80"
         "b",
         "a" + r + "b"},          // a continuation alone
        {"end \xC3", "end " + r}, // cut at the end
        {"\xE2\x82"
         "x",
         r + "x"},                           // two of three: one replacement
        {"\xF0\x9F\x8E!", r + "!"},          // three of four: one replacement
        {"\xC0\xAF", r + r},                 // overlong: each byte
        {"\xED\xA0\x80", r + r + r},         // a surrogate: each byte
        {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
    };
    // The heading takes index 0, so the string of case i is at index i + 1, while its row is i +
    // 2.
    std::vector<std::string> strings = {"<t>Shared</t>"};
    std::string rows = row(1, text("A1", "Inline") + "<c r=\"B1\" t=\"s\"><v>0</v></c>");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i + 2);
        strings.push_back("<t>" + cases[i].bytes + "</t>");
        // Both columns of a row get the same bytes, once written into the sheet and once through
        // the string table, so one expected text serves for both.
        rows +=
            row(static_cast<int>(i) + 2, text("A" + n, cases[i].bytes) + "<c r=\"B" + n +
                                             "\" t=\"s\"><v>" + std::to_string(i + 1) + "</v></c>");
    }
    ScratchDir dir;
    const auto path = dir.path() / "bytes.xlsx";
    ASSERT_TRUE(writeWorkbook(path, {{sheetXml(rows)}, sharedStringsXml(strings)}));
    Ale a;
    const LoadResult result = readxlsx(a, path);
    ASSERT_TRUE(result.goesOn) << result.message;
    // The rows are indexed by case below, so a missing row must end the test here.
    ASSERT_EQ(a.rowCount(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(a.body[0][i], cases[i].text) << "inline, case " << i;
        EXPECT_EQ(a.body[1][i], cases[i].text) << "shared, case " << i;
    }
}

// ---- dates and times -------------------------------------------------------------

struct DateCase {
    const char* value; // what the cell holds
    int style;         // its cell style, one of DateStyle
    const char* text;  // what it reads as
    bool iso = false;  // an ISO 8601 date cell (t="d") rather than a serial number
};

// One workbook holds every case, a row each, so the style part is shared.
TEST(ReadXlsx, DatesAndTimesTakeTheShapeOfTheirFormat) {
    // Worked values: 1.5 days are 36 hours or 2160 minutes, and 0.001 days are 86.4 seconds, shown
    // as 86. The serial 2958466 is one day after 9999-12-31 and stays a number. In the ISO cells
    // 23:59:59.6 keeps its second, but 23:59:59.9996 rounds to the full millisecond at midnight
    // and so moves to the next day.
    const std::vector<DateCase> cases = {
        // The built-in formats, and serials on both sides of the day Lotus invented.
        {"45292", BuiltinDate, "2024-01-01"},
        {"45292.5", BuiltinDateTime, "2024-01-01 12:00:00"},
        {"0.75", BuiltinTime, "18:00:00"},
        {"59", BuiltinDate, "1900-02-28"},
        {"60", BuiltinDate, "1900-02-29"},
        {"61", BuiltinDate, "1900-03-01"},
        // A date-only format shows no time, whatever the fraction.
        {"45292.5", BuiltinDate, "2024-01-01"},
        {"45292.5", IsoDate, "2024-01-01"},
        {"45292", MonthName, "2024-01-01"},
        {"45292", LocaleLongDate, "2024-01-01"},
        // A date-and-time format shows the time at midnight too.
        {"45292", BuiltinDateTime, "2024-01-01 00:00:00"},
        {"45292.25", DayMonthYearTime, "2024-01-01 06:00:00"},
        // A time of day shows no date, whatever the day.
        {"45292.75", BuiltinTime, "18:00:00"},
        {"0.5", HoursMinutes, "12:00:00"},
        {"0.0006944444444444445", BuiltinMinutesSeconds, "00:01:00"},
        // Elapsed time, counted in the format's largest unit.
        {"1.5", ElapsedHours, "36:00:00"},
        {"1.5", BuiltinElapsedHours, "36:00:00"},
        {"0.25", ElapsedHours, "06:00:00"},
        {"1.5", ElapsedMinutes, "2160:00"},
        {"0.001", ElapsedSeconds, "86"},
        // The East-Asian built-in formats: 27-31, 36 and 50-58 are dates, 32-35
        // times of day, whatever the locale writes them as.
        {"45292", EastAsian27, "2024-01-01"},
        {"45292", EastAsian31, "2024-01-01"},
        {"45292.75", EastAsian32, "18:00:00"},
        {"45292.25", EastAsian50, "2024-01-01"},
        {"45292", EastAsian57, "2024-01-01"},
        // A moment is shown in its own second: 1.4 s and 1.6 s are both in the
        // first, and 0.0864 s before midnight is still the day before.
        {"0.00001620370370370370", BuiltinTime, "00:00:01"},
        {"0.00001851851851851852", BuiltinTime, "00:00:01"},
        {"45292.999999", BuiltinDate, "2024-01-01"},
        {"45292.999999", BuiltinDateTime, "2024-01-01 23:59:59"},
        // Not dates: other formats, a style that does not exist, out of range.
        {"45292", DayNumber, "45292"},
        {"45292", RedNumber, "45292"},
        {"45292", General, "45292"},
        {"45292", UnknownStyle, "45292"},
        {"-1", BuiltinDate, "-1"},
        {"2958466", BuiltinDate, "2958466"},
        // ISO 8601 date cells in the same shapes.
        {"2024-01-01T00:00:00Z", General, "2024-01-01", true},
        {"2024-01-01T12:30:00", General, "2024-01-01 12:30:00", true},
        {"2024-01-01T12:30:00", BuiltinDate, "2024-01-01", true},
        {"2024-01-01T00:00:00", BuiltinDateTime, "2024-01-01 00:00:00", true},
        {"2024-01-01T23:59:59.6", BuiltinDateTime, "2024-01-01 23:59:59", true},
        {"2024-01-01T23:59:59.9996", BuiltinDateTime, "2024-01-02 00:00:00", true},
        {"2024-01-01T12:30:00", BuiltinTime, "12:30:00", true},
        {"2024-01-01", General, "2024-01-01", true},
        {"not a date", BuiltinDate, "not a date", true},
    };
    std::string rows = row(1, text("A1", "When"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Case 0 stands in row 2, under the heading, and the same offset of two is used for the
        // row number.
        const std::string ref = "A" + std::to_string(i + 2);
        // ISO cells are written out by hand because num makes cells without a type, which would be
        // read as serial numbers.
        rows +=
            row(static_cast<int>(i) + 2, cases[i].iso ? "<c r=\"" + ref + "\" t=\"d\" s=\"" +
                                                            std::to_string(cases[i].style) +
                                                            "\"><v>" + cases[i].value + "</v></c>"
                                                      : num(ref, cases[i].value, cases[i].style));
    }
    ScratchDir dir;
    const auto path = dir.path() / "dates.xlsx";
    ASSERT_TRUE(writeWorkbook(path, {{sheetXml(rows)}, {}, dateStyles}));
    Ale a;
    const LoadResult r = readxlsx(a, path);
    ASSERT_TRUE(r.goesOn) << r.message;
    // A case that gave no row would shift the ones after it or leave them without a cell, so the
    // count is settled before comparing.
    ASSERT_EQ(a.rowCount(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(a.body[0][i], cases[i].text)
            << cases[i].value << " in style " << cases[i].style << (cases[i].iso ? " (ISO)" : "");
}

// ---- the rules of what a number format shows --------------------------------

struct ShownCase {
    const char* what; // the rule the row shows
    int formatId;     // the cell's number format
    // A null pointer leaves the id undeclared, so the reader has to know its meaning itself. A
    // code declared under a built-in id is meant to win over that meaning.
    const char* code; // declared under formatId in the style part; nullptr: built-in
    const char* value;
    // The expected text; where the format is no date or the value is out of range, it is the
    // number as such.
    const char* shown;
    bool date1904 = false;
};

class XlsxShown : public ::testing::TestWithParam<ShownCase> {};

// Each row is its own workbook: one cell under one format.
TEST_P(XlsxShown, AsTheFormatShowsIt) {
    const ShownCase& c = GetParam();
    // Stays empty for a built-in format, so the style part then lists the id without a code for
    // it.
    std::vector<NumFmt> declared;
    if (c.code)
        declared.push_back({c.formatId, c.code});
    ScratchDir dir;
    const auto path = dir.path() / "shown.xlsx";
    // The style part has a single cell style that uses formatId. It sits at position 0, which is
    // the default style of num, so the cell in A2 takes it without being told.
    ASSERT_TRUE(
        writeWorkbook(path, {{sheetXml(row(1, text("A1", "When")) + row(2, num("A2", c.value)))},
                             {},
                             stylesXml(declared, {c.formatId}),
                             c.date1904}));
    Ale a;
    const LoadResult r = readxlsx(a, path);
    ASSERT_TRUE(r.goesOn) << r.message;
    ASSERT_EQ(a.rowCount(), 1u);
    // When this fails it names the code as well as the value, because many rows share the same
    // serial number.
    EXPECT_EQ(a.body[0][0], c.shown)
        << c.value << " under " << (c.code ? c.code : "a built-in format");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, XlsxShown,
    ::testing::Values(
        // Built-in formats by id.
        ShownCase{"built in 14 to 17 are dates", 17, nullptr, "45292.5", "2024-01-01"},
        ShownCase{"built in 18 to 21 are times of day", 18, nullptr, "45292.75", "18:00:00"},
        ShownCase{"built in 22 is date and time", 22, nullptr, "45292.75", "2024-01-01 18:00:00"},
        ShownCase{"built in 45 mm ss is a time of day", 45, nullptr, "0.0006944444444444445",
                  "00:01:00"},
        ShownCase{"built in 47 mmss 0 is a time of day", 47, nullptr, "1.0006944444444444",
                  "00:01:00"},
        ShownCase{"built in 46 is elapsed hours", 46, nullptr, "1.0416666666666667", "25:00:00"},
        ShownCase{"East Asian 27 is a date", 27, nullptr, "45292.75", "2024-01-01"},
        ShownCase{"East Asian 36 is a date", 36, nullptr, "45292.75", "2024-01-01"},
        ShownCase{"East Asian 50 is a date", 50, nullptr, "45292.75", "2024-01-01"},
        ShownCase{"East Asian 58 is a date", 58, nullptr, "45292.75", "2024-01-01"},
        ShownCase{"East Asian 32 is a time of day", 32, nullptr, "45292.75", "18:00:00"},
        ShownCase{"East Asian 35 is a time of day", 35, nullptr, "45292.75", "18:00:00"},
        ShownCase{"an id without a built in date format is a number", 37, nullptr, "45292",
                  "45292"},
        // A declared code wins over the built-in meaning of its id.
        ShownCase{"a declared number code wins over built in 14", 14, "0.00", "45292", "45292"},
        ShownCase{"a declared elapsed code wins over built in 20", 20, "[h]:mm:ss", "1.5",
                  "36:00:00"},
        ShownCase{"a date code declared below 164", 104, "yyyy\\-mm\\-dd", "45292.5", "2024-01-01"},
        ShownCase{"a time code declared below 164", 100, "hh:mm:ss", "45292.5", "12:00:00"},
        // What counts in a custom code.
        ShownCase{"letters in quotes do not count", 164, "0 \"days\"", "45292", "45292"},
        ShownCase{"brackets other than elapsed ones do not count", 164, "[Red][<=100]0.00;[$-409]0",
                  "45292", "45292"},
        ShownCase{"the character after a backslash does not count", 164, "0\\h", "45292", "45292"},
        ShownCase{"the character after an underscore does not count", 164, "0_s", "45292", "45292"},
        ShownCase{"the character after an asterisk does not count", 164, "0*d", "45292", "45292"},
        ShownCase{"only the first section counts", 164, "0;yyyy", "45292", "45292"},
        ShownCase{"AM PM is a marker, not minutes or months", 164, "[ss] AM/PM", "1", "86400"},
        ShownCase{"A P is a marker and the time is shown on the 24 hour clock", 164, "h A/P",
                  "0.75", "18:00:00"},
        ShownCase{"m right after h is minutes", 164, "h:mm", "45292.75", "18:00:00"},
        ShownCase{"m right before s is minutes", 164, "mm:ss", "45292.75", "18:00:00"},
        ShownCase{"m in brackets is elapsed minutes", 164, "[m]:ss", "0.0625", "90:00"},
        ShownCase{"m alone is a month", 164, "mmm", "45292.75", "2024-01-01"},
        ShownCase{"m before an h is a month", 164, "mmm h:mm", "45292.75", "2024-01-01 18:00:00"},
        ShownCase{"upper case letters count alike", 164, "YYYY-MM-DD HH:MM", "45292.75",
                  "2024-01-01 18:00:00"},
        // A moment is shown in its own second.
        ShownCase{"23 59 59 6 is not the next day", 164, "hh:mm:ss", "0.9999953703703705",
                  "23:59:59"},
        ShownCase{"frame 13 of second 12 at 25 fps is second 12", 164, "hh:mm:ss",
                  "0.41681157407407404", "10:00:12"},
        ShownCase{"a date and time is not rounded into the next day", 22, nullptr,
                  "45292.999995370374", "2024-01-01 23:59:59"},
        ShownCase{"the serial is rounded to the millisecond first", 164, "h:mm:ss",
                  "0.49999999999999994", "12:00:00"},
        ShownCase{"a millisecond rounding over midnight is the next day", 22, nullptr,
                  "45292.999999999", "2024-01-02 00:00:00"},
        // Times of day, dates, dates and times.
        ShownCase{"a time of day never shows a date", 164, "h:mm:ss", "1.5", "12:00:00"},
        ShownCase{"a negative time of day stays a number", 164, "h:mm:ss", "-0.25", "-0.25"},
        ShownCase{"a time of day past 9999 12 31 stays a number", 164, "h:mm:ss", "2958466.5",
                  "2958466.5"},
        ShownCase{"a date only format shows only the date", 164, "dd/mm/yyyy", "45292.75",
                  "2024-01-01"},
        ShownCase{"a date and time at midnight shows the time", 164, "dd/mm/yyyy hh:mm", "45292",
                  "2024-01-01 00:00:00"},
        ShownCase{"a negative date stays a number", 14, nullptr, "-0.5", "-0.5"},
        ShownCase{"the last day 9999 12 31", 164, "yyyy-mm-dd", "2958465.99999", "9999-12-31"},
        ShownCase{"the day is judged after rounding", 164, "yyyy-mm-dd", "2958465.999999995",
                  "2958465.999999995"},
        ShownCase{"the 1904 date system", 14, nullptr, "0.5", "1904-01-01", true},
        // Elapsed time: exactly the fields of its code.
        ShownCase{"h mm ss elapsed", 164, "[h]:mm:ss", "1.0416666666666667", "25:00:00"},
        ShownCase{"h mm elapsed shows no seconds", 164, "[h]:mm", "0.10416666666666667", "02:30"},
        ShownCase{"h mm elapsed over two days", 164, "[h]:mm", "2.0416666666666665", "49:00"},
        ShownCase{"mm ss elapsed", 164, "[mm]:ss", "0.0625", "90:00"},
        ShownCase{"ss elapsed", 164, "[ss]", "1", "86400"},
        ShownCase{"a fraction of a second is not shown", 164, "[hh]:mm:ss.00", "1.0416666666666667",
                  "25:00:00"},
        ShownCase{"elapsed time has no upper limit", 164, "[h]:mm:ss", "2958466", "71003184:00:00"},
        ShownCase{"elapsed time has no upper limit in the 1904 system", 46, nullptr, "2958466",
                  "71003184:00:00", true},
        ShownCase{"elapsed seconds are dropped not rounded", 164, "[h]:mm:ss",
                  "0.0000173611111111111", "00:00:01"},
        // The sign of elapsed time.
        ShownCase{"minus 30 s shows the sign", 164, "[h]:mm:ss", "-0.00034722222222222224",
                  "-00:00:30"},
        ShownCase{"minus 30 s shows no sign where it shows zero", 164, "[h]:mm",
                  "-0.00034722222222222224", "00:00"},
        ShownCase{"minus 90 s shows the sign with minutes", 164, "[h]:mm", "-0.0010416666666666667",
                  "-00:01"},
        ShownCase{"minus 0 4 s is zero", 164, "[h]:mm:ss", "-4.6296296296296296e-06", "00:00:00"}),
    [](const auto& info) { return caseName(info.param.what); });

// ---- files that end the load ---------------------------------------------------

// Sets the size a zip claims for one part's unpacked bytes, in its local header
// and in the central directory, leaving the bytes themselves as they are.
void claimSize(std::string& zip, const std::string& part, std::uint32_t size) {
    // Reads a little-endian 16-bit number. Going through unsigned char keeps a byte of 0x80 or
    // more from turning negative before it is widened.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // Writes the claimed size over four bytes, lowest first: 100 becomes 64 00 00 00 in
    // hexadecimal.
    auto put32 = [&](std::size_t at) {
        for (int k = 0; k < 4; ++k)
            zip[at + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
    };
    // The search tries each byte position instead of following the lengths in the records. The
    // bound leaves room for the 46 fixed bytes of a central record, so the fields read below lie
    // inside the string.
    for (std::size_t at = 0; at + 46 < zip.size(); ++at) {
        // A local header has its name at offset 30, the length of the name at 26 and the unpacked
        // size at 22. Comparing the length as well keeps a part alone whose longer name merely
        // begins with this one.
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && zip.compare(at + 30, part.size(), part) == 0 &&
            u16(at + 26) == part.size())
            put32(at + 22);
        // The central directory holds its own copy of the size, at other offsets. Both are changed
        // so that they keep agreeing with each other.
        if (zip.compare(at, 4, "PK\x01\x02") == 0 && zip.compare(at + 46, part.size(), part) == 0 &&
            u16(at + 28) == part.size())
            put32(at + 24);
    }
}

const std::string bigSheet = [] {
    // The sheet has 199 rows with one cell each. That is more than the 100 cells and, unpacked,
    // more than the 4096 bytes that some failure cases allow, and it holds the row 150 which the
    // damage case looks for.
    std::string rows = row(1, text("A1", "Name"));
    for (int r = 2; r < 200; ++r)
        rows += row(r, num("A" + std::to_string(r), std::to_string(r)));
    return sheetXml(rows);
}();

struct FailCase {
    // The constructor lets a case leave out the limits and so run with the defaults.
    FailCase(const char* what_, std::function<void(const std::filesystem::path&)> make_,
             const char* reason_, XlsxLimits limits_ = {})
        : what(what_), make(std::move(make_)), reason(reason_), limits(limits_) {}

    const char* what;
    // Puts whatever the case needs at the path. It may write nothing, as for the missing file, or
    // create a folder there.
    std::function<void(const std::filesystem::path&)> make;
    // The pointer is kept and not the text, so a reason that is built at run time must live as
    // long as the cases.
    const char* reason; // a part of the message after the path
    // Small limits bring a failure about with a small file, where the defaults would need a huge
    // one.
    XlsxLimits limits;
};

class ReadXlsxEnds : public ::testing::TestWithParam<FailCase> {};

TEST_P(ReadXlsxEnds, NamesTheFileAndLeavesTheDocumentEmpty) {
    ScratchDir dir;
    const auto path = dir.path() / "book.xlsx";
    GetParam().make(path);
    Ale a;
    // The document starts out empty, so the checks at the end show that a failed load leaves
    // nothing half read behind, even when the fault comes late in the sheet.
    const LoadResult r = readxlsx(a, path, GetParam().limits);
    EXPECT_FALSE(r.goesOn);
    const std::string head = "Could not load:\n" + path.string() + "\n";
    // The start of the message is compared as a whole, including the line breaks around the path,
    // whereas the reason may stand anywhere.
    EXPECT_EQ(r.message.substr(0, head.size()), head) << r.message;
    EXPECT_NE(r.message.find(GetParam().reason), std::string::npos) << r.message;
    EXPECT_TRUE(a.keys.empty());
    EXPECT_TRUE(a.body.empty());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // reader sees the complete file. Binary mode keeps line ends and zip bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

void workbookOf(const std::filesystem::path& path, const std::string& sheet,
                const std::string& strings = {}) {
    // Leaving out the strings hands an empty text to the plan in their place.
    ASSERT_TRUE(writeWorkbook(path, {{sheet}, strings}));
}

// Puts every part of a zip under a password, with the first encryption this
// libzip can write.
void encryptEveryPart(const std::filesystem::path& path) {
    zip_uint16_t method = ZIP_EM_NONE;
    // ZIP_EM_NONE stands for nothing found yet, so the first supported method is kept and the
    // second is tried only if the first is not available.
    for (const zip_uint16_t m : {ZIP_EM_TRAD_PKWARE, ZIP_EM_AES_256})
        if (method == ZIP_EM_NONE && zip_encryption_method_supported(m, 1))
            method = m;
    if (method == ZIP_EM_NONE)
        GTEST_SKIP() << "this libzip writes no encrypted entries";
    int code = 0;
    // Opens the finished workbook for changing. The flags of 0 neither create a file nor empty an
    // existing one, so the path must already hold a zip.
    zip_t* zip = zip_open(path.c_str(), 0, &code);
    ASSERT_NE(zip, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        EXPECT_EQ(zip_file_set_encryption(zip, static_cast<zip_uint64_t>(i), method, "secret"), 0);
    // libzip writes the changes when the archive is closed, so the encryption takes place here and
    // its result has to be checked.
    ASSERT_EQ(zip_close(zip), 0);
}

// Writes a workbook whose parts are stored unpacked and returns its bytes, so a
// case can find and change a part's bytes in place.
std::string storedWorkbook(const std::filesystem::path& path, const std::string& sheet) {
    // Storing the parts without compression leaves their XML readable in the zip, which is what
    // makes searching for a row in the file's bytes possible.
    auto parts = testsupport::workbookParts({{sheet}});
    for (auto& part : parts)
        part.stored = true;
    // A fatal assertion cannot be used in a function that returns a value, so a failed write is
    // recorded and the function goes on.
    EXPECT_TRUE(writeZip(path, parts));
    return testsupport::readBytes(path);
}

const std::string longName = std::string(100, 'N') + "\xC3\xA9";
// The expected start of the message, with 80 of the name's letters left. It is a named constant at
// namespace scope because FailCase keeps just a pointer to its characters.
const std::string longNameCut = "The worksheet \"" + std::string(80, 'N') + "\" holds";

// Each case matches a piece of the message that tells its fault from the others, so rewording a
// message in the reader means changing it here. Where a limit is given, the file is otherwise one
// that could be read.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadXlsxEnds,
    ::testing::Values(
        FailCase{"missing file", [](const auto&) {}, "could not be read"},
        FailCase{"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "folder"},
        FailCase{"not a zip", [](const auto& p) { writeBytes(p, "Name,Tape\nA001,T1\n"); },
                 "not an XLSX workbook"},
        FailCase{"compound document",
                 [](const auto& p) {
                     // Eight leading bytes and 504 zeros make a file of 512 bytes. Encrypted
                     // workbooks and old .xls files share this container, so the message has to
                     // offer both explanations.
                     writeBytes(p, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                       std::string(504, '\0'));
                 },
                 "password-protected workbook or an old .xls file"},
        FailCase{"empty file", [](const auto& p) { writeBytes(p, ""); }, "not an XLSX workbook"},
        FailCase{"zip without a workbook",
                 [](const auto& p) {
                     // This is a proper zip, so the load gets past opening it and ends because
                     // there is no workbook inside.
                     ASSERT_TRUE(writeZip(p, {{"readme.txt", "hello"}}));
                 },
                 "no workbook part"},
        FailCase{"truncated zip",
                 [](const auto& p) {
                     workbookOf(p, bigSheet);
                     const std::string bytes = testsupport::readBytes(p);
                     // A zip has its directory at the end, so the first half alone still begins
                     // like a zip but cannot be opened as one.
                     writeBytes(p, bytes.substr(0, bytes.size() / 2));
                 },
                 "not an XLSX workbook"},
        FailCase{"damaged packed bytes",
                 [](const auto& p) {
                     std::string bytes = storedWorkbook(p, bigSheet);
                     // The row is looked for in the raw bytes of the file, which works because the
                     // parts are stored and not packed.
                     const auto at = bytes.find("<row r=\"150\">");
                     ASSERT_NE(at, std::string::npos);
                     // Offset 8 is the first digit of the row number, after the opening tag name,
                     // the attribute name and the quote, so 150 turns into 650.
                     bytes[at + 8] = '6'; // still well-formed, but the checksum no longer fits
                     writeBytes(p, bytes);
                 },
                 "damaged"},
        FailCase{"malformed XML",
                 [](const auto& p) { workbookOf(p, "<worksheet><sheetData><row r=\"1\">"); },
                 "not well-formed XML"},
        FailCase{"shared string that does not exist",
                 [](const auto& p) {
                     // The table holds one string, at index 0, and the message is expected to name
                     // the index that was asked for.
                     workbookOf(p, sheetXml(row(1, "<c r=\"A1\" t=\"s\"><v>5</v></c>")),
                                sharedStringsXml({"<t>only</t>"}));
                 },
                 "shared string 5"},
        FailCase{"column beyond XFD",
                 [](const auto& p) { workbookOf(p, sheetXml(row(1, num("XFE1", "1")))); },
                 "beyond column XFD"},
        FailCase{"row number 0",
                 [](const auto& p) { workbookOf(p, sheetXml(row(0, text("A1", "Name")))); },
                 "has a row number 0"},
        FailCase{"password-protected parts",
                 [](const auto& p) {
                     // The workbook is written in the ordinary way first, because the encryption
                     // works on an existing zip.
                     workbookOf(p, sheetXml(row(1, text("A1", "Name"))));
                     encryptEveryPart(p);
                 },
                 "The workbook is password-protected"},
        FailCase{"row beyond the last",
                 [](const auto& p) { workbookOf(p, sheetXml(row(1048577, num("A1048577", "1")))); },
                 "beyond row 1048576"},
        FailCase{"no worksheet", [](const auto& p) { ASSERT_TRUE(writeWorkbook(p, {})); },
                 "no worksheet"},
        FailCase{"every worksheet hidden",
                 [](const auto& p) {
                     ASSERT_TRUE(
                         writeWorkbook(p, sheetsOf({nameSheet("A", "a"), nameSheet("B", "b")},
                                                   {"hidden", "veryHidden"})));
                 },
                 "The workbook has no visible worksheet"},
        FailCase{"empty worksheet", [](const auto& p) { workbookOf(p, sheetXml("")); },
                 "The worksheet \"Sheet1\" holds no column names."},
        FailCase{"a long worksheet name is cut in the message",
                 [](const auto& p) {
                     // The sheet is empty so that the message about missing column names is given,
                     // and that message quotes the sheet's name.
                     ASSERT_TRUE(writeWorkbook(p, sheetsOf({sheetXml("")}, {}, {longName})));
                 },
                 longNameCut.c_str()},
        FailCase{"part larger than allowed", [](const auto& p) { workbookOf(p, bigSheet); },
                 "too large", XlsxLimits{.maxPartBytes = 4096}},
        FailCase{"part larger than its zip entry claims",
                 [](const auto& p) {
                     std::string bytes = storedWorkbook(p, bigSheet);
                     // The claim of 100 bytes passes the limit of 4096 while the sheet itself is
                     // longer. The load must therefore end by what is really unpacked, not by the
                     // size in the zip entry.
                     claimSize(bytes, "xl/worksheets/sheet1.xml", 100);
                     writeBytes(p, bytes);
                 },
                 "too large", XlsxLimits{.maxPartBytes = 4096}},
        FailCase{"more cells than allowed", [](const auto& p) { workbookOf(p, bigSheet); },
                 "its worksheet \"Sheet1\" holds more than 100 cells", XlsxLimits{.maxCells = 100}},
        FailCase{"sheet spans more cells than allowed",
                 [](const auto& p) {
                     // Two filled cells at A1 and Z500 span 500 rows of 26 columns. The table
                     // would need 13000 cells against the 1000 allowed, although the sheet itself
                     // is tiny.
                     workbookOf(p,
                                sheetXml(row(1, text("A1", "Name")) + row(500, num("Z500", "1"))));
                 },
                 "spans 500 rows and 26 columns", XlsxLimits{.maxCells = 1000}},
        FailCase{"rows far apart",
                 [](const auto& p) {
                     // Two rows hold a value and 4998 between them do not, far over the 100 empty
                     // rows allowed. With a single column it is the rows and not the cells that
                     // the message speaks of.
                     workbookOf(
                         p, sheetXml(row(1, text("A1", "Name")) + row(5000, num("A5000", "1"))));
                 },
                 "spans 5000 rows, of which only 2 hold a value", XlsxLimits{.maxEmptyRows = 100}},
        FailCase{"more shared strings than allowed",
                 [](const auto& p) {
                     // Five entries exceed the limit of four, though four of them are empty and
                     // the sheet uses just the first: the table is counted by its entries.
                     workbookOf(p, sheetXml(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>")),
                                sharedStringsXml({"<t>a</t>", "", "", "", ""}));
                 },
                 "more than 4 strings", XlsxLimits{.maxSharedStrings = 4}},
        FailCase{"more styles than allowed",
                 [](const auto& p) {
                     ASSERT_TRUE(writeWorkbook(p, {{sheetXml(row(1, text("A1", "Name")))},
                                                   {},
                                                   stylesXml({{164, "0"}}, {0, 0, 0, 0})}));
                 },
                 "more than 4 styles", XlsxLimits{.maxStyles = 4}},
        FailCase{"one cell larger than allowed",
                 [](const auto& p) {
                     // The text alone is longer than the 4096 bytes allowed for one item, and the
                     // inline form sends it through the parser.
                     workbookOf(p, sheetXml(row(1, text("A1", std::string(5000, 'x')))));
                 },
                 "takes more than 4096 bytes", XlsxLimits{.maxItemBytes = 4096}},
        // Plain cells and strings, read without the parser, are held to the
        // same limit.
        FailCase{"one plain cell larger than allowed",
                 [](const auto& p) {
                     workbookOf(p, sheetXml(row(1, "<c r=\"A1\" t=\"str\"><v>" +
                                                       std::string(5000, 'x') + "</v></c>")));
                 },
                 "takes more than 4096 bytes", XlsxLimits{.maxItemBytes = 4096}},
        FailCase{"one plain shared string larger than allowed",
                 [](const auto& p) {
                     workbookOf(p, sheetXml(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>")),
                                sharedStringsXml({"<t>" + std::string(5000, 'x') + "</t>"}));
                 },
                 "takes more than 4096 bytes", XlsxLimits{.maxItemBytes = 4096}},
        FailCase{"a comment larger than allowed",
                 [](const auto& p) {
                     // The comment stands in the sheet data before the first row, so it belongs to
                     // no cell. The limit applies to it all the same, and the message names the
                     // part it is in.
                     workbookOf(p, sheetXml("<!--" + std::string(5000, 'x') + "-->" +
                                            row(1, text("A1", "Name"))));
                 },
                 "a tag or comment of its part xl/worksheets/sheet1.xml takes more than 4096 bytes",
                 XlsxLimits{.maxItemBytes = 4096}},
        FailCase{"workbook part larger than allowed",
                 [](const auto& p) { workbookOf(p, sheetXml(row(1, text("A1", "Name")))); },
                 "unpacks to more than 100 bytes", XlsxLimits{.maxWholePartBytes = 100}},
        FailCase{
            "sheet cut inside a tag",
            [](const auto& p) { workbookOf(p, "<worksheet><sheetData><row r=\"1\"><c r=\"A1"); },
            "ends inside its markup"},
        FailCase{"cell markup that does not nest",
                 [](const auto& p) { workbookOf(p, sheetXml(row(1, "<c r=\"A1\"><v>1</c></v>"))); },
                 "not well-formed XML"},
        FailCase{"part in an encoding that does not exist",
                 [](const auto& p) {
                     // The message repeats the name of the encoding as the part declares it.
                     workbookOf(p, "<?xml version=\"1.0\" encoding=\"no-such-code\"?><worksheet/>");
                 },
                 "not text in its encoding no-such-code"}),
    [](const auto& info) { return caseName(info.param.what); });

// ---- number text ---------------------------------------------------------------

struct NumberCase {
    double value;
    const char* text;
};

class XlsxNumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(XlsxNumberText, ShortestFormThatReadsBack) {
    // The function is called directly, without a workbook, so these cases check the wording of
    // numbers apart from the reading of cells.
    EXPECT_EQ(xlsxNumberText(GetParam().value), GetParam().text);
}

// The form is the shortest in digits but not simply in characters: 100000 stays plain although
// 1e+05 would be shorter. Small values change to an exponent between 1e-4 and 1e-5 and large ones
// at 1e16, while the 16 digits just below are still written out. Negative zero loses its sign, and
// 0.1 + 0.2 keeps the 17 digits it needs to be told from 0.3.
INSTANTIATE_TEST_SUITE_P(
    Values, XlsxNumberText,
    ::testing::Values(NumberCase{12, "12"}, NumberCase{0.1, "0.1"}, NumberCase{100000, "100000"},
                      NumberCase{-2.5, "-2.5"}, NumberCase{1e20, "1e+20"},
                      NumberCase{1e-5, "1e-05"}, NumberCase{0, "0"}, NumberCase{-0.0, "0"},
                      NumberCase{1e-4, "0.0001"}, NumberCase{1.5e-7, "1.5e-07"},
                      NumberCase{1e16, "1e+16"}, NumberCase{9999999999999998.0, "9999999999999998"},
                      NumberCase{0.1 + 0.2, "0.30000000000000004"}, NumberCase{1e300, "1e+300"},
                      NumberCase{23.976, "23.976"}));

// Any finite number comes back exactly from its text form.
TEST(XlsxNumberText, ReadsBackAsTheSameNumber) {
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        // Random bits taken as a double spread over the whole range of exponents, which random
        // values drawn evenly from an interval would not do.
        const std::uint64_t bits = rng();
        double value = 0;
        // Copying the bytes is the defined way to view an integer's bits as a double; a cast of
        // the pointer would break the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaNs turn up among random bits too, and they have no number text to read
        // back.
        if (!std::isfinite(value))
            continue;
        const std::string text = xlsxNumberText(value);
        double back = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        // Parsing must succeed and also use up the whole text, since from_chars stops quietly at
        // the first character it cannot use.
        ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
        ASSERT_EQ(back, value == 0 ? 0.0 : value) << text;
        // Whole numbers must not end in a needless point and zero. The test of the length comes
        // first because the subtraction would wrap around for a text of a single character such as
        // 7.
        ASSERT_FALSE(text.size() > 2 && text.substr(text.size() - 2) == ".0") << text;
    }
}

} // namespace
} // namespace rowmend
