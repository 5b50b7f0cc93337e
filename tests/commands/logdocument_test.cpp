// The open log without a window: opening, a command, undo and redo, saving,
// and the preset rules, as any front end would drive them.
#include "commands/logdocument.h"

#include "commands/outcome.h"
#include "prefs/keys.h"
#include "tests/commands/makeale.h"
#include "tests/support/loweredlimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/document/scratchdir.h"

namespace rowmend {
namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::ScratchDir;

// An ALE text with tabs between the cells and three parts: headings, column names and data. The
// line ends are CRLF, so the file must be written in binary mode to arrive unchanged.
constexpr const char* kClipAle = "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\t1080\r\n"
                                 "FPS\t25\r\n\r\nColumn\r\nName\tStart\tEnd\r\n\r\nData\r\n"
                                 "A001C003\t10:00:00:00\t10:00:05:00\r\n"
                                 "A001C004\t10:00:05:00\t10:00:09:00\r\n";

// Members are built in the order they are declared: the paths need scratch, prefs needs data, and
// log needs prefs and undoFolder. They are destroyed in reverse, so the log goes before the
// preferences and the folder it works with.
class LogDocumentTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    fs::path data = scratch.path() / "data";
    fs::path undoFolder = scratch.path() / "undo";
    Prefs prefs{"1.1.8", data, silent};
    LogDocument log{prefs, undoFolder};

    // Takes what Prefs would otherwise print. It is static, so it already exists when prefs is
    // built, although it is declared further down.
    static inline std::ostringstream silent;

    // The undo folder has to exist before the first snapshot, or commands are refused. The
    // encoding is set after loadprefs so that loading cannot replace it, and the saved bytes do
    // not depend on a default.
    void SetUp() override {
        fs::create_directories(undoFolder);
        prefs.loadprefs();
        prefs.set(pref::aleoutputencoding, std::string("utf-8"));
    }

    // Creates missing folders and overwrites an existing file. The stream is a temporary, closed
    // at the end of its statement, so the bytes are on disk before the path is returned.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path file = scratch.path() / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Counts the .und files themselves, so a test can tell whether a snapshot was really written
    // or removed, apart from what the undo list says.
    std::size_t snapshotsOnDisk() const {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(undoFolder))
            n += entry.path().extension() == ".und";
        return n;
    }
};

TEST_F(LogDocumentTest, OpensChangesUndoesAndSavesWithoutAWindow) {
    const LoadResult opened = log.open(write("day1/Clip.ale", kClipAle));
    ASSERT_TRUE(opened.goesOn) << opened.message;
    ASSERT_NE(log.curAle(), nullptr);
    EXPECT_EQ(log.basename(), "Clip");
    EXPECT_EQ(prefs.text(pref::lastinputloc), (scratch.path() / "day1").string());

    // A command in the one shape every command has: snapshot, then change.
    ASSERT_TRUE(log.setUndo().ok);
    // Cells are addressed by column first, then row: this is Name in the second row, A001C004
    // until now.
    log.curAle()->setCell(0, 1, "renamed");
    EXPECT_EQ(snapshotsOnDisk(), 1u);

    EXPECT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.curAle()->cell(0, 1), "A001C004");
    EXPECT_TRUE(log.step_forward().changed);
    EXPECT_EQ(log.curAle()->cell(0, 1), "renamed");
    // Nothing further to redo: nothing changes.
    EXPECT_FALSE(log.step_forward().changed);

    const fs::path out = scratch.path() / "out" / "Fixed.ale";
    fs::create_directories(out.parent_path());
    const WriteResult saved = log.saveAle(out);
    ASSERT_TRUE(saved.ok) << saved.error;
    // Saving under another name makes that the name of the open log.
    EXPECT_EQ(log.basename(), "Fixed");
    const std::string bytes = readBytes(out);
    EXPECT_NE(bytes.find("renamed\t10:00:05:00\t10:00:09:00\r"), std::string::npos) << bytes;

    // Dropping the history also deletes its snapshot files.
    log.resetUndo();
    EXPECT_EQ(snapshotsOnDisk(), 0u);
}

// The log has an unsaved change and an undo step, both of which a careless open would lose.
TEST_F(LogDocumentTest, AFailedReadLeavesEverythingAsItWas) {
    ASSERT_TRUE(log.open(write("good.ale", kClipAle)).goesOn);
    ASSERT_TRUE(log.setUndo().ok);
    log.curAle()->setCell(0, 0, "unsaved");
    // Kept as a pointer to show that the same document object is still in place, not an equal copy
    // read again.
    const Ale* before = log.curAle();
    const std::string folder = prefs.text(pref::lastinputloc);

    for (OpenMode mode : {OpenMode::Open, OpenMode::Merge, OpenMode::Append}) {
        // The file lies in a folder of its own, so the check of lastinputloc would notice if a
        // failed read had moved it.
        const LoadResult failed = log.open(write("broken/empty.csv", ""), mode);
        EXPECT_FALSE(failed.goesOn);
        EXPECT_FALSE(failed.message.empty());
        EXPECT_EQ(log.curAle(), before);
        EXPECT_EQ(log.curAle()->cell(0, 0), "unsaved");
        EXPECT_EQ(log.basename(), "good");
        EXPECT_EQ(log.undo().undolist().size(), 1u);
        EXPECT_EQ(prefs.text(pref::lastinputloc), folder);
        EXPECT_TRUE(log.newAle().keys.empty());
    }
}

