#include "document/fileread.h"
#include "document/savefile.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rowmend {
namespace {

using testsupport::ScratchDir;

std::string contents(const std::filesystem::path& file) {
    std::string out;
    EXPECT_TRUE(readWholeFile(file, out));
    return out;
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(SaveFileAtomic, ReplacesAFileAndKeepsItsPermissions) {
    ScratchDir dir;
    const auto file = dir.write("log.ale", "old");
    ::chmod(file.c_str(), 0640);
    std::string err;
    ASSERT_TRUE(saveFileAtomic(file, "new bytes", &err)) << err;
    EXPECT_EQ(contents(file), "new bytes");
    EXPECT_EQ(modeOf(file), 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(SaveFileAtomic, NewFileGetsTheModeTheUmaskAllows) {
    ScratchDir dir;
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(saveFileAtomic(dir.path() / "new.csv", "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(dir.path() / "new.csv"), 0644u);
}

TEST(SaveFileAtomic, WritesThroughALinkAndKeepsTheLink) {
    ScratchDir dir;
    const auto real = dir.write("real.ale", "old");
    const auto link = dir.path() / "link.ale";
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(saveFileAtomic(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(real), "new");
}

TEST(SaveFileAtomic, FollowsAChainOfRelativeLinksToTheEnd) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "logs");
    const auto real = dir.write("logs/real.ale", "old");
    std::filesystem::create_symlink("real.ale", dir.path() / "logs" / "inner.ale");
    std::filesystem::create_symlink("logs/inner.ale", dir.path() / "outer.ale");
    std::string err;
    ASSERT_TRUE(saveFileAtomic(dir.path() / "outer.ale", "new", &err)) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "outer.ale"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "logs" / "inner.ale"));
    EXPECT_EQ(contents(real), "new");
}

TEST(SaveFileAtomic, ALinkToNothingGetsItsTargetMade) {
    ScratchDir dir;
    const auto link = dir.path() / "link.csv";
    std::filesystem::create_symlink("made.csv", link);
    std::string err;
    ASSERT_TRUE(saveFileAtomic(link, "new", &err)) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(dir.path() / "made.csv"), "new");
}

// A save never puts a regular file where a named pipe, a device or a folder
// stands, whether the name is that thing or a link to it.
TEST(SaveFileAtomic, RefusesWhatIsNoRegularFile) {
    ScratchDir dir;
    const auto pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink(pipe, dir.path() / "to-pipe.ale");
    std::filesystem::create_directory(dir.path() / "folder");
    std::filesystem::create_symlink("folder", dir.path() / "to-folder.csv");
    const struct {
        std::filesystem::path file;
        std::filesystem::path stands;
        const char* kind;
    } cases[] = {{pipe, pipe, "a named pipe"},
                 {dir.path() / "to-pipe.ale", pipe, "a named pipe"},
                 {dir.path() / "to-folder.csv", dir.path() / "folder", "a folder"}};
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(saveFileAtomic(c.file, "bytes", &err)) << c.file;
        EXPECT_EQ(err,
                  "Could not write " + c.stands.string() + ": not a regular file (" + c.kind + ")");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "to-pipe.ale"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder"));
    // Nothing was left behind: the pipe, the folder and the two links.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              4);
}

ino_t inodeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
}

TEST(SaveFileAtomic, AFileOfSeveralNamesIsWrittenInPlace) {
    ScratchDir dir;
    const auto file = dir.write("log.ale", "old content, longer than the new");
    const auto other = dir.path() / "other.ale";
    std::filesystem::create_hard_link(file, other);
    ::chmod(file.c_str(), 0640);
    const ino_t inode = inodeOf(file);
    for (const std::string bytes : {"short", "new content, longer than the old content was"}) {
        std::string err;
        ASSERT_TRUE(saveFileAtomic(file, bytes, &err)) << err;
        EXPECT_EQ(contents(file), bytes);
        EXPECT_EQ(contents(other), bytes);
        EXPECT_EQ(inodeOf(file), inode);
        EXPECT_EQ(modeOf(file), 0640u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(SaveFileAtomic, KeepsTheOwnerAndGroupOfAReplacedFile) {
    ScratchDir dir;
    const auto file = dir.write("log.ale", "old");
    // Root may give a file to anyone; anyone else only to a group of its own.
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0) {
        owner = 4242;
        group = 4343;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != group) {
                group = groups[i];
                break;
            }
        if (group == ::getegid())
            GTEST_SKIP() << "no other owner or group to give the file to";
    }
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    std::string err;
    ASSERT_TRUE(saveFileAtomic(file, "new", &err)) << err;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(contents(file), "new");
}

TEST(SaveFileAtomic, FailedWriteLeavesWhatWasThereAndNamesTheTarget) {
    ScratchDir dir;
    // A folder cannot be replaced by a file, even by root: the rename fails
    // after the bytes were written, and the temporary file must go.
    const auto folder = dir.path() / "log.ale";
    std::filesystem::create_directory(folder);
    dir.write("log.ale/inside", "keep");
    std::string err;
    EXPECT_FALSE(saveFileAtomic(folder, "lost", &err));
    EXPECT_NE(err.find("log.ale"), std::string::npos);
    EXPECT_EQ(contents(folder / "inside"), "keep");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    // A folder that does not exist cannot take the temporary file.
    EXPECT_FALSE(saveFileAtomic(dir.path() / "missing" / "x.csv", "x", &err));
    EXPECT_NE(err.find("x.csv"), std::string::npos);
}

// The bytes all go to a temporary file first: when they cannot all be
// written, the file is left as it was, and so is a file of several names.
TEST(SaveFileAtomic, AWriteCutShortFailsAndLeavesTheOldFile) {
    ScratchDir dir;
    const auto file = dir.write("log.ale", "old");
    const auto other = dir.path() / "other.ale";
    std::filesystem::create_hard_link(file, other);
    // A file-size limit makes the system take only part of the bytes, as a
    // full disk does; the signal it would send is ignored so write() reports it.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    struct rlimit small = limit;
    small.rlim_cur = std::min<rlim_t>(4096, limit.rlim_max);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string err;
    const bool saved = saveFileAtomic(file, std::string(10000, 'x'), &err);
    std::string newErr;
    const bool newSaved =
        saveFileAtomic(dir.path() / "single.ale", std::string(10000, 'x'), &newErr);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(contents(other), "old");
    EXPECT_FALSE(newSaved);
    EXPECT_NE(newErr.find("single.ale"), std::string::npos) << newErr;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A save killed at any point leaves the old content or the new one; a file of
// several names, which must be written in place, may hold part of each, but
// then its recovery copy beside it holds the whole new content. A child
// process saves, and is killed at points spread over the time a save takes.
struct KillCase {
    const char* what;
    bool hardLinked;
    int rounds;
};

class KilledSave : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSave, LeavesTheOldOrTheWholeNewContent) {
    const KillCase c = GetParam();
    ScratchDir dir;
    // Two logs big enough that a save takes a few milliseconds, so kills
    // land inside it.
    const auto log = [](const char* take) {
        std::string text = "Heading\rFIELD_DELIM\tTABS\r\rColumn\rName\tTake\r\rData\r";
        for (int r = 0; text.size() < (std::size_t{8} << 20); ++r)
            text += "A001C" + std::to_string(r) + "\t" + take + "\r";
        return text;
    };
    const std::string before = log("old take, as it was before the save");
    const std::string after = log("new take, as the save writes it");
    const auto file = dir.write("log.ale", before);
    if (c.hardLinked)
        std::filesystem::create_hard_link(file, dir.path() / "other.ale");
    const auto recovery = recoveryFileOf(file);
    const auto resetTarget = [&] {
        // In place, so the second name stays a name of the same file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
        std::filesystem::remove(recovery);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with(".log.ale.rowmend-"))
                std::filesystem::remove(entry.path());
    };
    const auto save = [&] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(saveFileAtomic(file, after) ? 0 : 1);
        return child;
    };
    // Saves run to their end tell how long a save takes here: the quickest
    // of three, so that the kills fall inside saves rather than after them.
    auto took = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        resetTarget();
        const auto t0 = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_EQ(::waitpid(save(), &status, 0) > 0 && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0,
                  true);
        took = std::min(took, std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - t0));
        ASSERT_EQ(testsupport::readBytes(file), after);
        EXPECT_FALSE(std::filesystem::exists(recovery));
    }

    std::mt19937 random(26);
    int cutShort = 0;
    int mixed = 0;
    for (int round = 0; round < c.rounds; ++round) {
        resetTarget();
        // Every other kill falls in the second half of a save, where a file
        // of several names is being copied into.
        const long from = round % 2 ? took.count() / 2 : 0;
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long>(from, took.count())(random));
        const pid_t child = save();
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = testsupport::readBytes(file);
        if (WIFSIGNALED(status) && now != after)
            ++cutShort;
        if (c.hardLinked) {
            EXPECT_EQ(testsupport::readBytes(dir.path() / "other.ale"), now) << round;
        }
        if (now == before || now == after)
            continue;
        ++mixed;
        ASSERT_TRUE(c.hardLinked) << "round " << round << ": neither old nor new";
        ASSERT_EQ(recoveryCopyOf(file), recovery) << "round " << round << ": a mix, no copy";
        EXPECT_EQ(testsupport::readBytes(recovery), after) << round;
    }
    // The kills must have fallen inside saves for the rounds to show anything.
    EXPECT_GE(cutShort, c.rounds / 10) << "saves took " << took.count() << " us";
    std::cout << c.what << ": " << cutShort << " of " << c.rounds << " saves cut short, " << mixed
              << " of them inside the copy into the file\n";
}

