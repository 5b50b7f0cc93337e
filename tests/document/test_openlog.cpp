/*
 * Checks how a log file is opened: how its name splits into stem and extension, how the extension
 * picks a reader, how a given kind overrides that pick, and how the file's own encoding overrides
 * the chosen one. Tables of cases drive the parameterised tests; the loading tests mostly put
 * bytes, a fixture copy or a pipe into a ScratchDir, load it into an empty Ale and compare that
 * with the LoadResult. An Ale is held by columns: keys[c] names body[c], and body[c][r] is a cell.
 * Tests therefore assert goesOn or the sizes before they index where a load should succeed.
 */
#include "document/openlog.h"

#include "casename.h"
#include "document/alefile.h"
#include "document/filenames.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rowmend {
namespace {

using testsupport::caseName;
using testsupport::fixture;
using testsupport::readBytes;
using testsupport::ScratchDir;
using Texts = std::vector<std::string>;

// Reads as the window does; the readers' console lines are not looked at here.
LoadResult readLog(Ale& ale, const std::filesystem::path& file) {
    std::ostringstream diagnostics;
    // The encoding is fixed here, so tests that expect a message naming cp1255 depend on this
    // argument; cases that vary the encoding call readLogFile themselves.
    return readLogFile(ale, file, "cp1255", diagnostics);
}

struct NameCase {
    std::string name;
    // Holds its dot, which keeps "name." (extension ".") apart from "README" (no extension).
    std::string extension;
    std::string stem;
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ExtensionStartsAtTheLastDotNotAtLeadingDots) {
    // The name is streamed because this suite gives no name generator, so googletest only numbers
    // its instances.
    EXPECT_EQ(extensionOf(GetParam().name), GetParam().extension) << GetParam().name;
    EXPECT_EQ(stemOf(GetParam().name), GetParam().stem) << GetParam().name;
}

// What a match ignoring extensions compares: the name as it stands, folder
// included, up to its extension.
TEST_P(FileNames, WithoutExtensionKeepsTheRestOfTheText) {
    // Joining the two parts must give back the input exactly. For "/logs/A.ale" that is "/logs/A"
    // plus ".ale"; stemOf would give just "A" and lose the folder.
    EXPECT_EQ(std::string(withoutExtension(GetParam().name)) + GetParam().extension,
              GetParam().name);
}

// Leading dots belong to the stem: in "..a.b" the search passes over the first two dots and splits
// at the last, giving "..a" and ".b", while "..." has nothing to split. Dots in a folder do not
// count either, so "/logs/day.1/notes" has no extension although its text holds a dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNames,
    ::testing::Values(NameCase{"Clip.ale", ".ale", "Clip"},
                      NameCase{"Clip.01.ALE", ".ALE", "Clip.01"}, NameCase{"README", "", "README"},
                      NameCase{".ale", "", ".ale"}, NameCase{"..hidden", "", "..hidden"},
                      NameCase{"...", "", "..."}, NameCase{"..a.b", ".b", "..a"},
                      NameCase{"name.", ".", "name"}, NameCase{"", "", ""},
                      NameCase{"/logs/day.1/notes", "", "notes"},
                      NameCase{"/logs/day1/.cshrc", "", ".cshrc"},
                      NameCase{"/logs/A.ale", ".ale", "A"}));

// Copies a fixture under another name, to see which reader its name picks.
std::filesystem::path copyAs(const ScratchDir& dir, const std::string& fixtureName,
                             const std::string& name) {
    // Content and name vary independently: ale_basic_lf.ale written as Clip.log keeps its ALE
    // content while its name asks for another reader.
    return dir.write(name, readBytes(fixture(fixtureName)));
}

struct PickCase {
    const char* what;
    std::string fixtureName;
    std::string name;
    // False for a load that must be refused; the message must then be non-empty and keys must be
    // empty.
    bool goesOn;
    Texts keys;
    // Tells the readers apart where the keys agree: the same ALE content gives 7 heading lines
    // through the ALE reader and 0 through the text reader.
    std::size_t headerLines;
};

// Plain TESTs further down share this suite name. They do not clash, because the parameterised
// ones are registered as Cases/ReadLogFile.
class ReadLogFile : public ::testing::TestWithParam<PickCase> {};