TEST_F(LogDocumentTest, MergeAndAppendFillTheSecondDocumentOnlyOnceThereIsAFirst) {
    const fs::path second = write("second/B.csv", "Name,Scene\r\nB7,12\r\n");
    // Without a current document a merge opens.
    ASSERT_TRUE(log.open(second, OpenMode::Merge).goesOn);
    EXPECT_EQ(log.curAle()->keys, (std::vector<std::string>{"Name", "Scene"}));
    EXPECT_EQ(log.basename(), "B");

    ASSERT_TRUE(log.open(write("A.ale", kClipAle)).goesOn);
    ASSERT_TRUE(log.open(second, OpenMode::Merge).goesOn);
    // Opening for a merge only loads the second log into newAle. The current log gets no new
    // columns until a merge is applied.
    EXPECT_EQ(log.curAle()->keys, (std::vector<std::string>{"Name", "Start", "End"}));
    EXPECT_EQ(log.newAle().keys, (std::vector<std::string>{"Name", "Scene"}));
    // The name is put together from the first log's name without its ending and the second's with
    // it.
    EXPECT_EQ(log.basename(), "A_ merged_with_B.csv");
}

TEST_F(LogDocumentTest, OpeningDropsColumnChoicesTheLogLacks) {
    // Ten entries, of which the log has only "Name" and "End". "Tracks", "x" and the empty ones
    // become "none" in place, because each position in the list has its own meaning and none may
    // shift.
    prefs.set(pref::headerlist,
              std::vector<std::string>{"Name", "Tracks", "", "End", "none", "", "", "", "", "x"});
    ASSERT_TRUE(log.open(write("A.ale", kClipAle)).goesOn);
    EXPECT_EQ(prefs.texts(pref::headerlist),
              (std::vector<std::string>{"Name", "none", "none", "End", "none", "none", "none",
                                        "none", "none", "none"}));
}

TEST_F(LogDocumentTest, PresetsAreNamedByTheirFileAndAlwaysEndInJson) {
    ASSERT_TRUE(log.open(write("A.ale", kClipAle)).goesOn);
    // An empty string means success here; otherwise it would say what went wrong. newview writes
    // the default view as the preset all_headings and makes it the current one.
    EXPECT_EQ(log.newview(1000), "");
    EXPECT_EQ(prefs.text(pref::binview), "all_headings");
    EXPECT_TRUE(fs::is_regular_file(log.presetFile("all_headings")));
    ASSERT_TRUE(log.viewdict());
    EXPECT_TRUE(log.viewNamesEveryColumn());

    // A name typed without the ending still makes a preset the list shows.
    log.viewdict()->setLabel("End", false);
    EXPECT_EQ(log.savePreset(prefs.viewsFolder() / "camera_view"), "");
    EXPECT_EQ(prefs.text(pref::binview), "camera_view");
    EXPECT_TRUE(fs::is_regular_file(prefs.viewsFolder() / "camera_view.json"));
    std::vector<std::string> names = presetNames(prefs.viewsFolder());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"all_headings", "camera_view"}));

    ASSERT_TRUE(log.readPreset("all_headings"));
    EXPECT_EQ(prefs.text(pref::binview), "all_headings");
    EXPECT_TRUE(*log.viewdict()->label("End"));
    ASSERT_TRUE(log.readPreset("camera_view"));
    EXPECT_FALSE(*log.viewdict()->label("End"));
    // A preset that is missing or no preset changes nothing.
    write("data/views/broken.json", "{\"labels\": 3}");
    // With either failure the view and the current preset name stay those of camera_view.
    EXPECT_FALSE(log.readPreset("broken"));
    EXPECT_FALSE(log.readPreset("nowhere"));
    EXPECT_EQ(prefs.text(pref::binview), "camera_view");
}

// A preset name is only ever looked up in the views folder, whatever folder
// the program runs in; only an absolute path names a file elsewhere.
TEST_F(LogDocumentTest, PresetNamesAreLookedUpInTheViewsFolderOnly) {
    ASSERT_TRUE(log.open(write("A.ale", kClipAle)).goesOn);
    EXPECT_EQ(log.newview(1000), "");
    // A preset of that name, End hidden, in the folder the program runs in.
    log.viewdict()->setLabel("End", false);
    const fs::path elsewhere = scratch.path() / "run" / "all_headings.json";
    fs::create_directories(elsewhere.parent_path());
    EXPECT_EQ(log.savePreset(elsewhere), "");
    // Writes the preset in the views folder again with End shown. Two files of one name now differ
    // in that label, so the label tells which of them was read.
    ASSERT_TRUE(log.newview(1000).empty());
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. Both results are kept in variables and
    // checked only after it is set back, so that a failed check cannot leave later tests in the
    // wrong folder.
    fs::current_path(scratch.path() / "run");
    const bool byName = log.readPreset("all_headings");
    const bool byRelativePath = log.readPreset("./all_headings.json");
    fs::current_path(before);
    EXPECT_TRUE(byName);
    EXPECT_TRUE(*log.viewdict()->label("End")) << "the preset of the folder run in was read";
    EXPECT_FALSE(byRelativePath);
    ASSERT_TRUE(log.readPreset(elsewhere.string()));
    EXPECT_FALSE(*log.viewdict()->label("End"));
}

