/*
 * Checks how a document's base name changes as files are opened, merged or appended, and which
 * files a drop of paths yields. Each drop case is a table row: its files are written into a
 * scratch folder, its paths go through collectDroppedFiles, and the start folder and file list are
 * compared with the row. Rows hold relative paths, joined to the scratch folder on the way in and
 * made relative again on the way out.
 */
#include "commands/openfiles.h"

#include "../document/scratchdir.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::ScratchDir;

TEST(NextBasename, OpenTakesTheStemAndCombiningGrowsTheName) {
    // Just the last extension goes, and the old name plays no part in an open.
    EXPECT_EQ(nextBasename(OpenMode::Open, "old", "Clip.01.ale"), "Clip.01");
    // A leading dot starts no extension, so the whole name is the stem.
    EXPECT_EQ(nextBasename(OpenMode::Open, "old", ".ale"), ".ale");
    std::string name = nextBasename(OpenMode::Open, "", "A.ale");
    name = nextBasename(OpenMode::Merge, name, "B.csv");
    EXPECT_EQ(name, "A_ merged_with_B.csv");
    name = nextBasename(OpenMode::Append, name, "E.ale");
    EXPECT_EQ(name, "A_ merged_with_B.csv_ plus_E.ale");
}

struct DropCase {
    const char* name;
    std::vector<std::string> files;   // made inside the scratch folder
    std::vector<std::string> dropped; // relative to it; "" is a link to no local file
    bool recursive;
    // "." is the scratch folder itself.
    std::string startFolder; // relative; "-" for none
    std::vector<std::string> found;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class Drop : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drop, CollectsTheFilesToOpen) {
    const auto& c = GetParam();
    ScratchDir dir;
    for (const auto& f : c.files) {
        std::filesystem::create_directories((dir.path() / f).parent_path());
        dir.write(f, "x");
    }
    std::vector<std::filesystem::path> paths;
    // An empty entry must stay an empty path; joined to the scratch folder, it would name that
    // folder.
    for (const auto& d : c.dropped)
        paths.push_back(d.empty() ? std::filesystem::path() : dir.path() / d);
    const DroppedFiles got = collectDroppedFiles(paths, {".ale", ".csv", ".xlsx"}, c.recursive);
    if (c.startFolder == "-")
        EXPECT_TRUE(got.startFolder.empty());
    else
        EXPECT_TRUE(std::filesystem::equivalent(got.startFolder, dir.path() / c.startFolder))
            << got.startFolder;
    std::vector<std::string> found;
    for (const auto& f : got.files)
        found.push_back(f.lexically_relative(dir.path()).string());
    // Order counts: 'Z' (0x5A) comes before 'a' (0x61), so Z.ale is first although a.ale was
    // dropped first.
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drop,
    ::testing::Values(
        // Every file of every extension is collected; sorting puts a.csv first.
        DropCase{"folder",
                 {"f/b.ale", "f/a.csv", "f/._c.ale"},
                 {"f"},
                 true,
                 "f",
                 {"f/a.csv", "f/b.ale"}},
        DropCase{"code point order",
                 {"Z.ale", "a.ale"},
                 {"a.ale", "Z.ale"},
                 true,
                 ".",
                 {"Z.ale", "a.ale"}},
        DropCase{"subfolder searched", {"f/sub/x.ale"}, {"f"}, true, "f", {"f/sub/x.ale"}},
        DropCase{"subfolder not searched", {"f/sub/x.ale"}, {"f"}, false, "f", {}},
        DropCase{"upper-case extension",
                 {"CLIP.ALE", "t.XLSX"},
                 {"CLIP.ALE", "t.XLSX"},
                 true,
                 ".",
                 {"CLIP.ALE", "t.XLSX"}},
        DropCase{"text file", {"notes.txt"}, {"notes.txt"}, true, ".", {}},
        DropCase{"resource fork file", {"._clip.ale"}, {"._clip.ale"}, true, ".", {}},
        DropCase{"first link not local", {"a.ale"}, {"", "a.ale"}, true, "-", {}},
        DropCase{"first path missing", {"a.ale"}, {"gone.ale", "a.ale"}, true, "-", {}},
        DropCase{"name of dots only", {".ale"}, {".ale"}, true, ".", {}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a test name, so "code point
        // order" becomes code_point_order.
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
} // namespace rowmend
