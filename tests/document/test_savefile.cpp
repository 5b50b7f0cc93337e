#include "document/savefile.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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

TEST(SaveFileAtomic, AWriteCutShortFailsAndLeavesTheOldFile) {
    ScratchDir dir;
    const auto file = dir.write("log.ale", "old");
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
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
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