// A preset that cannot be read is put aside before the default view is
// written over it, and the caller is told where it went; one larger than the
// most a preset may be is not read at all.
TEST_F(LogDocumentTest, ADamagedPresetIsPutAside) {
    const struct {
        const char* what;
        // The second text is one byte over the limit. Blanks alone are no preset either, so only
        // the reason in the message shows that the size was what counted.
        std::string text;
        const char* why;
    } cases[] = {{"no preset", "{\"labels\": 3}", "(it is no view preset)"},
                 {"too large", std::string(LogDocument::kMaxPresetBytes + 1, ' '),
                  "(it is larger than 4 MiB)"}};
    for (const auto& c : cases) {
        const fs::path file = write("data/views/all_headings.json", c.text);
        std::string damage;
        EXPECT_FALSE(log.readPreset("all_headings", &damage)) << c.what;
        EXPECT_NE(damage.find("The view preset " + file.string() + " could not be read " + c.why),
                  std::string::npos)
            << damage;
        EXPECT_FALSE(fs::exists(file)) << c.what;
        // Both cases work in the same views folder, yet each expects exactly one file put aside,
        // with the size of its own text. The copy from the first case must therefore be gone after
        // the second.
        std::size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(prefs.viewsFolder()))
            if (entry.path().filename().string().starts_with("all_headings.json.damaged-")) {
                ++aside;
                EXPECT_EQ(fs::file_size(entry.path()), c.text.size()) << c.what;
                EXPECT_NE(damage.find("it was kept as " + entry.path().string()),
                          std::string::npos);
            }
        EXPECT_EQ(aside, 1u) << c.what;
    }
    // A missing preset is no damage.
    std::string damage;
    // The caller's text stays empty, so a preset that does not exist can be told from one that is
    // damaged.
    EXPECT_FALSE(log.readPreset("nowhere", &damage));
    EXPECT_EQ(damage, "");
}

TEST_F(LogDocumentTest, UndoWithoutADocumentDoesNothing) {
    EXPECT_FALSE(log.setUndo().ok);
    EXPECT_FALSE(log.step_back().changed);
    // Without a document saving is refused before the file is created, so no empty file is left
    // behind.
    EXPECT_FALSE(log.saveAle(scratch.path() / "x.ale").ok);
    EXPECT_FALSE(fs::exists(scratch.path() / "x.ale"));
}

// ---- operations -------------------------------------------------------------

using testsupport::makeAle;
using testsupport::rowsOf;
using testsupport::Texts;

// The log every operation below runs on, and the second log of its merges.
Ale cameraLog() {
    // The rows differ on purpose: Tracks holds V, VA1 and nothing, which gives sorting something
    // to do, and the last Source File has no folder in front of it.
    return makeAle({"Name", "Tape", "Start", "End", "Tracks", "Source File"},
                   {{"A001C003", "A001", "10:00:00:00", "10:00:05:00", "V", "/m/a001c003.mov"},
                    {"A001C004", "A001", "10:00:05:00", "10:00:09:00", "VA1", "/m/a001c004.mov"},
                    {"B002C001", "B002", "11:00:00:00", "11:00:01:00", "", "b002c001.MXF"}});
}

// Only the first row has a partner in the camera log, and by both ways of matching: its File is
// A001C004, and 10:00:06:00 to 10:00:07:00 lies within that clip's 10:00:05:00 to 10:00:09:00. The
// second row matches nothing.
Ale soundLog() {
    return makeAle({"File", "Start", "End", "Scene"},
                   {{"A001C004", "10:00:06:00", "10:00:07:00", "12"},
                    {"x", "12:00:00:00", "12:00:01:00", "13"}});
}

struct Applied {
    std::string name;
    Operation op;
    std::string step; // the undo step's name
    Texts keys;       // the columns after it ran
    // The complete table expected afterwards, row by row, so a change in a cell the operation
    // should not touch is noticed too.
    std::vector<Texts> rows;
    std::string said; // what the window says it did
};

