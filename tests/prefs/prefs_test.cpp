/*
 * Runs Prefs against a real folder and checks the bytes left in preferences.json, the lines
 * printed and the values read back. A test may first write a file with givenFile, then builds
 * Prefs from a version and a data folder, calls load, and looks at the result. The tests cover the
 * ways a load can go: no file, a file of the same version, one of another version, and one that
 * cannot be read. The hand-written default text is the common yardstick, both for exact comparison
 * and as the base of altered records, so a changed default has to be changed there too.
 */
#include "prefs/keys.h"
#include "prefs/prefs.h"

#include <string>

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <vector>

#include "tests/document/scratchdir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using rowmend::Prefs;
using rowmend::testsupport::readBytes;

namespace {

// Failures name the case rather than dumping its bytes.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the case types. The constraint limits it to types with a name member.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The file a first start writes, spelled out by hand.
const std::string kDefaultFile = R"({
    "version": "1.1.8",
    "colorsystem": "25",
    "lastloc": "",
    "lastinputloc": "",
    "mainPos": [],
    "columnwidth": [],
    "sourceSub": 1,
    "headerlist": [
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        ""
    ],
    "seperatorlist": [
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        ""
    ],
    "searchlist": [
        "*",
        "*",
        "|"
    ],
    "extract": "Name",
    "replace": "Name",
    "delete": "Duration",
    "remove_path": "Sync Audio",
    "remove_extention": false,
    "firstchar": "1",
    "lastchar": "20",
    "timecodesource": "Start",
    "timecodeTarget": "Start",
    "timecodeoperator": "To Frames",
    "timecodevalue": "00:00:01:00",
    "digitamount": "7",
    "headingFPS": "FPS 25",
    "headingFormat": "VIDEO_FORMAT 1080",
    "currentmergecolumn": "Name",
    "targetmergecolumn": "file nr",
    "currentstart": "Start",
    "currentend": "End",
    "targetstart": "Start",
    "targetend": "End",
    "columnstocopy": [],
    "mergetype": 1,
    "mergeIgnoreCase": false,
    "mergeIgnoreExtension": false,
    "mergeFirstChars": 0,
    "binview": "all_headings",
    "aleinputencoding": "cp1255",
    "aleoutputencoding": "cp1255",
    "clipboard": true,
    "tracklist": [
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true,
        true
    ],
    "uppercase": true
})";

// The same record once viewpath has been added and saved: it comes last.
std::string withViewpath(const fs::path& views) {
    std::string text = kDefaultFile;
    // The default text ends in a newline and a closing brace, so size() - 2 is the spot right
    // after the last value. The comma goes there, and dump() adds the quotes and escapes the path.
    text.insert(text.size() - 2, ",\n    \"viewpath\": " + Json(views.string()).dump());
    return text;
}

// GoogleTest builds a new fixture object for each test, so no test sees the members of another.
class PrefsTest : public ::testing::Test {
protected:
    // Has to be declared before root and data: members are initialised in order of declaration,
    // and both paths are built from this one.
    rowmend::testsupport::ScratchDir scratch;
    const fs::path root = scratch.path();
    // Only a path. The fixture does not create the folder, which lets a test begin with none at
    // all.
    const fs::path data = root / "KLP" / "Rowmend";

    // A data folder that already holds a preferences file with this text.
    void givenFile(const std::string& text) {
        // The relative path in the next call has to name the same folder as data.
        fs::create_directories(data);
        scratch.write("KLP/Rowmend/preferences.json", text);
    }

    // The defaults as a record of this version, with some changes applied.
    static Json defaultsWith(const Json& changes) {
        Json record = Json::parse(kDefaultFile);
        // A key already in the record keeps its place and gets the new value; an unknown key is
        // added at the end.
        for (const auto& [key, value] : changes.items())
            record[key] = value;
        return record;
    }

    // Loads quietly; the diagnostics are checked where they matter.
    void load(Prefs& prefs) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        prefs.loadprefs();
        // Reading the captured text also ends the capture. Each load overwrites out and err, so
        // check them before loading again.
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
    }

    std::string out;
    std::string err;
};

TEST_F(PrefsTest, FirstStartWritesTheDefaultsWithoutViewpath) {
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(out, "succes\nSAVING\n");
    // The file has no viewpath although the record in memory does, as the check on
    // text("viewpath") below shows. It reaches the file with the next save.
    EXPECT_EQ(readBytes(data / "preferences.json"), kDefaultFile);
    EXPECT_TRUE(fs::is_directory(data / "views"));
    EXPECT_EQ(prefs.text("viewpath"), (data / "views").string());
    EXPECT_EQ(prefs.viewsFolder(), data / "views");
}

