#include "commands/undohistory.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/commands/casename.h"
#include "tests/document/scratchdir.h"
#include "tests/support/privatetmpdir.h"

namespace fs = std::filesystem;
using rowmend::Ale;
using rowmend::UndoHistory;
using rowmend::UndoResult;

namespace {

using rowmend::testsupport::PrintTo;

// Every test sends its snapshots to a private TMPDIR, so the files on disk can
// be counted.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp = scratch.path() / "tmp";
        fs::create_directories(tmp);
        tmpdir.emplace(tmp);
        ale.keys = {"Name", "Start"};
        ale.body = {{"opened"}, {"10:00:00:00"}};
    }
    void TearDown() override { tmpdir.reset(); }

    static void useTmp(const fs::path& dir) { ::setenv("TMPDIR", dir.c_str(), 1); }

    // A command in the window's shape: snapshot first, then the change.
    void command(const std::string& name) {
        ASSERT_TRUE(history.setUndo(ale).ok);
        ale.setCell(0, 0, name);
    }

    std::string shown() const { return std::string(ale.cell(0, 0)); }

    std::size_t snapshotFilesOnDisk() const {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(tmp))
            if (entry.path().extension() == ".und")
                ++count;
        return count;
    }

    // The stack's files are exactly the snapshot files on disk.
    void expectFilesMatchList() const {
        EXPECT_EQ(snapshotFilesOnDisk(), history.undolist().size());
        for (const auto& file : history.undolist())
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }

    rowmend::testsupport::ScratchDir scratch;
    std::optional<rowmend::testsupport::TmpdirAt> tmpdir;
    fs::path tmp;
    Ale ale;
    UndoHistory history;
};

TEST_F(UndoTest, UndoAndRedoWalkThroughTwoCommands) {
    command("A");
    command("B");

    struct Step {
        bool undo;
        bool changed;
        const char* shown;
        std::size_t pos;
    };
    const Step steps[] = {
        {true, true, "A", 1},  {true, true, "opened", 0}, {true, false, "opened", 0},
        {false, true, "A", 1}, {false, true, "B", 2},     {false, false, "B", 2},
        {true, true, "A", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.undo ? "undo to " : "redo to ") + step.shown);
        const UndoResult r = step.undo ? history.stepBack(ale) : history.stepForward(ale);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.changed, step.changed);
        EXPECT_EQ(shown(), step.shown);
        EXPECT_EQ(history.undoPos(), step.pos);
    }
    // The first Undo saved B, so there are three snapshots.
    EXPECT_EQ(history.undolist().size(), 3u);
    expectFilesMatchList();
}

TEST_F(UndoTest, UndoingAnAddedColumnBringsBackTheOldNames) {
    ASSERT_TRUE(history.setUndo(ale).ok);
    ale.keys.push_back("Tape");
    ale.body.push_back({"T1"});

    const UndoResult r = history.stepBack(ale);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(ale.keys, (std::vector<std::string>{"Name", "Start"}));
    EXPECT_EQ(ale.body.size(), 2u);

    EXPECT_TRUE(history.stepForward(ale).changed);
    EXPECT_EQ(ale.keys.back(), "Tape");
    EXPECT_EQ(ale.body.back(), std::vector<std::string>{"T1"});
}

TEST_F(UndoTest, RedoStraightAfterACommandDoesNothing) {
    command("A");
    const UndoResult redo = history.stepForward(ale);
    EXPECT_TRUE(redo.ok);
    EXPECT_FALSE(redo.changed);
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(history.undoPos(), 1u);

    EXPECT_TRUE(history.stepBack(ale).changed);
    EXPECT_EQ(shown(), "opened");
}

TEST_F(UndoTest, UndoAndRedoOnAFreshDocumentDoNothing) {
    for (bool undo : {true, false}) {
        const UndoResult r = undo ? history.stepBack(ale) : history.stepForward(ale);
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.changed);
    }
    EXPECT_EQ(shown(), "opened");
    EXPECT_TRUE(history.undolist().empty());
    EXPECT_EQ(snapshotFilesOnDisk(), 0u);
}

TEST_F(UndoTest, SnapshotsAreNewPrivateUndFilesInTheProcesssFolderOfTheTemporaryFolder) {
    command("A");
    command("B");
    ASSERT_EQ(history.undolist().size(), 2u);
    const auto& first = history.undolist()[0];
    EXPECT_NE(first, history.undolist()[1]);
    for (const auto& file : history.undolist()) {
        EXPECT_EQ(file.parent_path(), tmp / ("rowmend-" + std::to_string(::getpid())));
        EXPECT_EQ(file.extension(), ".und");
        EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
    }
    // The file holds the document as it was before the command.
    Ale back;
    ASSERT_TRUE(back.restore(first));
    EXPECT_EQ(back.body[0][0], "opened");
}