std::vector<Applied> appliedCases() {
    const Texts keys = {"Name", "Tape", "Start", "End", "Tracks", "Source File"};
    std::vector<Texts> rows = rowsOf(cameraLog());
    // Builds the expected table from a copy of the original with some cells replaced. The triples
    // go by row, then column, the other way round from Ale::cell.
    auto with = [&](std::vector<std::tuple<std::size_t, std::size_t, std::string>> cells) {
        std::vector<Texts> out = rows;
        for (auto& [r, c, text] : cells)
            out[r][c] = text;
        return out;
    };
    // One flag for each track, the video track first: setting the first three gives "VA1A2".
    std::vector<bool> va1a2(25, false);
    va1a2[0] = va1a2[1] = va1a2[2] = true;
    ConcatRequest join;
    join.target = "Name";
    join.sources = {"Tape", "Name", "none", "none", "none", "none"};
    join.texts = {"_", "", "", "", "", ""};
    TimecodeRequest add;
    add.operation = TimecodeOperation::Add;
    add.amount = "00:00:01:00";
    // Either merge brings Scene across for the one row whose partner it finds.
    std::vector<Texts> merged = rows;
    merged[0].push_back("");
    merged[1].push_back("12");
    merged[2].push_back("");
    // Left at its default merge type, this matches by timecode; the value 0 below selects matching
    // by text.
    MergeOptions onTc;
    onTc.columnstocopy = {"Scene"};
    MergeOptions onText;
    onText.mergetype = 0;
    onText.currentmergecolumn = "Name";
    onText.targetmergecolumn = "File";
    // "File" is the match column of the second log. Asking for it as well adds no column, so the
    // result is the same as that of the timecode merge.
    onText.columnstocopy = {"Scene", "File"};

    // Start and End exist in both logs and share a column; File and Scene are new and go to the
    // end. The old rows therefore get two empty cells there.
    std::vector<Texts> appended = rows;
    for (Texts& row : appended)
        row.insert(row.begin() + 6, {"", ""});
    // A sound row holds File, Start, End and Scene. Its times go to columns 2 and 3, File to 6 and
    // Scene to 7, and the columns it lacks stay empty.
    for (const Texts& r : rowsOf(soundLog()))
        appended.push_back({"", "", r[1], r[2], "", "", r[0], r[3]});

    // The name of the undo step counts what was asked for, the sentence what was done: rows {2, 0,
    // 2} give "Delete 3 Rows" but "2 rows deleted." Character ranges count from 1 and include both
    // ends, so 2 to 4 of A001C004 is 001. Sorting puts the empty Tracks cell first. The paste
    // starts at row 2, column 4 of a table with three rows and six columns, so "r" and "s" fall
    // outside it and only two cells are written.
    return {
        {"SetTextOnTwoRows", SetTextOp{"Tape", "X", std::vector<std::size_t>{2, 0}},
         "Set Text in Tape", keys, with({{0, 1, "X"}, {2, 1, "X"}}),
         "Tape set on 2 selected rows."},
        {"Lower", CaseOp{"Name", false, std::nullopt}, "Lower Case Name", keys,
         with({{0, 0, "a001c003"}, {1, 0, "a001c004"}, {2, 0, "b002c001"}}),
         "Name in lower case on 3 rows."},
        {"Replace", ReplaceOp{"Tape", "00", "-", std::nullopt}, "Replace in Tape", keys,
         with({{0, 1, "A-1"}, {1, 1, "A-1"}, {2, 1, "B-2"}}), "Tape: text replaced on 3 rows."},
        {"RemovePathAndExtension", RemovePathOp{"Source File", true, std::nullopt},
         "Remove Path and Extension in Source File", keys,
         with({{0, 5, "a001c003"}, {1, 5, "a001c004"}, {2, 5, "b002c001"}}),
         "Source File: path and extension removed on 3 rows."},
        {"Chars", CharsOp{"Name", "2", "4", std::vector<std::size_t>{1}}, "Character Range in Name",
         keys, with({{1, 0, "001"}}), "Name: characters kept on 1 selected row."},
        {"Tracks", TracksOp{va1a2, std::nullopt}, "Set Tracks", keys,
         with({{0, 4, "VA1A2"}, {1, 4, "VA1A2"}, {2, 4, "VA1A2"}}), "Tracks set on 3 rows."},
        {"Join", ConcatOp{join, std::vector<std::size_t>{0}}, "Join into Name", keys,
         with({{0, 0, "A001_A001C003"}}), "Name joined on 1 selected row."},
        {"AddTimecode", TimecodeOp{add, std::nullopt}, "Add 00:00:01:00 to Start", keys,
         with({{0, 2, "10:00:01:00"}, {1, 2, "10:00:06:00"}, {2, 2, "11:00:01:00"}}),
         "Start: 3 timecodes changed."},
        {"SortByTracks",
         SortOp{"Tracks", std::nullopt},
         "Sort by Tracks",
         keys,
         {rows[2], rows[0], rows[1]},
         "Rows sorted by Tracks."},
        {"AddColumn",
         AddColumnOp{"Notes"},
         "Add Column Notes",
         {"Notes", "Name", "Tape", "Start", "End", "Tracks", "Source File"},
         [&] {
             std::vector<Texts> out = rows;
             // A new column becomes the first one, with an empty cell in each row.
             for (Texts& row : out)
                 row.insert(row.begin(), "");
             return out;
         }(),
         "Column Notes added."},
        {"DeleteColumn",
         DeleteColumnOp{"Tracks"},
         "Delete Column Tracks",
         {"Name", "Tape", "Start", "End", "Source File"},
         [&] {
             std::vector<Texts> out = rows;
             for (Texts& row : out)
                 row.erase(row.begin() + 4);
             return out;
         }(),
         "Column Tracks deleted."},
        {"DeleteColumns",
         DeleteColumnsOp{{5, 1, 9}},
         "Delete 3 Columns",
         {"Name", "Start", "End", "Tracks"},
         [&] {
             std::vector<Texts> out = rows;
             for (Texts& row : out) {
                 // Index 9 does not exist and is passed over. Column 5 is erased before column 1,
                 // because erasing the lower one first would move the other to index 4.
                 row.erase(row.begin() + 5);
                 row.erase(row.begin() + 1);
             }
             return out;
         }(),
         "2 columns deleted."},
        {"RenameColumn",
         RenameColumnOp{"Tape", "Reel"},
         "Rename Column Tape to Reel",
         {"Name", "Reel", "Start", "End", "Tracks", "Source File"},
         rows,
         "Column Tape renamed to Reel."},
        {"DeleteRows",
         DeleteRowsOp{{2, 0, 2}},
         "Delete 3 Rows",
         keys,
         {rows[1]},
         "2 rows deleted."},
        {"PastePastTheEdge", PasteOp{2, 4, "p\tq\tr\r\ns"}, "Paste", keys,
         with({{2, 4, "p"}, {2, 5, "q"}}), "2 cells pasted."},
        {"EditCell", EditCellOp{1, 1, "A009"}, "Edit Cell", keys, with({{1, 1, "A009"}}), ""},
        {"Append",
         AppendOp{"sound.csv"},
         "Append sound.csv",
         {"Name", "Tape", "Start", "End", "Tracks", "Source File", "File", "Scene"},
         appended,
         "Appended sound.csv: 2 rows added below the 3 rows there were."},
        {"MergeOnTc",
         MergeOp{"sound.csv", onTc},
         "Merge on TC with sound.csv",
         {"Name", "Tape", "Start", "End", "Tracks", "Source File", "Scene"},
         merged,
         "Merged on TC with sound.csv: 1 of 3 rows found a match; 2 did not."},
        {"MergeOnText",
         MergeOp{"sound.csv", onText},
         "Merge on Text with sound.csv",
         {"Name", "Tape", "Start", "End", "Tracks", "Source File", "Scene"},
         merged,
         "Merged on Text with sound.csv: 1 of 3 rows found a match; 2 did not."},
    };
}

