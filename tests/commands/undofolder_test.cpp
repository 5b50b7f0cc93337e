// The undo snapshots of a process live in a folder of its own; a start
// removes the folders that ended processes left, and nothing else.
#include "commands/undofolder.h"

#include "tests/document/scratchdir.h"
#include "tests/support/privatetmpdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rowmend {
namespace {

class UndoFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp = scratch.path() / "tmp";
        fs::create_directories(tmp);
        tmpdir.emplace(tmp);
    }
    void TearDown() override {
        releaseProcessUndoFolder();
        tmpdir.reset();
    }

    // A folder as a process that has ended leaves it: its lock file is there,
    // held by no one, and so is a snapshot.
    fs::path endedFolder(const std::string& name) const {
        const fs::path folder = tmp / name;
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
        scratch.write(fs::relative(folder / ".lock", scratch.path()).string(), "");
        scratch.write(fs::relative(folder / "rowmend-a1b2c3.und", scratch.path()).string(), "{}");
        return folder;
    }

    testsupport::ScratchDir scratch;
    std::optional<testsupport::TmpdirAt> tmpdir;
    fs::path tmp;
};

TEST_F(UndoFolderTest, IsTheProcesssOwnPrivateFolderAndGoesWhenEmpty) {
    std::string error;
    const fs::path folder = processUndoFolder(&error);
    ASSERT_FALSE(folder.empty()) << error;
    EXPECT_EQ(folder, tmp / ("rowmend-" + std::to_string(::getpid())));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(processUndoFolder(), folder);
    // A live process's folder is no leftover.
    EXPECT_EQ(removeEndedUndoFolders(), 0u);
    EXPECT_TRUE(fs::is_directory(folder));
    // Released while it holds a snapshot, it stays; empty, it goes.
    scratch.write(fs::relative(folder / "x.und", scratch.path()).string(), "{}");
    releaseProcessUndoFolder();
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove(folder / "x.und");
    releaseProcessUndoFolder();
    EXPECT_FALSE(fs::exists(folder));
    // The next snapshot makes it again.
    EXPECT_EQ(processUndoFolder(), folder);
}

TEST_F(UndoFolderTest, AFolderOfAnEndedProcessWithThisNumberIsTakenOverEmpty) {
    const fs::path folder = endedFolder("rowmend-" + std::to_string(::getpid()));
    EXPECT_EQ(processUndoFolder(), folder);
    EXPECT_FALSE(fs::exists(folder / "rowmend-a1b2c3.und"));
}

TEST_F(UndoFolderTest, AStartRemovesTheFoldersOfEndedProcessesAndNothingElse) {
    const fs::path ended = endedFolder("rowmend-4000001");
    const fs::path endedUnique = endedFolder("rowmend-4000002-Ab12Cd");
    const fs::path live = endedFolder("rowmend-4000003");
    const int holder = ::open((live / ".lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const fs::path notOurs = endedFolder("rowmend-notes");
    const fs::path shared = endedFolder("rowmend-4000004");
    fs::permissions(shared, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    fs::create_directory_symlink(live, tmp / "rowmend-4000005");
    const fs::path mine = processUndoFolder();

    EXPECT_EQ(removeEndedUndoFolders(), 2u);
    ::close(holder);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(endedUnique));
    for (const fs::path& kept : {live, notOurs, shared, mine})
        EXPECT_TRUE(fs::exists(kept / ".lock")) << kept;
    EXPECT_TRUE(fs::is_symlink(tmp / "rowmend-4000005"));
}

} // namespace
} // namespace rowmend
