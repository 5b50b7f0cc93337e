#include "document/jsonwrite.h"
#include "document/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rowmend {
namespace {

using Names = std::vector<std::string>;

struct SnapshotCase {
    const char* what;
    Ale doc;
    std::string text;
};

Ale make(Names header, Names keys, std::vector<Names> body) {
    Ale a;
    a.header = std::move(header);
    a.keys = std::move(keys);
    for (const Names& column : body)
        a.body.emplace_back(column);
    return a;
}

class Snapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(Snapshot, WritesTheExactTextAndReadsItBack) {
    const auto& c = GetParam();
    EXPECT_EQ(snapshotText(c.doc), c.text);
    Ale back;
    std::string err;
    ASSERT_TRUE(fromSnapshotText(back, c.text, &err)) << err;
    EXPECT_EQ(back.header, c.doc.header);
    EXPECT_EQ(back.report, c.doc.report);
    EXPECT_EQ(back.keys, c.doc.keys);
    EXPECT_EQ(back.body, c.doc.body);
}

Ale withReport(Ale a, Names report) {
    a.report = std::move(report);
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Snapshot,
    ::testing::Values(
        SnapshotCase{"empty", Ale{}, R"({"header": [], "body": [], "keys": []})"},
        SnapshotCase{
            "plain",
            make({"Heading", "FPS\t25", "Column"}, {"Name", "Start"}, {{"a", "b"}, {"1", "2"}}),
            R"({"header": ["Heading", "FPS\t25", "Column"], "body": [["a", "b"], )"
            R"(["1", "2"]], "keys": ["Name", "Start"], "Name": ["a", "b"], )"
            R"("Start": ["1", "2"]})"},
        // A repeated name has one member where it first stands, with the last column's cells.
        SnapshotCase{"repeated", make({}, {"A", "B", "A"}, {{"1"}, {"2"}, {"3"}}),
                     R"({"header": [], "body": [["1"], ["2"], ["3"]], "keys": ["A", "B", "A"], )"
                     R"("A": ["3"], "B": ["2"]})"},
        // Columns named after the fixed members add nothing of their own.
        SnapshotCase{"fixed names",
                     make({}, {"keys", "body", "header", "x"}, {{"k"}, {"b"}, {"h"}, {"y"}}),
                     R"({"header": [], "body": [["k"], ["b"], ["h"], ["y"]], )"
                     R"("keys": ["keys", "body", "header", "x"], "x": ["y"]})"},
        SnapshotCase{"escapes",
                     make({}, {"Sc\xc3\xa8ne"},
                          {{"a\"b\\c\r\nd\x01", "\xf0\x9f\x8e\xac", "\xd7\xa9\xd7\x9c"}}),
                     R"({"header": [], "body": [["a\"b\\c\r\nd\u0001", "\ud83c\udfac", )"
                     R"("\u05e9\u05dc"]], "keys": ["Sc\u00e8ne"], "Sc\u00e8ne": )"
                     R"(["a\"b\\c\r\nd\u0001", "\ud83c\udfac", "\u05e9\u05dc"]})"},
        SnapshotCase{"empty name and no rows", make({}, {"", "B"}, {{}, {}}),
                     R"({"header": [], "body": [[], []], "keys": ["", "B"], "": [], "B": []})"},
        // A CSV report's block stands beside the heading, before "keys".
        SnapshotCase{"report block",
                     withReport(make({}, {"File", "Take"}, {{"T1.wav"}, {"1"}}),
                                {"Project,Night \"Train\"", ""}),
                     R"({"header": [], "report": ["Project,Night \"Train\"", ""], )"
                     R"("body": [["T1.wav"], ["1"]], "keys": ["File", "Take"], )"
                     R"("File": ["T1.wav"], "Take": ["1"]})"},
        // With a block, a column named like it gets no mirror: one member of a
        // name. Without one, the column's mirror after "keys" is no block.
        SnapshotCase{"report block and a column named report",
                     withReport(make({}, {"report", "x"}, {{"r"}, {"y"}}), {"Roll,014"}),
                     R"({"header": [], "report": ["Roll,014"], "body": [["r"], ["y"]], )"
                     R"("keys": ["report", "x"], "x": ["y"]})"},
        SnapshotCase{"a column named report without a block",
                     make({}, {"report", "x"}, {{"r"}, {"y"}}),
                     R"({"header": [], "body": [["r"], ["y"]], "keys": ["report", "x"], )"
                     R"("report": ["r"], "x": ["y"]})"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Each byte that needs an escape is found wherever it stands against the
// eight-byte steps of the scan; the bytes on both edges of the plain range
// (blank and tilde) go out as they are.
TEST(Snapshot, EscapesEveryCharacterWhereverItStands) {
    const std::vector<std::pair<std::string, std::string>> specials = {
        {"\"", "\\\""},      {"\\", "\\\\"}, {"\x01", "\\u0001"},     {"\x1F", "\\u001f"},
        {"\x7F", "\\u007f"}, {"\n", "\\n"},  {"\xC3\xA9", "\\u00e9"}, {"\xFF", "\\ufffd"},
        {" ", " "},          {"~", "~"},
    };
    for (std::size_t length = 1; length <= 18; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& [raw, escaped] : specials) {
                const std::string text =
                    std::string(at, 'a') + raw + std::string(length - at - 1, 'b');
                const std::string expected = "\"" + std::string(at, 'a') + escaped +
                                             std::string(length - at - 1, 'b') + "\"";
                std::string out;
                appendJsonString(out, text);
                EXPECT_EQ(out, expected) << "length " << length << " at " << at;
            }
        }
    }
}