class ApplyTest : public LogDocumentTest {
protected:
    // Collects what the listener is told, in order, one entry for each call.
    std::vector<DocumentChange> changes;

    void SetUp() override {
        // The preferences and the undo folder have to be ready before a log is adopted. The first
        // adopt makes the camera log the current one, and the second then loads the sound log
        // beside it. The listener is set last, so changes starts out empty and holds only what a
        // test does itself.
        LogDocumentTest::SetUp();
        log.adopt(cameraLog(), OpenMode::Open, scratch.path() / "day01.ale");
        log.adopt(soundLog(), OpenMode::Merge, scratch.path() / "sound.csv");
        log.setListener([this](const DocumentChange& change) { changes.push_back(change); });
    }
};

// The fixture comes from LogDocumentTest, which has no parameter, so the parameter is added
// through a second base class.
class EveryOperation : public ApplyTest, public ::testing::WithParamInterface<Applied> {};

TEST_P(EveryOperation, RunsAsOneNamedUndoStep) {
    const Applied& c = GetParam();
    const std::vector<Texts> before = rowsOf(*log.curAle());
    // A freshly opened log counts as saved and has no history.
    EXPECT_FALSE(log.modified());
    EXPECT_FALSE(log.undo().canUndo());

    const OperationResult result = log.apply(c.op);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(outcomeSentence(c.op, result), c.said);
    EXPECT_EQ(log.curAle()->keys, c.keys);
    EXPECT_EQ(rowsOf(*log.curAle()), c.rows);
    EXPECT_TRUE(log.modified());
    EXPECT_EQ(log.undo().undoName(), c.step);
    EXPECT_FALSE(log.undo().canRedo());
    // Exactly one message for each operation, and the size must be right before the entry is read.
    ASSERT_EQ(changes.size(), 1u);
    // An operation tells the views precisely what it changed. Undo and redo put a whole document
    // in place and say so through replaced, which tells a view to take everything anew.
    EXPECT_FALSE(changes[0].replaced);
    EXPECT_FALSE(changes[0].empty());

    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(rowsOf(*log.curAle()), before);
    EXPECT_FALSE(log.modified()) << "back to the log as it was opened";
    EXPECT_FALSE(log.undo().canUndo());
    // The same name serves in both directions: after the undo it is the step that redo would bring
    // back.
    EXPECT_EQ(log.undo().redoName(), c.step);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[1].replaced);

    ASSERT_TRUE(log.step_forward().changed);
    EXPECT_EQ(rowsOf(*log.curAle()), c.rows);
    EXPECT_TRUE(log.modified());
    EXPECT_EQ(log.undo().undoName(), c.step);
    EXPECT_FALSE(log.undo().canRedo());
}

// No naming function is given, so the tests are numbered by their place in the list, and a case
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Operations, EveryOperation, ::testing::ValuesIn(appliedCases()));

// With a match option the current match column keeps its names: the new
// match column among the columns to copy changes nothing, and the change
// names only the columns that did change. The result says what matched.
TEST_F(ApplyTest, ALooseMergeOnTextLeavesTheMatchColumnAsItIs) {
    MergeOptions o;
    o.mergetype = 0;
    o.currentmergecolumn = "Name";
    o.targetmergecolumn = "File";
    o.columnstocopy = {"File", "Scene", "Tape"};
    // With case and extension both ignored, "a001c004.WAV" matches A001C004. Neither option would
    // be enough alone.
    o.mergeIgnoreCase = true;
    o.mergeIgnoreExtension = true;
    // Takes the place of the sound log from SetUp as the second document.
    log.adopt(
        makeAle({"File", "Scene", "Tape"}, {{"a001c004.WAV", "12", "T9"}, {"x.wav", "13", ""}}),
        OpenMode::Merge, scratch.path() / "notes.csv");
    const OperationResult result = log.apply(MergeOp{"notes.csv", o});
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(log.curAle()->keys,
              (Texts{"Name", "Tape", "Start", "End", "Tracks", "Source File", "Scene"}));
    // The body is stored by column, then row, so this is the whole Name column.
    EXPECT_EQ(log.curAle()->body[0], (Texts{"A001C003", "A001C004", "B002C001"}));
    // Only the matched row receives T9; the unmatched rows keep their own tape.
    EXPECT_EQ(log.curAle()->body[1], (Texts{"A001", "T9", "B002"}));
    EXPECT_EQ(log.curAle()->body[6], (Texts{"", "12", ""}));
    ASSERT_EQ(changes.size(), 1u);
    // Only Tape, column 1, existed before and was written to. Scene is a new column and is not
    // named among the changed cells.
    EXPECT_EQ(changes[0].cells, (std::vector<std::size_t>{1}));
    // Of three rows one found a partner, and rows 0 and 2 did not.
    EXPECT_EQ(result.merge, (MergeReport{3, 1, {0, 2}, 2, 1}));
}