TEST_P(ReadLogFile, PicksTheReaderByLowerCasedExtension) {
    const auto& c = GetParam();
    ScratchDir dir;
    const auto file = copyAs(dir, c.fixtureName, c.name);
    Ale ale;
    const LoadResult r = readLog(ale, file);
    EXPECT_EQ(r.goesOn, c.goesOn) << c.what << ": " << r.message;
    // A message and a load that goes on exclude each other: the text is empty exactly when goesOn
    // is true.
    EXPECT_EQ(r.message.empty(), c.goesOn) << c.what << ": " << r.message;
    EXPECT_EQ(ale.keys, c.keys) << c.what;
    EXPECT_EQ(ale.header.size(), c.headerLines) << c.what;
}

// The last row shows that a refused load can leave the Ale partly filled: without a Column line no
// names are found, so keys stay empty, yet 7 lines already stand in the header. Instances are
// numbered because the descriptions hold blanks, which googletest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLogFile,
    ::testing::Values(PickCase{"ALE by its extension", "ale_basic_cr.ale", "Clip.ALE", true,
                               Texts{"Name", "Start", "End"}, 7},
                      // The text reader takes the names line (three fields) and leaves the
                      // heading alone: ALE content under another name is no ALE.
                      PickCase{"any other extension is text", "ale_basic_lf.ale", "Clip.log", true,
                               Texts{"Name", "Start", "End"}, 0},
                      PickCase{"a leading-dot name has no extension", "ale_basic_lf.ale", ".ale",
                               true, Texts{"Name", "Start", "End"}, 0},
                      PickCase{"text file upper case", "txt_shotlist.txt", "Notes.TXT", true,
                               Texts{"Name", "Scene", "Take", "Note"}, 0},
                      PickCase{"text through the ALE reader has no Column line", "txt_shotlist.txt",
                               "Notes.ale", false, Texts{}, 7}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A reader named for the file, whatever its name (rowmend-cli --from).
struct KindCase {
    const char* what;
    std::string fixtureName;
    std::string name;
    // Passed to the readLogFile overload that takes a kind, so the extension has no say in the
    // load.
    LogKind kind;
    Texts keys;
    std::size_t headerLines;
};

class ReadLogFileAs : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReadLogFileAs, TakesTheReaderGivenWhateverTheName) {
    const auto& c = GetParam();
    ScratchDir dir;
    const auto file = copyAs(dir, c.fixtureName, c.name);
    Ale ale;
    std::ostringstream diagnostics;
    const LoadResult r = readLogFile(ale, file, c.kind, "cp1255", diagnostics);
    ASSERT_TRUE(r.goesOn) << c.what << ": " << r.message;
    EXPECT_EQ(ale.keys, c.keys) << c.what;
    EXPECT_EQ(ale.header.size(), c.headerLines) << c.what;
    // Guards the table itself: if both readers gave the same result, the checks above would pass
    // even with the kind ignored. For the ALE named clip.log the name picks the text reader, which
    // finds the same three keys but 0 heading lines instead of 7. The x.ale row skips this, as
    // name and kind agree there.
    if (logKindOf(file) != c.kind) {
        // The reader the name picks reads something else, or nothing.
        Ale byName;
        const LoadResult named = readLogFile(byName, file, "cp1255", diagnostics);
        // One difference is enough: a refused load, other keys or another number of heading lines.
        EXPECT_FALSE(named.goesOn && byName.keys == ale.keys &&
                     byName.header.size() == ale.header.size())
            << c.what << ": the case shows no reader given";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLogFileAs,
    ::testing::Values(KindCase{"an ALE without its extension", "ale_basic_lf.ale", "clip.log",
                               LogKind::Ale, Texts{"Name", "Start", "End"}, 7},
                      KindCase{"a CSV named as text", "csv_semicolon.csv", "sound.txt",
                               LogKind::Csv, Texts{"Name", "Scene", "Note"}, 0},
                      KindCase{"text named as an ALE", "txt_shotlist.txt", "notes.ale",
                               LogKind::Txt, Texts{"Name", "Scene", "Take", "Note"}, 0},
                      KindCase{"an ALE by its own extension", "ale_basic_cr.ale", "x.ale",
                               LogKind::Ale, Texts{"Name", "Start", "End"}, 7}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// None of these files is created here, so the kind has to come from the name alone. Text is the
// fallback, also for ".ale", whose leading dot starts no extension.
TEST(LogKindOf, ReadsTheLowerCasedExtension) {
    EXPECT_EQ(logKindOf("a/Log.XLSX"), LogKind::Xlsx);
    EXPECT_EQ(logKindOf("Log.Csv"), LogKind::Csv);
    EXPECT_EQ(logKindOf("Log.ale"), LogKind::Ale);
    EXPECT_EQ(logKindOf("Log.txt"), LogKind::Txt);
    EXPECT_EQ(logKindOf(".ale"), LogKind::Txt);
    EXPECT_EQ(logKindOf("noextension"), LogKind::Txt);
}

TEST(ReadLogFile, CsvGoesToTheCsvReader) {
    ScratchDir dir;
    const auto file = dir.write("Log.CSV", "Name,Start\r\nA001,10:00:00:00\r\n");
    Ale ale;
    const LoadResult r = readLog(ale, file);
    ASSERT_TRUE(r.goesOn) << r.message;
    EXPECT_EQ(ale.keys, (Texts{"Name", "Start"}));
    // Compares the whole last column: one row, with no carriage return left over from the CRLF
    // line end.
    EXPECT_EQ(ale.body[1], Texts{"10:00:00:00"});
}

TEST(ReadLogFile, XlsxGoesToTheWorkbookReader) {
    // Not a zip: only the workbook reader fails on this; the text reader
    // would have found three columns.
    ScratchDir dir;
    const auto file = dir.write("Log.xlsx", "A\tB\tC\n1\t2\t3\n");
    Ale ale;
    const LoadResult r = readLog(ale, file);
    EXPECT_FALSE(r.goesOn);
    EXPECT_NE(r.message.find(file.string()), std::string::npos) << r.message;
    EXPECT_TRUE(ale.keys.empty());
}

TEST(ReadLogFile, UndecodableTextEndsWithTheEncodingMessage) {
    ScratchDir dir;
    // 0xFF has no character in cp1255 and cannot occur in UTF-8, so neither reading can succeed.
    // It stands past the start of the file, where it cannot pass for half of a UTF-16 mark.
    const auto file = dir.write("notes.txt", "A\tB\tC\n\xFF\t2\t3\n");
    Ale ale;
    const LoadResult r = readLog(ale, file);
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Failed to read the ALE, try another encoding\n" + file.string() +
                             ": line 2 holds bytes that are not defined in cp1255");
    EXPECT_TRUE(ale.keys.empty());
}

// ALE and text files whose bytes name their encoding are read in it,
// whatever "Input:" says, and the load says so; any other file reads in the
// chosen encoding as it always did.
struct OwnEncodingCase {
    // Also becomes the test's name through caseName, so descriptions must stay distinct after that
    // conversion.
    const char* what;
    std::string name;
    std::string bytes;
    std::string inputEncoding;
    // Needs two entries: [0] is compared with keys[1] and [1] with body[1][0].
    Texts firstColumn; // the names, then the cells of the second column
    // Left empty for text files, which have no heading; the header check is then skipped.
    std::string firstHeadingLine;
    // Expected in UTF-8, and empty when the file was read in the encoding that was asked for.
    std::string note;
};

// Builds the bytes of a UTF-16 file, mark first, so the text passed in must not hold a mark of its
// own. U+00E9 becomes 00 E9 in big-endian order and E9 00 in little-endian order.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Bytes are appended one at a time because the high byte of an ASCII character is zero,
        // which would end a C string.
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// Both bytes of each accented letter also exist in cp1255, so decoding with the chosen code page
// would not fail but give wrong text; UTF-8 has to be tried first.
const std::string joseCafe = "Jos\xC3\xA9 caf\xC3\xA9";
// Builds an ALE of three columns and one row, with the note in the second column, where the shared
// test looks. The note must hold no tab or line end, or it would split into further fields or
// rows.
const std::string aleWith(const std::string& note) {
    return "Heading\nFIELD_DELIM\tTABS\nFPS\t25\n\nColumn\nName\tNote\tTape\n\nData\nA001\t" +
           note + "\tT1\n";
}
// These two texts name cp1255 and so fit just the cases that choose it; the ISO-8859-1 case spells
// out its own.
const std::string readAsUtf8 = "Read as UTF-8: the file is UTF-8, not cp1255.";
const std::string readAsUtf16 = "Read as UTF-16: the file is UTF-16, not cp1255.";

class ReadInOwnEncoding : public ::testing::TestWithParam<OwnEncodingCase> {};

TEST_P(ReadInOwnEncoding, WhateverInputSays) {
    const auto& c = GetParam();
    ScratchDir dir;
    Ale ale;
    std::ostringstream diagnostics;
    const LoadResult r = readLogFile(ale, dir.write(c.name, c.bytes), c.inputEncoding, diagnostics);
    ASSERT_TRUE(r.goesOn) << r.message;
    // A change of encoding is reported in note, while message stays empty for a load that
    // succeeds.
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.note, c.note);
    // Every case has three columns; stopping here keeps the indexing of keys[1] and body[1] below
    // within range.
    ASSERT_EQ(ale.keys.size(), 3u);
    EXPECT_EQ(ale.keys[1], c.firstColumn[0]);
    EXPECT_EQ(ale.body[1][0], c.firstColumn[1]);
    if (!c.firstHeadingLine.empty()) {
        ASSERT_FALSE(ale.header.empty());
        EXPECT_EQ(ale.header[0], c.firstHeadingLine);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInOwnEncoding,
    ::testing::Values(
        OwnEncodingCase{"UTF-8 under cp1255",
                        "log.ale",
                        aleWith(joseCafe),
                        "cp1255",
                        {"Note", joseCafe},
                        "Heading",
                        readAsUtf8},
        OwnEncodingCase{"UTF-8 under utf-8 says nothing",
                        "log.ale",
                        aleWith(joseCafe),
                        "utf-8",
                        {"Note", joseCafe},
                        "Heading",
                        ""},
        OwnEncodingCase{"UTF-8 under ISO-8859-1",
                        "log.ale",
                        aleWith(joseCafe),
                        "ISO-8859-1",
                        {"Note", joseCafe},
                        "Heading",
                        "Read as UTF-8: the file is UTF-8, not ISO-8859-1."},
        OwnEncodingCase{"UTF-8 text file",
                        "notes.txt",
                        "Name\tNote\tTape\nA001\t" + joseCafe + "\tT1\n",
                        "cp1255",
                        {"Note", joseCafe},
                        "",
                        readAsUtf8},
        OwnEncodingCase{"a UTF-8 mark is dropped",
                        "log.ale",
                        "\xEF\xBB\xBF" + aleWith("x"),
                        "cp1255",
                        {"Note", "x"},
                        "Heading",
                        readAsUtf8},
        OwnEncodingCase{"a UTF-8 mark under utf-8 is dropped too",
                        "log.ale",
                        "\xEF\xBB\xBF" + aleWith("x"),
                        "utf-8",
                        {"Note", "x"},
                        "Heading",
                        ""},
        OwnEncodingCase{"a UTF-8 mark starts the names of a text file",
                        "notes.txt",
                        "\xEF\xBB\xBFName\tNote\tTape\nA001\tx\tT1\n",
                        "cp1255",
                        {"Note", "x"},
                        "",
                        readAsUtf8},
        OwnEncodingCase{"UTF-16LE with its mark",
                        "log.ale",
                        utf16(u"Heading\r\nColumn\r\nName\tNote\tTape\r\n\r\nData\r\nA\t"
                              u"\u05E9\u05DC\u05D5\u05DD\tT\r\n",
                              false),
                        "cp1255",
                        {"Note", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
                        "Heading",
                        readAsUtf16},
        OwnEncodingCase{"UTF-16BE with its mark",
                        "log.ale",
                        utf16(u"Heading\rColumn\rName\tNote\tTape\rData\rA\tJos\u00E9\tT\r", true),
                        "cp1255",
                        {"Note", "Jos\xC3\xA9"},
                        "Heading",
                        readAsUtf16},
        OwnEncodingCase{"UTF-16 under utf-16 says nothing",
                        "log.ale",
                        utf16(u"Heading\rColumn\rName\tNote\tTape\rData\rA\tx\tT\r", false),
                        "utf-16",
                        {"Note", "x"},
                        "Heading",
                        ""},
        // Not UTF-8: the chosen code page, as always.
        OwnEncodingCase{"UTF-8 with a stray byte reads in the code page",
                        "log.ale",
                        aleWith("Jos\xC3\xA9 \xE9"),
                        "cp1255",
                        {"Note", "Jos\xD6\xB3\xC2\xA9 \xD7\x99"},
                        "Heading",
                        ""},
        OwnEncodingCase{"a UTF-8 mark before bytes that are no UTF-8",
                        "log.ale",
                        "\xEF\xBB\xBF" + aleWith("\xE9"),
                        "cp1255",
                        {"Note", "\xD7\x99"},
                        "\xD7\x9F\xC2\xBB\xC2\xBFHeading",
                        ""},
        OwnEncodingCase{"plain ASCII says nothing",
                        "log.ale",
                        aleWith("cafe"),
                        "cp1255",
                        {"Note", "cafe"},
                        "Heading",
                        ""}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(ReadInOwnEncoding, ACodePageFileReadsAsBefore) {
    const auto file = fixture("ale_hebrew_cp1255.ale");
    std::string text;
    // Runs the two steps by hand, decoding to text and then parsing it, to get the result that
    // readLog must match for a file that stays in its code page.
    ASSERT_TRUE(decodelog(file, "cp1255", text).goesOn);
    Ale expected;
    ASSERT_TRUE(readale(expected, text).goesOn);
    Ale ale;
    const LoadResult r = readLog(ale, file);
    ASSERT_TRUE(r.goesOn);
    EXPECT_EQ(r.note, "");
    EXPECT_EQ(ale.keys, expected.keys);
    EXPECT_EQ(ale.header, expected.header);
    ASSERT_EQ(ale.body.size(), expected.body.size());
    // Compares the first row of each column, so the fixture must hold at least one data row.
    for (std::size_t c = 0; c < ale.body.size(); ++c)
        EXPECT_EQ(ale.body[c][0], expected.body[c][0]);
}

TEST(ReadLogFile, MissingFileNamesIt) {
    ScratchDir dir;
    // This path is not created, and the .ale extension sends it to the ALE reader.
    const auto file = dir.path() / "gone.ale";
    Ale ale;
    const LoadResult r = readLog(ale, file);
    EXPECT_FALSE(r.goesOn);
    EXPECT_NE(r.message.find(file.string()), std::string::npos) << r.message;
}

// A named pipe under a log file's name ends the load at once with "not a
// regular file", whichever reader its extension picks.
TEST(ReadLogFile, NamedPipeIsNoLogFile) {
    for (const char* name : {"pipe.csv", "pipe.ale", "pipe.txt", "pipe.xlsx"}) {
        ScratchDir dir;
        // Opening a pipe for reading normally waits for a writer, so the file type has to be
        // checked before the file is opened; a load that opened it first could hang this test
        // rather than fail it.
        const testsupport::NamedPipe pipe(dir.path() / name);
        Ale ale;
        const LoadResult r = readLog(ale, pipe.path());
        EXPECT_FALSE(r.goesOn) << name;
        EXPECT_NE(r.message.find(pipe.path().string() + ": not a regular file (a named pipe)"),
                  std::string::npos)
            << r.message;
        EXPECT_TRUE(ale.keys.empty()) << name;
    }
}

TEST(ReadLogFile, FolderIsNoWorkbook) {
    ScratchDir dir;
    // A folder can carry a workbook's extension, so the name alone must not be taken as proof of a
    // file.
    std::filesystem::create_directory(dir.path() / "Log.xlsx");
    Ale ale;
    const LoadResult r = readLog(ale, dir.path() / "Log.xlsx");
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Could not open " + (dir.path() / "Log.xlsx").string() +
                             ": not a regular file (a folder)");
}

} // namespace
} // namespace rowmend