INSTANTIATE_TEST_SUITE_P(SaveFileAtomic, KilledSave,
                         ::testing::Values(KillCase{"hard-linked target", true, 50},
                                           KillCase{"target of one name", false, 20}),
                         [](const auto& info) {
                             return std::string(info.param.hardLinked ? "HardLinked" : "OneName");
                         });

TEST(SaveFileAtomic, AWholeSaveTakesAwayARecoveryCopyLeftBeside) {
    ScratchDir dir;
    for (const bool hardLinked : {false, true}) {
        const auto file = dir.write("log.ale", "part old, part");
        const auto other = dir.path() / "other.ale";
        std::filesystem::remove(other);
        if (hardLinked)
            std::filesystem::create_hard_link(file, other);
        const auto recovery = dir.write("log.ale.rowmend-recovery", "the new content");
        EXPECT_EQ(recoveryCopyOf(file), recovery);
        std::string err;
        ASSERT_TRUE(saveFileAtomic(file, "newer still", &err)) << err;
        EXPECT_EQ(contents(file), "newer still");
        EXPECT_TRUE(recoveryCopyOf(file).empty()) << hardLinked;
        EXPECT_FALSE(std::filesystem::exists(recovery)) << hardLinked;
    }
    EXPECT_TRUE(recoveryCopyOf(dir.path() / "none.ale").empty());
}