// A command after Undos leaves the stack at its end: the snapshots from the
// current position on are gone, files included, and Redo has nothing left.
struct BranchCase {
    const char* name;
    int undos;                          // before the new command
    std::vector<const char*> undoShows; // what each following Undo shows
};

class UndoBranchTest : public UndoTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(UndoBranchTest, ACommandAfterUndoDiscardsTheLaterSnapshots) {
    command("A");
    command("B");
    for (int i = 0; i < GetParam().undos; ++i)
        ASSERT_TRUE(history.stepBack(ale).changed);
    const std::vector<fs::path> before = history.undolist();

    command("C");
    EXPECT_EQ(history.undoPos(), history.undolist().size());
    expectFilesMatchList();
    for (const auto& file : before) {
        const auto& now = history.undolist();
        if (std::find(now.begin(), now.end(), file) == now.end()) {
            EXPECT_FALSE(fs::exists(file)) << file;
        }
    }

    EXPECT_FALSE(history.stepForward(ale).changed);
    EXPECT_EQ(shown(), "C");
    for (const char* expected : GetParam().undoShows) {
        EXPECT_TRUE(history.stepBack(ale).changed);
        EXPECT_EQ(shown(), expected);
    }
    // And no further: every Undo step changes something.
    EXPECT_FALSE(history.stepBack(ale).changed);
    // Redo walks all the way back to C.
    while (history.stepForward(ale).changed) {
    }
    EXPECT_EQ(shown(), "C");
    expectFilesMatchList();
}