// A big document is written in pieces made on two threads; what reaches the
// sink is the whole text, in order, whatever the rows and names.
Ale bigDocument(std::size_t rows, const Names& keys) {
    Ale a;
    a.header = {"Heading", "FPS\t25"};
    a.keys = keys;
    for (std::size_t c = 0; c < keys.size(); ++c) {
        Names cells;
        for (std::size_t r = 0; r < rows; ++r)
            cells.push_back(r % 11 == 0   ? "\xD7\xA9\"q\" " + std::to_string(r)
                            : r % 13 == 0 ? ""
                                          : "clip_" + std::to_string(c) + "_" + std::to_string(r));
        a.body.emplace_back(cells);
    }
    return a;
}

TEST(SnapshotWrite, BigDocumentsReachTheSinkWholeAndInOrder) {
    struct Case {
        std::size_t rows;
        Names keys;
    };
    const std::vector<Case> cases = {
        {100, {"x", "y"}},
        {8192 * 4, {"A", "B", "A", "keys"}},
        {8192 * 4 + 1, {"Name"}},
        {8191 * 5, {"", "header", "B"}},
        {70000, {"N", "Start", "End", "Tape", "Note", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const Ale a = bigDocument(c.rows, c.keys);
        std::string sunk;
        std::size_t calls = 0;
        ASSERT_TRUE(writeSnapshot(a, [&](std::string_view text) {
            sunk += text;
            ++calls;
            return true;
        }));
        EXPECT_EQ(sunk, snapshotText(a));
        EXPECT_LT(calls, sunk.size() / 4096 + 2); // no flood of tiny writes
    }
}

TEST(SnapshotWrite, ASinkThatFailsOrThrowsEndsTheWrite) {
    const Ale a = bigDocument(8192 * 8, {"A", "B"});
    std::size_t calls = 0;
    EXPECT_FALSE(writeSnapshot(a, [&](std::string_view) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3u);
    calls = 0;
    EXPECT_THROW(writeSnapshot(a,
                               [&](std::string_view) -> bool {
                                   if (++calls == 2)
                                       throw std::runtime_error("disk gone");
                                   return true;
                               }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2u);
}

// The reader takes a cell without escapes as it stands and unescapes the
// others, wherever the escape stands against its eight-byte steps; a raw
// control character anywhere is damage.
TEST(SnapshotRead, CellsWithAndWithoutEscapesWhereverTheyStand) {
    const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\\\"", "\""}, {"\\\\", "\\"}, {"\\u00e9", "\xC3\xA9"},
        {"\\n", "\n"},  {"\\/", "/"},   {"x", "x"},
    };
    for (std::size_t length = 1; length <= 18; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            const std::string before(at, 'a');
            const std::string after(length - at - 1, 'b');
            for (const auto& [written, meant] : escapes) {
                const std::string text = "{\"header\": [], \"body\": [[\"" + before + written +
                                         after + "\", \"next\"]], \"keys\": [\"A\"]}";
                Ale back;
                std::string error;
                ASSERT_TRUE(fromSnapshotText(back, text, &error)) << text << ": " << error;
                EXPECT_EQ(back.body.at(0), (Names{before + meant + after, "next"})) << text;
            }
            const std::string raw = "{\"header\": [], \"body\": [[\"" + before + "\x01" + after +
                                    "\"]], \"keys\": [\"A\"]}";
            Ale back;
            EXPECT_FALSE(fromSnapshotText(back, raw, nullptr)) << length << " " << at;
        }
    }
}

TEST(Snapshot, AgreesWithAGeneralJsonReader) {
    // An independent parser must read the same document from our text.
    Ale a = make({"Column"}, {"N\xc3\xa4me", "T"}, {{"x\ty", "\xe2\x80\x8d"}, {"1", ""}});
    auto j = nlohmann::json::parse(snapshotText(a));
    EXPECT_EQ(j["keys"].get<Names>(), a.keys);
    EXPECT_EQ(j["body"].get<std::vector<Names>>(), a.body);
    EXPECT_EQ(j["header"].get<Names>(), a.header);
}

// Columns whose cells need no escaping go out as they stand, a piece of rows
// at a time: the same document for an independent parser, across the pieces.
TEST(Snapshot, BigPlainColumnsAgreeWithAGeneralJsonReader) {
    const std::size_t rows = 8192 * 2 + 3;
    Ale a;
    a.keys = {"Plain", "Empty first", "Escaped", "Plain"};
    for (std::size_t c = 0; c < a.keys.size(); ++c) {
        Names cells;
        for (std::size_t r = 0; r < rows; ++r)
            cells.push_back(r % 7 == c || (c == 1 && r == 0) ? ""
                            : c == 2 && r % 5 == 0           ? "q\"" + std::to_string(r)
                                                             : "c" + std::to_string(c * rows + r));
        a.body.emplace_back(cells);
    }
    std::string sunk;
    ASSERT_TRUE(writeSnapshot(a, [&](std::string_view text) {
        sunk += text;
        return true;
    }));
    const auto j = nlohmann::json::parse(sunk);
    EXPECT_EQ(j["body"].get<std::vector<Names>>(), a.body);
    EXPECT_EQ(j["Plain"].get<Names>(), a.body[3]);
    EXPECT_EQ(j["Empty first"].get<Names>(), a.body[1]);
}

TEST(Snapshot, DamagedTextLeavesTheDocumentAlone) {
    const char* damaged[] = {
        "",
        "[]",
        R"({"header": [], "body": [["a"]]})",                         // no keys
        R"({"header": [], "body": [["a"]], "keys": ["A", "B"]})",     // names do not match columns
        R"({"header": [], "body": [["a"], []], "keys": ["A", "B"]})", // ragged columns
        R"({"header": [], "body": [["a"]], "keys": ["A"]} x)",
        R"({"header": [], "body": [[1]], "keys": ["A"]})",
        R"({"header": [], "body": [["a]], "keys": ["A"]})",
        R"({"header": ["\x"], "body": [], "keys": []})",
    };
    for (const char* text : damaged) {
        Ale a = make({"H"}, {"Name"}, {{"keep"}});
        std::string err;
        EXPECT_FALSE(fromSnapshotText(a, text, &err)) << text;
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(a.keys, Names{"Name"});
        EXPECT_EQ(a.body[0], Names{"keep"});
        EXPECT_EQ(a.header, Names{"H"});
    }
}

