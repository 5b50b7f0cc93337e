#include "document/openlog.h"

#include "document/filenames.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rowmend {
namespace {

using testsupport::fixture;
using testsupport::readBytes;
using testsupport::ScratchDir;
using Texts = std::vector<std::string>;

// Reads as the window does; the readers' console lines are not looked at here.
LoadResult readLog(Ale& ale, const std::filesystem::path& file) {
    std::ostringstream diagnostics;
    return readLogFile(ale, file, "cp1255", diagnostics);
}

struct NameCase {
    std::string name;
    std::string extension;
    std::string stem;
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ExtensionStartsAtTheLastDotNotAtLeadingDots) {
    EXPECT_EQ(extensionOf(GetParam().name), GetParam().extension) << GetParam().name;
    EXPECT_EQ(stemOf(GetParam().name), GetParam().stem) << GetParam().name;
}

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
    return dir.write(name, readBytes(fixture(fixtureName)));
}

struct PickCase {
    const char* what;
    std::string fixtureName;
    std::string name;
    bool goesOn;
    Texts keys;
    std::size_t headerLines;
};

class ReadLogFile : public ::testing::TestWithParam<PickCase> {};

TEST_P(ReadLogFile, PicksTheReaderByLowerCasedExtension) {
    const auto& c = GetParam();
    ScratchDir dir;
    const auto file = copyAs(dir, c.fixtureName, c.name);
    Ale ale;
    const LoadResult r = readLog(ale, file);
    EXPECT_EQ(r.goesOn, c.goesOn) << c.what << ": " << r.message;
    EXPECT_EQ(r.message.empty(), c.goesOn) << c.what << ": " << r.message;
    EXPECT_EQ(ale.keys, c.keys) << c.what;
    EXPECT_EQ(ale.header.size(), c.headerLines) << c.what;
}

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
    if (logKindOf(file) != c.kind) {
        // The reader the name picks reads something else, or nothing.
        Ale byName;
        const LoadResult named = readLogFile(byName, file, "cp1255", diagnostics);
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
    const auto file = dir.write("notes.txt", "A\tB\tC\n\xFF\t2\t3\n");
    Ale ale;
    const LoadResult r = readLog(ale, file);
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Failed to read the ALE, try another encoding\n" + file.string() +
                             ": line 2 holds bytes that are not defined in cp1255");
    EXPECT_TRUE(ale.keys.empty());
}

TEST(ReadLogFile, MissingFileNamesIt) {
    ScratchDir dir;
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
    std::filesystem::create_directory(dir.path() / "Log.xlsx");
    Ale ale;
    const LoadResult r = readLog(ale, dir.path() / "Log.xlsx");
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Could not open " + (dir.path() / "Log.xlsx").string() +
                             ": not a regular file (a folder)");
}

} // namespace
} // namespace rowmend