TEST_F(PrefsTest, EveryNamedKeyHasADefaultInTheOrderOfTheFile) {
    Prefs prefs("1.1.8", data);
    load(prefs);
    std::vector<std::string> written;
    for (const auto& [key, value] : prefs.record().items())
        written.push_back(key);
    const std::vector<std::string> named(rowmend::pref::withDefaults.begin(),
                                         rowmend::pref::withDefaults.end());
    // Stops the test here if nothing was recorded, because back() and pop_back() on an empty
    // vector are undefined.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), rowmend::pref::viewpath);
    // viewpath is not among the keys with defaults, so it is taken off before the two lists are
    // compared in order.
    written.pop_back();
    EXPECT_EQ(written, named);
}

TEST_F(PrefsTest, ConsoleLinesGoWhereTheCallerSays) {
    std::ostringstream console;
    Prefs prefs("1.1.8", data, console);
    load(prefs);
    EXPECT_EQ(console.str(), "succes\nSAVING\n");
    // The capture of standard output stays empty, so the lines went to the given stream instead of
    // being printed twice.
    EXPECT_EQ(out, "");
}

TEST_F(PrefsTest, SavingPutsViewpathLast) {
    Prefs prefs("1.1.8", data);
    load(prefs);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(prefs.saveprefs());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SAVING\n");
    EXPECT_EQ(readBytes(data / "preferences.json"), withViewpath(data / "views"));

    // A key added during the run goes before viewpath, not after it.
    prefs.set("zzz", "new");
    ASSERT_TRUE(prefs.saveprefs());
    const Json saved = Json::parse(readBytes(data / "preferences.json"));
    // Json keeps members in file order, so back() is the last one written. With a json type that
    // sorts its keys, zzz would come after viewpath and this would read "new".
    EXPECT_EQ(saved.back(), (data / "views").string());
    EXPECT_EQ(saved["zzz"], "new");
}

TEST_F(PrefsTest, ARecordOfThisVersionIsTakenAsItIsAndNotRewritten) {
    const Json record = defaultsWith({{"mainPos", {10, 20, 600, 800}},
                                      {"binview", "mine"},
                                      {"aleinputencoding", "utf-8"},
                                      {"custom", {{"a", 1}}}});
    // Indented by 2 where the program's own files use 4. Even a rewrite with equal values would
    // change the bytes and fail the last check of this test.
    const std::string text = record.dump(2);
    givenFile(text);
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(out, "");
    EXPECT_EQ(prefs.ints("mainPos"), (std::vector<int>{10, 20, 600, 800}));
    EXPECT_EQ(prefs.text("binview"), "mine");
    EXPECT_EQ(prefs.text("aleinputencoding"), "utf-8");
    EXPECT_EQ(prefs.record()["custom"], Json({{"a", 1}}));
    // Changes reach the file only at a reset or when the window closes.
    EXPECT_EQ(readBytes(data / "preferences.json"), text);
}

struct VersionCase {
    const char* name;
    Json version; // null: no version member at all
};

// Joins the folder and load helpers of PrefsTest with a parameter, so the test body runs once for
// each listed version.
class PrefsVersionTest : public PrefsTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PrefsVersionTest, AnotherVersionResetsEveryKnownKeyButKeepsUnknownOnes) {
    Json record = defaultsWith(
        {{"mainPos", {1, 2, 3, 4}}, {"binview", "mine"}, {"extract", "Tape"}, {"custom", "kept"}});
    // A null in the case stands for a file without the member, so the key is erased rather than
    // stored as null.
    if (GetParam().version.is_null())
        record.erase("version");
    else
        record["version"] = GetParam().version;
    givenFile(record.dump(4));

    Prefs prefs("1.1.8", data);
    load(prefs);
    // A reset prints only the saving line, without the "succes" that a first start prints before
    // it.
    EXPECT_EQ(out, "SAVING\n");
    const Json saved = Json::parse(readBytes(data / "preferences.json"));
    EXPECT_EQ(saved["version"], "1.1.8");
    EXPECT_EQ(saved["mainPos"], Json::array());
    EXPECT_EQ(saved["binview"], "all_headings");
    EXPECT_EQ(saved["extract"], "Name");
    EXPECT_EQ(saved["custom"], "kept");
    // Unlike the file of a first start, the one written by this reset already contains viewpath,
    // in last place.
    EXPECT_EQ(saved.back(), (data / "views").string());
    EXPECT_EQ(prefs.text("binview"), "all_headings");
}