// What a killed save leaves in a folder is removed by the first save of a
// later process into it; nothing that may be someone else's, or is still
// being written, is touched.
TEST(SaveFileAtomic, RemovesTheTemporaryFilesKilledSavesLeftAndNothingElse) {
    ScratchDir dir;
    const auto aged = [](const std::filesystem::path& file) {
        // An hour old: from before this process started.
        const struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        return file;
    };
    const auto made = [&](const char* name, mode_t mode, bool old) {
        const auto file = dir.write(name, "a part of some log");
        ::chmod(file.c_str(), mode);
        return old ? aged(file) : file;
    };
    const std::vector<std::filesystem::path> removed = {
        made(".log.ale.rowmend-Ab12Cd", 0600, true),
        made(".other.csv.rowmend-ZZZZZZ", 0644, true),
        // As earlier versions named them, for the file being saved.
        made(".log.ale.q1W2e3", 0600, true),
    };
    const auto locked = made(".day.ale.rowmend-L0cked", 0600, true);
    const std::vector<std::filesystem::path> kept = {
        made(".log.ale.rowmend-N3wer1", 0600, false), // being written since we started
        locked,
        made(".day.ale.q1W2e3", 0600, true),        // earlier form, another file: not ours to say
        made(".log.ale.q1W2e4", 0644, true),        // earlier form, not the mode mkstemp gives
        made(".log.ale.rowmend-short", 0600, true), // not six characters
        made("log.ale.rowmend-Ab12Cd", 0600, true), // not hidden
        made("notes.txt", 0600, true),
    };
    const auto link = dir.path() / ".x.ale.rowmend-L1nk00";
    std::filesystem::create_symlink("notes.txt", link);
    const int holder = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::string err;
    ASSERT_TRUE(saveFileAtomic(dir.path() / "log.ale", "new", &err)) << err;
    ::close(holder);
    for (const auto& file : removed)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const auto& file : kept)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(dir.path() / "log.ale"), "new");
}

// Only regular files are read: a folder, a device or a named pipe is refused
// before anything is read from it (a pipe would keep the reader waiting).
TEST(ReadWholeFile, RefusesWhatIsNoRegularFile) {
    ScratchDir dir;
    const testsupport::NamedPipe pipe(dir.path() / "pipe.csv");
    std::filesystem::create_directory(dir.path() / "folder.ale");
    std::filesystem::create_symlink("/dev/null", dir.path() / "device.txt");
    const struct {
        std::filesystem::path file;
        const char* kind;
    } cases[] = {{pipe.path(), "a named pipe"},
                 {dir.path() / "folder.ale", "a folder"},
                 {dir.path() / "device.txt", "a device"}};
    for (const auto& c : cases) {
        std::string out = "untouched";
        std::string err;
        EXPECT_FALSE(readWholeFile(c.file, out, &err)) << c.file;
        EXPECT_EQ(err,
                  "Could not open " + c.file.string() + ": not a regular file (" + c.kind + ")");
    }
    // A link to a regular file is read as that file.
    const auto real = dir.write("real.csv", "a,b\n");
    std::filesystem::create_symlink(real, dir.path() / "link.csv");
    EXPECT_EQ(contents(dir.path() / "link.csv"), "a,b\n");
}

} // namespace
} // namespace rowmend