struct Refused {
    std::string name;
    Operation op;
    std::string message; // empty: refused without a word to the window
    // Whether the refusal should pass without a message box; the message is compared separately
    // when one is given.
    bool quiet;
};

class RefusedOperation : public ApplyTest, public ::testing::WithParamInterface<Refused> {};

// A refusal must leave no trace at all: the same table, no undo step, no snapshot file on disk, no
// call to the listener and no unsaved mark.
TEST_P(RefusedOperation, LeavesNoUndoStepAndNothingChanged) {
    const Refused& c = GetParam();
    const std::vector<Texts> before = rowsOf(*log.curAle());
    const Texts keys = log.curAle()->keys;
    const OperationResult result = log.apply(c.op);
    EXPECT_FALSE(result.ok);
    if (!c.message.empty()) {
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(result.quiet, c.quiet);
    EXPECT_EQ(log.curAle()->keys, keys);
    EXPECT_EQ(rowsOf(*log.curAle()), before);
    EXPECT_TRUE(log.undo().undolist().empty());
    EXPECT_EQ(snapshotsOnDisk(), 0u);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(log.modified());
}

// Each request is valid apart from one thing, so the expected message belongs to that one fault.
std::vector<Refused> refusedCases() {
    ConcatRequest noTarget;
    noTarget.sources[0] = "Name";
    ConcatRequest noSource;
    noSource.target = "Name";
    TimecodeRequest badAmount;
    badAmount.operation = TimecodeOperation::Subtract;
    badAmount.amount = "1:2";
    TimecodeRequest fromAle;
    // Takes the frame rate from the log's heading, which the camera log does not have.
    fromAle.rate = std::string(kRateFromAle);
    TimecodeRequest noTarget2;
    noTarget2.target = "Frames";
    MergeOptions missingCopy;
    missingCopy.columnstocopy = {"Take"};
    MergeOptions noMatch;
    noMatch.mergetype = 0;
    noMatch.currentmergecolumn = "Clip";
    noMatch.targetmergecolumn = "File";
    noMatch.columnstocopy = {"Scene"};
    // No merge type is set, so this is a merge by timecode, and "Out" is missing from the second
    // log.
    MergeOptions noEnd;
    noEnd.targetend = "Out";
    // Row numbers in messages count from 1, so index 3 is called row 4, and that one bad row stops
    // the command for the good row 1 as well. Looking up a column is exact, so "tracks" is not
    // found, but a new name is compared without regard to case, so "tape" is taken. Typing the
    // text a cell already has is refused quietly, which avoids an undo step that changes nothing.
    return {
        {"SetTextNoColumn", SetTextOp{"Comments", "x", std::nullopt},
         "The log has no column named \"Comments\".", true},
        {"RowPastTheEnd", CaseOp{"Name", true, std::vector<std::size_t>{1, 3}},
         "Row 4 is past the last row of the log, which has 3 rows.", false},
        {"NoTracksColumnElsewhere", SetTextOp{"tracks", "", std::nullopt}, "", true},
        {"JoinWithoutTarget", ConcatOp{noTarget, std::nullopt}, "Pick a target column first!",
         false},
        {"JoinWithoutSource", ConcatOp{noSource, std::nullopt}, "Pick a column as source 1 first!",
         false},
        {"AmountNoTimecode", TimecodeOp{badAmount, std::nullopt}, "No valid TC or frames value",
         false},
        {"FromAleWithoutHeading", TimecodeOp{fromAle, std::nullopt},
         std::string(kNoFpsHeadingMessage), false},
        {"TimecodeTargetMissing", TimecodeOp{noTarget2, std::nullopt},
         "The log has no column named \"Frames\".", false},
        {"SortNoColumn", SortOp{"Scene", std::nullopt}, "The log has no column named \"Scene\".",
         false},
        {"AddEmptyName", AddColumnOp{""}, "Type a new column name", false},
        {"AddTakenName", AddColumnOp{"tape"}, "tape is already in the ale! ", false},
        {"DeleteNoColumn", DeleteColumnOp{"none"}, "", true},
        {"RenameNoColumn", RenameColumnOp{"Take", "Shot"}, "", true},
        {"DeleteColumnsNone", DeleteColumnsOp{{6, 7}}, "", true},
        {"DeleteRowsNone", DeleteRowsOp{{3}}, "", true},
        {"PasteOutside", PasteOp{3, 0, "x"}, "", true},
        {"EditUnchanged", EditCellOp{0, 0, "A001C003"}, "", true},
        {"EditNoCell", EditCellOp{0, 6, "x"}, "", true},
        {"MergeColumnsMissing", MergeOp{"sound.csv", missingCopy},
         "Not all selected columns to add are present in the new file", false},
        {"MergeOnTextNoMatchColumn", MergeOp{"sound.csv", noMatch},
         "Clip is not in current loaded file!", false},
        {"MergeOnTcNoEndColumn", MergeOp{"sound.csv", noEnd},
         "Out is not in the newly loaded file!", false},
    };
}

INSTANTIATE_TEST_SUITE_P(Operations, RefusedOperation, ::testing::ValuesIn(refusedCases()));

TEST_F(ApplyTest, WithoutADocumentNothingRuns) {
    // Shares the preferences and the undo folder with the fixture's log, but no log was ever
    // opened in it.
    LogDocument empty{prefs, undoFolder};
    const OperationResult result = empty.apply(SetTextOp{"Name", "x", std::nullopt});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(empty.undo().undolist().empty());
    EXPECT_FALSE(empty.modified());
}

TEST_F(ApplyTest, ACommandWithoutAFileForItsSnapshotChangesNothing) {
    // Without its folder no snapshot can be written. The snapshot comes before the change, so the
    // command can still be given up with the log as it was.
    fs::remove_all(undoFolder);
    const OperationResult result = log.apply(SetTextOp{"Tape", "X", std::nullopt});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("Could not save an undo step, so nothing was changed"),
              std::string::npos)
        << result.message;
    EXPECT_EQ(log.curAle()->cell(1, 0), "A001");
    EXPECT_TRUE(changes.empty());
}