// The "newer" case shows that any difference resets the record, not just a lower version. The
// number 1.18 stands for a version that is not a text. The names become part of the test names, so
// they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, PrefsVersionTest,
                         ::testing::Values(VersionCase{"older", "1.1.7"},
                                           VersionCase{"newer", "2.0"},
                                           VersionCase{"missing", nullptr},
                                           VersionCase{"number", 1.18}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, TheVersionComparedIsTheOneGivenToTheConstructor) {
    // The file says 1.1.8 and the constructor 1.2.0, so binview has to fall back to its default
    // and the new version take over.
    givenFile(defaultsWith({{"binview", "mine"}}).dump(4));
    Prefs prefs("1.2.0", data);
    load(prefs);
    EXPECT_EQ(prefs.text("version"), "1.2.0");
    EXPECT_EQ(prefs.text("binview"), "all_headings");
}

struct BrokenCase {
    const char* name;
    // The whole content of the file, byte for byte. It need not be valid JSON or valid UTF-8.
    std::string text;
};

class PrefsBrokenFileTest : public PrefsTest, public ::testing::WithParamInterface<BrokenCase> {};

// The files put aside beside the preferences.
std::vector<fs::path> putAside(const fs::path& data) {
    // Matches by prefix because the tests do not know which time ends the name. Directory order is
    // unspecified, so callers check that there is exactly one entry before using front(). The
    // folder has to exist, or the iterator throws.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("preferences.json.damaged-"))
            found.push_back(entry.path());
    return found;
}

// Replaced by the defaults, but only once put aside whole: nothing of a
// damaged file is lost, and the user is told where it went.
TEST_P(PrefsBrokenFileTest, IsPutAsideAndReplacedByTheDefaults) {
    givenFile(GetParam().text);
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(readBytes(data / "preferences.json"), kDefaultFile);
    EXPECT_EQ(prefs.text("extract"), "Name");
    const std::vector<fs::path> aside = putAside(data);
    // An empty file is replaced without a copy or a note. The return is needed because the checks
    // below expect one of each.
    if (GetParam().text.empty()) {
        // Nothing to keep.
        EXPECT_TRUE(aside.empty());
        EXPECT_TRUE(prefs.notes().empty());
        return;
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside.front()), GetParam().text);
    ASSERT_EQ(prefs.notes().size(), 1u);
    // The search text stops at the open bracket, since the reason that follows differs from case
    // to case.
    EXPECT_NE(prefs.notes().front().find("The preferences could not be read ("), std::string::npos);
    EXPECT_NE(prefs.notes().front().find("The file was kept as " + aside.front().string() + "."),
              std::string::npos)
        << prefs.notes().front();
}

TEST_F(PrefsTest, AFileOverAMegabyteIsPutAsideUnread) {
    // The filling alone is as long as the limit, so the text around it takes the file just over.
    // It is well-formed JSON of the current version, which leaves size as the only reason to
    // refuse it.
    const std::string big = "{\"version\": \"1.1.8\", \"x\": \"" +
                            std::string(Prefs::kMaxPreferencesBytes, 'x') + "\"}";
    givenFile(big);
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(readBytes(data / "preferences.json"), kDefaultFile);
    ASSERT_EQ(putAside(data).size(), 1u);
    EXPECT_EQ(fs::file_size(putAside(data).front()), big.size());
    ASSERT_EQ(prefs.notes().size(), 1u);
    EXPECT_NE(prefs.notes().front().find("(it is larger than 1 MiB)"), std::string::npos)
        << prefs.notes().front();
}

TEST_F(PrefsTest, OneDamagedFileIsKeptTheLatest) {
    givenFile("{ broken");
    // An earlier damaged file. After the load only the new one may remain, so the single file
    // found has to hold "{ broken" and not "{ older".
    scratch.write("KLP/Rowmend/preferences.json.damaged-20200101-000000", "{ older");
    Prefs prefs("1.1.8", data);
    load(prefs);
    const std::vector<fs::path> aside = putAside(data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside.front()), "{ broken");
}