// A column whose text needs no escaping anywhere goes out cell by cell as it
// stands; any other cell by cell through the escaping. Both must give the
// text the escaping gives, also for a column whose only byte to escape is in
// the text of a cell replaced since.
TEST(Snapshot, EveryColumnAsItsCellsAreEscaped) {
    Ale doc = make({"H"}, {"Plain", "Quote", "Hebrew", "Control", "Replaced", "Empty"},
                   {{"A001", "10:00:00:00", "", "/Volumes/RAID_01/a.mov"},
                    {"a", "say \"hi\"", "b", "c"},
                    {"\xD7\x90", "x", "y", "z"},
                    {"tab\there", "1", "2", "3"},
                    {"back\\slash", "2", "3", "4"},
                    {"", "", "", ""}});
    doc.setCell(4, 0, "mended");
    std::string body = "\"body\": [";
    for (std::size_t c = 0; c < doc.body.size(); ++c) {
        body += c ? ", [" : "[";
        for (std::size_t r = 0; r < doc.body[c].size(); ++r) {
            if (r)
                body += ", ";
            appendJsonString(body, doc.body[c][r]);
        }
        body += "]";
    }
    body += "]";
    const std::string text = snapshotText(doc);
    EXPECT_NE(text.find(body), std::string::npos) << text;
    Ale back;
    ASSERT_TRUE(fromSnapshotText(back, text));
    for (std::size_t c = 0; c < doc.body.size(); ++c)
        EXPECT_EQ(back.body[c], doc.body[c]) << c;
}