TEST_F(ApplyTest, TellsTheViewsWhatChanged) {
    ASSERT_TRUE(log.apply(AddColumnOp{"Notes"}).ok);
    // Leaves only A001C004, the clip that the timecode merge below finds a partner for.
    ASSERT_TRUE(log.apply(DeleteRowsOp{{2, 0}}).ok);
    ASSERT_TRUE(log.apply(RenameColumnOp{"Tape", "Reel"}).ok);
    MergeOptions onTc;
    // The log has Start already and gets its cells overwritten; Scene is not there yet and becomes
    // a new column.
    onTc.columnstocopy = {"Scene", "Start"};
    ASSERT_TRUE(log.apply(MergeOp{"sound.csv", onTc}).ok);
    ASSERT_TRUE(log.apply(DeleteColumnsOp{{0, 7}}).ok);
    ASSERT_EQ(changes.size(), 5u);

    using From = std::vector<std::optional<std::size_t>>;
    // One entry for each column afterwards, with its former index; nullopt marks Notes, the new
    // one.
    EXPECT_EQ(changes[0].columnsFrom, (From{std::nullopt, 0, 1, 2, 3, 4, 5}));
    // Reported in ascending order, although the rows were given as 2 and 0.
    EXPECT_EQ(changes[1].rowsRemoved, (std::vector<std::size_t>{0, 2}));
    // An empty list means that the columns stayed as they were.
    EXPECT_TRUE(changes[1].columnsFrom.empty());
    // Tape is column 2 here, not 1, since Notes was put in front of it.
    EXPECT_EQ(changes[2].renamed, (std::vector<std::size_t>{2}));
    // The merge added Scene at the end and wrote into Start.
    EXPECT_EQ(changes[3].columnsFrom, (From{0, 1, 2, 3, 4, 5, 6, std::nullopt}));
    EXPECT_EQ(changes[3].cells, (std::vector<std::size_t>{3}));
    // Columns 0 and 7, Notes and Scene, are gone; what remains are the six in between.
    EXPECT_EQ(changes[4].columnsFrom, (From{1, 2, 3, 4, 5, 6}));
}

TEST_F(ApplyTest, TheViewFollowsTheColumnsThroughChangesUndoAndRedo) {
    // Camera columns: Name Tape Start End Tracks "Source File". The user's
    // preset shows End first and hides Tape.
    ASSERT_EQ(log.newview(1535), "");
    // Used only to set up the view. The checks after each operation ask the log for its view
    // again.
    ColumnView& view = *log.viewdict();
    view.order = {3, 0, 1, 2, 4, 5};
    view.width = {100, 110, 120, 130, 140, 150};
    *view.label("Tape") = false;
    ASSERT_EQ(log.savePreset(prefs.viewsFolder() / "day.json"), "");
    // Taken before the first operation, to compare with the file at the end.
    const std::string savedPreset = readBytes(prefs.viewsFolder() / "day.json");
    auto shown = [&](const std::string& name) { return *log.viewdict()->label(name); };

    // The new column is put in front of the others, so each old index in the order grows by one:
    // {3, 0, 1, 2, 4, 5} becomes {4, 1, 2, 3, 5, 6}, and 0 follows.
    ASSERT_TRUE(log.apply(AddColumnOp{"Notes"}).ok);
    // Notes is document column 0 now, shown last at the default width.
    EXPECT_EQ(log.viewdict()->order, (std::vector<int>{4, 1, 2, 3, 5, 6, 0}));
    EXPECT_EQ(log.viewdict()->width, (std::vector<int>{92, 100, 110, 120, 130, 140, 150}));
    EXPECT_TRUE(shown("Notes"));
    EXPECT_FALSE(shown("Tape"));

    ASSERT_TRUE(log.apply(RenameColumnOp{"Tape", "Reel"}).ok);
    EXPECT_FALSE(shown("Reel"));
    // The label moved to the new name and nothing is left under the old one.
    EXPECT_EQ(log.viewdict()->label("Tape"), nullptr);
    // Name is column 1 by now. Its entry leaves the order, the indexes above it drop by one, and
    // its width of 100 goes too.
    ASSERT_TRUE(log.apply(DeleteColumnOp{"Name"}).ok);
    EXPECT_EQ(log.viewdict()->order, (std::vector<int>{3, 1, 2, 4, 5, 0}));
    EXPECT_EQ(log.viewdict()->width, (std::vector<int>{92, 110, 120, 130, 140, 150}));
    EXPECT_TRUE(fits(*log.viewdict(), log.curAle()->keys));

    // Undo brings Name back, shown, at the end; the others stay.
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.curAle()->keys.front(), "Notes");
    EXPECT_TRUE(fits(*log.viewdict(), log.curAle()->keys));
    // Indexes from 1 upwards move up again to make room for Name, whose own index 1 is added at
    // the end. Its former place on the screen is not restored.
    EXPECT_EQ(log.viewdict()->order, (std::vector<int>{4, 2, 3, 5, 6, 0, 1}));
    EXPECT_EQ(log.viewdict()->width[4], 130) << "End keeps its width";
    // And the renamed column takes its old name back with its view.
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_FALSE(shown("Tape"));
    // Column 2 is Tape again, and its width of 110 has come through the rename and back.
    EXPECT_EQ(log.viewdict()->width[2], 110);
    ASSERT_TRUE(log.step_forward().changed);
    EXPECT_FALSE(shown("Reel"));

    // The preset in force stays the current one, and its file is the user's.
    EXPECT_EQ(prefs.text(pref::binview), "day");
    // Following the columns changes only the view in memory; nothing is written to the preset
    // unless the user saves it.
    EXPECT_EQ(readBytes(prefs.viewsFolder() / "day.json"), savedPreset);
}