// A damaged file that cannot even be put aside is left as it is: the run
// starts from the defaults, says so, and never writes over the file.
TEST_F(PrefsTest, ADamagedFileThatCannotBePutAsideIsLeftAsItIs) {
    givenFile("{ broken");
    // Folders where the file would go, for this second and the next two: a
    // file cannot be renamed over a folder that holds something.
    const std::time_t now = std::time(nullptr);
    // Blocks three names, since the clock may move to the next second between this loop and the
    // load. With a start at 12:00:00 the names ending in 120000, 120001 and 120002 are taken.
    for (std::time_t t = now; t < now + 3; ++t) {
        char date[32];
        std::tm local{};
        ::localtime_r(&t, &local);
        // Has to give the same local-time pattern as the names Prefs makes, or the folders would
        // block nothing. The result is 15 characters and a null, which fits in date.
        std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
        fs::create_directories(data / ("preferences.json.damaged-" + std::string(date)) / "x");
    }
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(prefs.text("extract"), "Name");
    EXPECT_EQ(readBytes(data / "preferences.json"), "{ broken");
    ASSERT_EQ(prefs.notes().size(), 1u);
    EXPECT_NE(prefs.notes().front().find("is left as it is, and the settings of this run are not "
                                         "saved"),
              std::string::npos)
        << prefs.notes().front();
    std::string error;
    ::testing::internal::CaptureStdout();
    // An explicit save is refused as well, so the damaged bytes are still there after it.
    EXPECT_FALSE(prefs.saveprefs(&error));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(readBytes(data / "preferences.json"), "{ broken");
}