INSTANTIATE_TEST_SUITE_P(Branches, UndoBranchTest,
                         ::testing::Values(BranchCase{"afterOneUndo", 1, {"A", "opened"}},
                                           BranchCase{"afterTwoUndos", 2, {"opened"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, ASnapshotThatCannotBeWrittenChangesNothing) {
    command("A");
    command("B");
    history.stepBack(ale);
    history.stepBack(ale);
    const std::vector<fs::path> before = history.undolist();
    ASSERT_EQ(history.undoPos(), 0u);

    useTmp(scratch.path() / "missing");
    const UndoResult r = history.setUndo(ale);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error, "");
    // The later snapshots are only dropped once the new one is safely written.
    EXPECT_EQ(history.undolist(), before);
    EXPECT_EQ(history.undoPos(), 0u);
    expectFilesMatchList();
    EXPECT_FALSE(fs::exists(scratch.path() / "missing"));

    EXPECT_TRUE(history.stepForward(ale).changed);
    EXPECT_EQ(shown(), "A");
}

TEST_F(UndoTest, UndoAtTheEndThatCannotSaveTheShownDocumentChangesNothing) {
    command("A");
    useTmp(scratch.path() / "missing");
    const UndoResult r = history.stepBack(ale);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(history.undoPos(), 1u);
    EXPECT_EQ(history.undolist().size(), 1u);
}

struct DamageCase {
    const char* name;
    bool remove; // delete the file instead of spoiling its content
};

class UndoDamageTest : public UndoTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    void damage(const fs::path& file) {
        if (GetParam().remove)
            fs::remove(file);
        else
            scratch.write(fs::relative(file, scratch.path()).string(), "{\"header\": [");
    }
};

TEST_P(UndoDamageTest, AnUnreadableSnapshotLeavesDocumentAndPositionAsTheyWere) {
    command("A");
    command("B");
    ASSERT_TRUE(history.stepBack(ale).changed); // shows A, p = 1 of 3
    const auto list = history.undolist();

    damage(list[0]);
    UndoResult r = history.stepBack(ale);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(history.undoPos(), 1u);

    damage(list[2]);
    r = history.stepForward(ale);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(history.undoPos(), 1u);
    EXPECT_EQ(history.undolist(), list);
}

TEST_P(UndoDamageTest, AnUnreadableSnapshotAtTheEndLeavesTheStackAsItWas) {
    command("A");
    damage(history.undolist()[0]);
    const auto list = history.undolist();
    const UndoResult r = history.stepBack(ale);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(history.undoPos(), 1u);
    // The snapshot of the shown document taken on the way is gone again.
    EXPECT_EQ(history.undolist(), list);
    EXPECT_EQ(snapshotFilesOnDisk(), GetParam().remove ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Damage, UndoDamageTest,
                         ::testing::Values(DamageCase{"spoiled", false},
                                           DamageCase{"deleted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, ResetDeletesEveryFileItCan) {
    command("A");
    command("B");
    command("C");
    ASSERT_EQ(history.undolist().size(), 3u);
    const auto list = history.undolist();
    // One snapshot already gone, one that cannot be deleted (a folder with
    // content in its place): the rest must still go.
    fs::remove(list[0]);
    fs::remove(list[1]);
    fs::create_directories(list[1] / "inside");

    const UndoResult r = history.resetUndo();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(list[1].string()), std::string::npos);
    EXPECT_FALSE(fs::exists(list[2]));
    EXPECT_TRUE(history.undolist().empty());
    EXPECT_EQ(history.undoPos(), 0u);
    fs::remove_all(list[1]);

    // A fresh stack works as at the start.
    EXPECT_FALSE(history.stepBack(ale).changed);
    command("D");
    EXPECT_TRUE(history.resetUndo().ok);
    EXPECT_EQ(snapshotFilesOnDisk(), 0u);
}

TEST_F(UndoTest, ClosingTheHistoryDeletesItsFiles) {
    {
        UndoHistory local;
        ASSERT_TRUE(local.setUndo(ale).ok);
        ASSERT_TRUE(local.setUndo(ale).ok);
        EXPECT_EQ(snapshotFilesOnDisk(), 2u);
    }
    EXPECT_EQ(snapshotFilesOnDisk(), 0u);
}

} // namespace

namespace {

// Undo at the end saves the shown document only when it changed since the
// snapshot taken of it; unchanged, the snapshot's file serves again under the
// new name (a link, no write). Either way Redo brings the shown one back.
struct SaveCase {
    const char* name;
    bool change; // the command changed the document after its snapshot
};

class UndoSaveTest : public UndoTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(UndoSaveTest, TheShownDocumentIsWrittenOnlyWhenItChanged) {
    command("A");
    ASSERT_TRUE(history.setUndo(ale).ok);
    if (GetParam().change)
        ale.setCell(0, 0, "B");
    Ale restored;
    const UndoResult r = history.stepBack(ale, restored);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.changed);
    ASSERT_EQ(history.undolist().size(), 3u);
    const auto& files = history.undolist();
    EXPECT_EQ(fs::equivalent(files[1], files[2]), !GetParam().change);
    EXPECT_EQ(fs::hard_link_count(files[2]), GetParam().change ? 1u : 2u);
    EXPECT_EQ(restored.cell(0, 0), "A");
    EXPECT_EQ(shown(), GetParam().change ? "B" : "A"); // the shown one is untouched
    ASSERT_TRUE(history.stepForward(restored).changed);
    EXPECT_EQ(restored.cell(0, 0), GetParam().change ? "B" : "A");
    expectFilesMatchList();
    ASSERT_TRUE(history.resetUndo().ok);
    EXPECT_EQ(snapshotFilesOnDisk(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoSaveTest,
                         ::testing::Values(SaveCase{"Changed", true}, SaveCase{"Unchanged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, UndoIntoASecondDocumentThatCannotSaveLeavesItUntouched) {
    command("A");
    useTmp(scratch.path() / "missing");
    Ale restored;
    restored.keys = {"untouched"};
    const UndoResult r = history.stepBack(ale, restored);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(restored.keys, (std::vector<std::string>{"untouched"}));
    EXPECT_EQ(history.undoPos(), 1u);
    EXPECT_EQ(history.undolist().size(), 1u);
}

} // namespace

namespace {

// Undo and Redo take the columns the shown document still holds unchanged
// instead of reading them from the snapshot again. Whatever the commands did
// to the columns, each step must show exactly the document it stood at: with
// one document, with two and the shared columns moved across afterwards (as
// the window does), and with two and nothing left to the caller.
enum class Halves { One, TwoMoved, TwoWhole };

class UndoSharedColumnsTest : public UndoTest, public ::testing::WithParamInterface<Halves> {
protected:
    UndoResult step(bool undo) {
        if (GetParam() == Halves::One)
            return undo ? history.stepBack(ale) : history.stepForward(ale);
        Ale restored;
        rowmend::ShownColumns left;
        rowmend::ShownColumns* asked = GetParam() == Halves::TwoMoved ? &left : nullptr;
        const UndoResult r = undo ? history.stepBack(ale, restored, asked)
                                  : history.stepForward(ale, restored, asked);
        if (GetParam() == Halves::TwoWhole) {
            EXPECT_TRUE(left.empty());
        }
        for (const auto& pair : left)
            EXPECT_TRUE(restored.body[pair.restored].empty()) << pair.restored;
        if (r.changed) {
            UndoHistory::takeShownColumns(ale, restored, left);
            ale = std::move(restored);
        }
        return r;
    }
    void expectShown(const Ale& expected) {
        EXPECT_EQ(ale.header, expected.header);
        EXPECT_EQ(ale.keys, expected.keys);
        ASSERT_EQ(ale.body.size(), expected.body.size());
        for (std::size_t c = 0; c < ale.body.size(); ++c)
            EXPECT_EQ(ale.body[c], expected.body[c]) << "column " << c;
    }
};

TEST_P(UndoSharedColumnsTest, EveryStepShowsTheDocumentItStoodAt) {
    ale.keys = {"Name", "Start", "Scene", "Take"};
    ale.body = {{"a", "b", "c"}, {"01", "02", "03"}, {"1A", "1B", "2A"}, {"1", "2", "3"}};
    ale.header = {"Heading"};
    // Commands in the window's shape, each changing the columns differently.
    const std::vector<std::function<void(Ale&)>> commands = {
        [](Ale& a) { a.setCell(1, 2, "edited"); },
        [](Ale& a) { a.insertColumn(2, "Name copy", a.body[0]); }, // two columns, one stamp
        [](Ale& a) { a.removeColumn(1); },
        [](Ale& a) {
            a.reorderRows({2, 0, 1});
        },
        [](Ale& a) { a.renameColumn(0, "Clip"); },
        [](Ale& a) { a.setCell(3, 0, ""); },
        [](Ale&) {}, // a command that changed nothing
        [](Ale& a) { a.setColumn(1, a.body[0]); },
    };
    std::vector<Ale> seen{ale};
    for (const auto& command : commands) {
        ASSERT_TRUE(history.setUndo(ale).ok);
        command(ale);
        seen.push_back(ale);
    }
    // All the way back, all the way forward, then back and forth in the middle.
    std::vector<std::size_t> walk;
    for (std::size_t i = commands.size(); i-- > 0;)
        walk.push_back(i);
    for (std::size_t i = 1; i <= commands.size(); ++i)
        walk.push_back(i);
    for (std::size_t i : {7, 6, 5, 6, 5, 4, 5, 6, 7, 8})
        walk.push_back(i);
    std::size_t at = commands.size();
    for (const std::size_t target : walk) {
        SCOPED_TRACE("from " + std::to_string(at) + " to " + std::to_string(target));
        const UndoResult r = step(target < at);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(r.changed);
        at = target;
        EXPECT_EQ(history.undoPos(), at);
        expectShown(seen[at]);
    }
    // A new command after Undo leaves the later history; Undo still finds
    // the document it came from.
    ASSERT_TRUE(step(true).ok);
    const Ale before = ale;
    command("new");
    ASSERT_TRUE(step(true).changed);
    expectShown(before);
    expectFilesMatchList();
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoSharedColumnsTest,
                         ::testing::Values(Halves::One, Halves::TwoMoved, Halves::TwoWhole),
                         [](const auto& info) {
                             switch (info.param) {
                             case Halves::One:
                                 return std::string("OneDocument");
                             case Halves::TwoMoved:
                                 return std::string("TwoDocumentsColumnsMoved");
                             case Halves::TwoWhole:
                                 return std::string("TwoDocumentsWhole");
                             }
                             return std::string();
                         });

// The columns the shown document holds unchanged are the ones left to it; a
// column the command changed is read from the snapshot.
TEST_F(UndoTest, OnlyTheChangedColumnIsReadAgain) {
    ale.keys = {"Name", "Start", "Take"};
    ale.body = {{"a", "b"}, {"01", "02"}, {"1", "2"}};
    ASSERT_TRUE(history.setUndo(ale).ok);
    ale.setCell(1, 0, "changed");
    Ale restored;
    rowmend::ShownColumns left;
    const UndoResult r = history.stepBack(ale, restored, &left);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].restored, 0u);
    EXPECT_EQ(left[0].shown, 0u);
    EXPECT_EQ(left[1].restored, 2u);
    EXPECT_EQ(left[1].shown, 2u);
    EXPECT_EQ(restored.body[1], (std::vector<std::string>{"01", "02"}));
    UndoHistory::takeShownColumns(ale, restored, left);
    EXPECT_EQ(restored.body[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(restored.body[2], (std::vector<std::string>{"1", "2"}));
}

} // namespace