// Columns the caller holds already are read through, not built: left empty,
// their cells counted against the rows the caller gave and their text checked
// like any other; the columns around them are read as always.
TEST(Snapshot, KnownColumnsAreCheckedButLeftToTheCaller) {
    const std::size_t absent = Ale::knownAbsent;
    const Ale doc = make({"H"}, {"A", "B", "C"}, {{"a1", "a2"}, {"b\\1", "b\"2"}, {"c1", "c2"}});
    const std::string text = snapshotText(doc);
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> known;
        bool ok;
    };
    std::string brokenInB = text;
    brokenInB.replace(brokenInB.find(R"("b\\1")"), 6, R"("b\x1")"); // a bad escape in column B
    const Case cases[] = {
        {"none known", text, {}, true},
        {"the middle one", text, {absent, 2, absent}, true},
        {"all of them", text, {2, 2, 2}, true},
        {"fewer entries than columns", text, {2}, true},
        {"a count that differs", text, {absent, 3, absent}, false},
        {"an empty column said to hold rows", snapshotText(make({}, {"A"}, {{}})), {1}, false},
        {"damage inside a known column", brokenInB, {absent, 2, absent}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ale back = make({"keep"}, {"K"}, {{"k"}});
        std::string err;
        ASSERT_EQ(fromSnapshotText(back, c.text, &err, {}, c.known), c.ok) << err;
        if (!c.ok) {
            EXPECT_NE(err.find("damaged snapshot"), std::string::npos) << err;
            EXPECT_EQ(back.keys, Names{"K"});
            continue;
        }
        EXPECT_EQ(back.header, doc.header);
        EXPECT_EQ(back.keys, doc.keys);
        ASSERT_EQ(back.body.size(), 3u);
        for (std::size_t col = 0; col < 3; ++col) {
            const bool known = col < c.known.size() && c.known[col] != absent;
            if (known)
                EXPECT_TRUE(back.body[col].empty()) << col;
            else
                EXPECT_EQ(back.body[col], doc.body[col]) << col;
        }
    }
}

TEST(Snapshot, ReaderAcceptsOtherMemberOrderAndExtraValues) {
    Ale a;
    ASSERT_TRUE(fromSnapshotText(
        a, R"( { "keys" : ["A"], "extra": {"n": [1, 2.5e3, true, null, {"x": "y"}]},)"
           "\n"
           R"( "body": [["v\/\u00e9"]], "header": ["h"] } )"));
    EXPECT_EQ(a.keys, Names{"A"});
    EXPECT_EQ(a.body[0], Names{"v/\xc3\xa9"});
    EXPECT_EQ(a.header, Names{"h"});
}

class SnapshotFile : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rowmend_ale_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SnapshotFile, RestoreGivesBackRenamedColumnAndCells) {
    Ale a = make({"Heading", "Column"}, {"Name", "Start"}, {{"clip\xc3\xa9"}, {"01:00:00:00"}});
    const auto file = dir / "s.und";
    std::string err;
    ASSERT_TRUE(a.backup(file, &err)) << err;
    a.keys[0] = "Renamed";
    a.setCell(0, 0, "changed");
    ASSERT_TRUE(a.restore(file, &err)) << err;
    EXPECT_EQ(a.keys, (Names{"Name", "Start"}));
    EXPECT_EQ(a.body[0][0], "clip\xc3\xa9");
    // The file is plain ASCII on one line, with no line break at its end.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, snapshotText(a));
    for (char c : bytes)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80 && c != '\n');
}

// A snapshot replaces whatever its file held, however long, and never
// writes through a link standing at its name.
TEST_F(SnapshotFile, ReplacesTheFileContentButFollowsNoLink) {
    const Ale a = make({"H"}, {"A"}, {{"1", "2"}});
    const auto file = dir / "old.und";
    std::ofstream(file) << std::string(100000, 'x');
    std::string err;
    ASSERT_TRUE(a.backup(file, &err)) << err;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), snapshotText(a));

    const auto target = dir / "target.txt";
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, dir / "link.und");
    EXPECT_FALSE(a.backup(dir / "link.und", &err));
    EXPECT_NE(err.find("link.und"), std::string::npos) << err;
    std::ifstream kept(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "keep");
}

TEST_F(SnapshotFile, MissingOrDamagedFileIsReported) {
    Ale a = make({}, {"A"}, {{"1"}});
    std::string err;
    EXPECT_FALSE(a.restore(dir / "none.und", &err));
    EXPECT_NE(err.find("none.und"), std::string::npos);
    std::ofstream(dir / "bad.und") << "{\"header\": [";
    EXPECT_FALSE(a.restore(dir / "bad.und", &err));
    EXPECT_EQ(a.body[0], Names{"1"});
    // A folder that does not exist cannot take a snapshot.
    EXPECT_FALSE(a.backup(dir / "no" / "such" / "x.und", &err));
    EXPECT_FALSE(err.empty());
}

} // namespace
} // namespace rowmend