// The first two cases are valid JSON whose top level is not an object. The nested one is balanced
// and about 200 KB, well below the size limit, so it tests depth and not length. The empty one
// takes the early return in the test.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsBrokenFileTest,
    ::testing::Values(BrokenCase{"array", R"([{"version": "1.1.8"}])"},
                      BrokenCase{"string", R"("1.1.8")"}, BrokenCase{"notJson", "version=1.1.8"},
                      BrokenCase{"truncated", R"({"version": "1.1.8", "extract": "Na)"},
                      BrokenCase{"empty", ""},
                      BrokenCase{"invalidUtf8", "{\"version\": \"1.1.8\", \"x\": \"\xff\"}"},
                      BrokenCase{"deeplyNested",
                                 "{\"version\": \"1.1.8\", \"x\": " + std::string(100000, '[') +
                                     std::string(100000, ']') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ADirectoryInPlaceOfTheFileIsReportedAndLoadingGoesOn) {
    // Makes a folder with the name of the file, so the path exists but cannot be read as a file.
    fs::create_directories(data / "preferences.json");
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_NE(err, "");
    EXPECT_EQ(prefs.text("extract"), "Name");
    EXPECT_EQ(prefs.text("viewpath"), (data / "views").string());
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeIsReportedAndLoadingGoesOn) {
    // A plain file where the data folder's parent should be.
    scratch.write("KLP", "in the way");
    Prefs prefs("1.1.8", data);
    load(prefs);
    // The failed folder is announced first and a save is still attempted. The error output then
    // has to name the file that could not be written.
    EXPECT_EQ(out, "mkdir settingsfolder failed\nSAVING\n");
    EXPECT_NE(err.find((data / "preferences.json").string()), std::string::npos);
    EXPECT_EQ(prefs.text("binview"), "all_headings");
    // The path is set even though the folder cannot exist here, so a filled viewpath does not
    // prove that there is a folder behind it.
    EXPECT_EQ(prefs.text("viewpath"), (data / "views").string());

    std::string error;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // A failed save returns false and puts a text into the string passed in.
    EXPECT_FALSE(prefs.saveprefs(&error));
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(error, "");
}

TEST_F(PrefsTest, ViewpathInTheFileIsIgnored) {
    const fs::path elsewhere = root / "elsewhere";
    // The stored path differs from the one derived from the data folder. The checks below show
    // that it is neither used nor created as a folder.
    givenFile(defaultsWith({{"viewpath", elsewhere.string()}}).dump(4));
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(prefs.text("viewpath"), (data / "views").string());
    EXPECT_TRUE(fs::is_directory(data / "views"));
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(PrefsTest, NonAsciiTextIsEscapedAndReadBack) {
    Prefs prefs("1.1.8", data);
    load(prefs);
    // Written as UTF-8 bytes. A hex escape takes in every hex digit that follows it, so a letter
    // from a to f right after one would have to go into a separate literal.
    const std::string name = "Sc\xC3\xA8ne \xF0\x9F\x8E\xAC \xE2\x80\x8D";
    prefs.set("extract", name);
    prefs.set("columnstocopy", std::vector<std::string>{"\xC3\x89tat", "tab\there"});
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(prefs.saveprefs());
    ::testing::internal::GetCapturedStdout();

    const std::string text = readBytes(data / "preferences.json");
    // The four bytes F0 9F 8E AC are code point 1F3AC, too large for one escape, so they appear as
    // the pair d83c and dfac. The raw literal keeps the backslashes as they stand in the file.
    EXPECT_NE(text.find(R"("extract": "Sc\u00e8ne \ud83c\udfac \u200d",)"), std::string::npos);
    EXPECT_NE(text.find(R"("\u00c9tat",)"), std::string::npos);
    EXPECT_NE(text.find(R"("tab\there")"), std::string::npos);
    // The loop variable has to be unsigned: where char is signed, bytes from 0x80 up would be
    // negative and pass the comparison.
    for (unsigned char c : text)
        ASSERT_LT(c, 0x80) << "the file must be plain ASCII";

    // A second object on the same folder, so the values compared below come from the file and not
    // from memory.
    Prefs again("1.1.8", data);
    load(again);
    EXPECT_EQ(again.text("extract"), name);
    EXPECT_EQ(again.texts("columnstocopy"), (std::vector<std::string>{"\xC3\x89tat", "tab\there"}));
}

TEST_F(PrefsTest, RefreshResetsKnownKeysAndKeepsTheOthers) {
    Prefs prefs("1.1.8", data);
    load(prefs);
    prefs.set("binview", "mine");
    prefs.set("tracklist", std::vector<bool>(25, false));
    prefs.set("custom", 5);
    ::testing::internal::CaptureStdout();
    // Refreshing also saves: one saving line is expected without a call to saveprefs.
    ASSERT_TRUE(prefs.refreshprefs());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SAVING\n");
    EXPECT_EQ(prefs.text("binview"), "all_headings");
    EXPECT_EQ(prefs.flags("tracklist"), std::vector<bool>(25, true));
    EXPECT_EQ(prefs.integer("custom"), 5);
    EXPECT_EQ(prefs.text("viewpath"), (data / "views").string());
    const Json saved = Json::parse(readBytes(data / "preferences.json"));
    EXPECT_EQ(saved["custom"], 5);
    EXPECT_EQ(saved["binview"], "all_headings");
}

struct RepairCase {
    const char* name;
    const char* key;
    // The value put into the file under key, in place of its default.
    Json stored;
    // True if loading must replace the stored value with the default, false if it must keep it.
    bool repaired;
};

class PrefsRepairTest : public PrefsTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(PrefsRepairTest, AKnownKeyOfTheWrongShapeGetsItsDefault) {
    const auto& c = GetParam();
    // The record carries the current version, so no reset takes place and any change to the key
    // comes from the repair alone.
    givenFile(defaultsWith({{c.key, c.stored}, {"unknown", {1, "two", nullptr}}}).dump(4));
    Prefs prefs("1.1.8", data);
    load(prefs);
    const Json expected = c.repaired ? Json::parse(kDefaultFile)[c.key] : c.stored;
    EXPECT_EQ(prefs.record()[c.key], expected);
    // Keys the program does not know are never repaired.
    EXPECT_EQ(prefs.record()["unknown"], Json({1, "two", nullptr}));
}

// Each row is a test name, a key, the stored value and whether it is replaced. Rows marked false
// matter as much as the others: they show that unusual but well-formed values survive.
std::vector<RepairCase> repairCases() {
    // Used for two keys with opposite results: ten texts are kept as a headerlist, although its
    // default has 13, but replaced as a seperatorlist, whose default has 9.
    const std::vector<std::string> ten(10, "x");
    // Numbers have to be whole and fit an int: 9999999999 is above 2147483647 and is replaced,
    // while -5 is kept. Booleans do not count as numbers, nor numbers as booleans, so sourceSub
    // true and uppercase 0 are both replaced, but sourceSub 0 stays.
    return {
        {"mainPosText", "mainPos", "100,100", true},
        {"mainPosThree", "mainPos", {1, 2, 3}, true},
        {"mainPosFive", "mainPos", {1, 2, 3, 4, 5}, true},
        {"mainPosStringInside", "mainPos", {1, "2", 3, 4}, true},
        {"mainPosFraction", "mainPos", {1, 2.5, 3, 4}, true},
        {"mainPosHuge", "mainPos", {1, 2, 3, 9999999999LL}, true},
        {"mainPosFour", "mainPos", {-5, 0, 700, 1500}, false},
        {"mainPosEmpty", "mainPos", Json::array(), false},
        {"columnwidthAnyLength", "columnwidth", {90, 90, 12}, false},
        {"columnwidthBools", "columnwidth", {true}, true},
        {"headerlistNumbers", "headerlist", Json(std::vector<int>(13, 0)), true},
        {"headerlistShort", "headerlist", {"Name"}, true},
        {"headerlistTen", "headerlist", ten, false},
        {"headerlistNull", "headerlist", nullptr, true},
        {"seperatorlistTen", "seperatorlist", ten, true},
        {"searchlistObject", "searchlist", Json::object(), true},
        {"searchlistOwn", "searchlist", {"(", ")", ","}, false},
        {"tracklistShort", "tracklist", Json(std::vector<bool>(24, true)), true},
        {"tracklistNumbers", "tracklist", Json(std::vector<int>(25, 1)), true},
        {"tracklistOwn", "tracklist", Json(std::vector<bool>(25, false)), false},
        {"sourceSubText", "sourceSub", "1", true},
        {"sourceSubBool", "sourceSub", true, true},
        {"sourceSubZero", "sourceSub", 0, false},
        {"mergetypeFraction", "mergetype", 0.5, true},
        {"clipboardText", "clipboard", "true", true},
        {"uppercaseNumber", "uppercase", 0, true},
        {"extractNull", "extract", nullptr, true},
        {"extractNumber", "extract", 7, true},
        {"binviewOwn", "binview", "mine", false},
        {"columnstocopyMixed", "columnstocopy", {"Name", 3}, true},
    };
}

INSTANTIATE_TEST_SUITE_P(Keys, PrefsRepairTest, ::testing::ValuesIn(repairCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, AKeyMissingFromARecordOfThisVersionGetsItsDefault) {
    // The version matches, so only the two erased keys are filled in and the changed binview has
    // to survive.
    Json record = defaultsWith({{"binview", "mine"}});
    record.erase("tracklist");
    record.erase("headerlist");
    givenFile(record.dump(4));
    Prefs prefs("1.1.8", data);
    load(prefs);
    EXPECT_EQ(prefs.flags("tracklist"), std::vector<bool>(25, true));
    EXPECT_EQ(prefs.texts("headerlist"), std::vector<std::string>(13));
    EXPECT_EQ(prefs.text("binview"), "mine");
}

TEST_F(PrefsTest, TypedReadsNeverThrow) {
    // load is not called, so the keys read below are those set here and one that is absent.
    Prefs prefs("1.1.8", data);
    prefs.set("text", "abc"); // a C string must stay a text, not turn into a boolean
    prefs.set("number", 42);
    prefs.set("mixed", Json{"a", 1, true});
    prefs.set("sourceSub", 0);
    EXPECT_TRUE(prefs.has("text"));
    EXPECT_FALSE(prefs.has("absent"));
    EXPECT_EQ(prefs.text("text"), "abc");
    // A value of another type is not converted: 42 read as a text gives an empty text, not "42".
    EXPECT_EQ(prefs.text("number"), "");
    EXPECT_EQ(prefs.text("absent"), "");
    EXPECT_EQ(prefs.integer("number"), 42);
    EXPECT_EQ(prefs.integer("text"), 0);
    // A single flag also accepts a number, 0 as false and 1 as true, while a text reads as false.
    EXPECT_FALSE(prefs.flag("sourceSub"));
    prefs.set("sourceSub", 1);
    EXPECT_TRUE(prefs.flag("sourceSub"));
    EXPECT_FALSE(prefs.flag("text"));
    // Elements of another type read as empty values in their place.
    EXPECT_EQ(prefs.texts("mixed"), (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(prefs.ints("mixed"), (std::vector<int>{0, 1, 0}));
    // In a list the number 1 reads as false, unlike in the single flag above. Each list keeps its
    // three places, so positions still match the stored one.
    EXPECT_EQ(prefs.flags("mixed"), (std::vector<bool>{false, false, true}));
    // A plain text read as a list gives an empty list, not a list with that text in it.
    EXPECT_EQ(prefs.texts("text"), std::vector<std::string>());
}

} // namespace