// The unsaved mark depends on whether the log stands at the state last saved, not on how many
// commands have run. Undo can therefore clear it, and going back beyond the save sets it again.
TEST_F(ApplyTest, TheSavedMarkerFollowsSavesUndoAndRedo) {
    ASSERT_TRUE(log.apply(SetTextOp{"Tape", "X", std::nullopt}).ok);
    EXPECT_TRUE(log.modified());
    const fs::path out = scratch.path() / "saved.ale";
    ASSERT_TRUE(log.saveAle(out).ok);
    EXPECT_FALSE(log.modified());
    ASSERT_TRUE(log.apply(SetTextOp{"Name", "Y", std::nullopt}).ok);
    EXPECT_TRUE(log.modified());
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_FALSE(log.modified()) << "Undo came back to what was saved";
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_TRUE(log.modified()) << "the log as opened is not what was saved";
    ASSERT_TRUE(log.step_forward().changed);
    EXPECT_FALSE(log.modified());
    EXPECT_EQ(log.undo().undoName(), "Set Text in Tape");
    EXPECT_EQ(log.undo().redoName(), "Set Text in Name");
    // Writing a CSV file leaves the saved log counted as saved.
    ASSERT_TRUE(log.saveCsv(scratch.path() / "saved.csv").ok);
    EXPECT_FALSE(log.modified());

    // A new command after an Undo leaves that history: Redo has nothing.
    ASSERT_TRUE(log.apply(CaseOp{"Name", false, std::nullopt}).ok);
    EXPECT_FALSE(log.undo().canRedo());
    EXPECT_EQ(log.undo().undoName(), "Lower Case Name");
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.undo().undoName(), "Set Text in Tape");
}

// A command refused only once it runs (here: past the log's budget) leaves
// the history as it was, what could be redone included.
TEST_F(ApplyTest, ARefusalAfterTheSnapshotLeavesTheHistoryAsItWas) {
    ASSERT_TRUE(log.apply(SetTextOp{"Tape", "X", std::nullopt}).ok);
    // Leaves a step to redo, which the refused command could destroy if it cleared the redo steps
    // too early.
    ASSERT_TRUE(log.step_back().changed);
    ASSERT_TRUE(log.undo().canRedo());
    const auto files = log.undo().undolist();
    const std::vector<Texts> before = rowsOf(*log.curAle());
    // Forgets the two messages from the preparation, so that a later empty list means the refusal
    // sent none.
    changes.clear();
    {
        // The lowered limits end with this block, before the redo below has to succeed under the
        // normal ones.
        const testsupport::LoweredLimits limits(16384, 1000, 200);
        const OperationResult refused =
            log.apply(ReplaceOp{"Source File", "", "--------", std::nullopt});
        ASSERT_FALSE(refused.ok);
        EXPECT_NE(refused.message.find("nothing was changed"), std::string::npos)
            << refused.message;
    }
    EXPECT_EQ(rowsOf(*log.curAle()), before);
    EXPECT_TRUE(log.undo().undolist() == files);
    // The snapshot written for the refused command has to be removed from disk as well as from the
    // list.
    EXPECT_EQ(snapshotsOnDisk(), files.size());
    EXPECT_EQ(log.undo().redoName(), "Set Text in Tape");
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(log.step_forward().changed);
    EXPECT_EQ(log.curAle()->cell(1, 0), "X");
}

TEST_F(ApplyTest, BatchUseTakesNoSnapshot) {
    // With undo switched off a command still changes the log, but there is nothing to go back to
    // and no file is written.
    log.setKeepsUndo(false);
    ASSERT_TRUE(log.apply(SetTextOp{"Tape", "X", std::nullopt}).ok);
    EXPECT_EQ(log.curAle()->cell(1, 2), "X");
    EXPECT_TRUE(log.undo().undolist().empty());
    EXPECT_EQ(snapshotsOnDisk(), 0u);
}

} // namespace
} // namespace rowmend
