// The open log without a window: opening, a command, undo and redo, saving,
// and the preset rules, as any front end would drive them.
#include "commands/logdocument.h"

#include "prefs/keys.h"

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

constexpr const char* kClipAle = "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\t1080\r\n"
                                 "FPS\t25\r\n\r\nColumn\r\nName\tStart\tEnd\r\n\r\nData\r\n"
                                 "A001C003\t10:00:00:00\t10:00:05:00\r\n"
                                 "A001C004\t10:00:05:00\t10:00:09:00\r\n";

class LogDocumentTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    fs::path data = scratch.path() / "data";
    fs::path undoFolder = scratch.path() / "undo";
    Prefs prefs{"1.1.8", data, silent};
    LogDocument log{prefs, undoFolder};

    static inline std::ostringstream silent;

    void SetUp() override {
        fs::create_directories(undoFolder);
        prefs.loadprefs();
        prefs.set(pref::aleoutputencoding, std::string("utf-8"));
    }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path file = scratch.path() / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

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
    EXPECT_EQ(log.basename(), "Fixed");
    const std::string bytes = readBytes(out);
    EXPECT_NE(bytes.find("renamed\t10:00:05:00\t10:00:09:00\r"), std::string::npos) << bytes;

    log.resetUndo();
    EXPECT_EQ(snapshotsOnDisk(), 0u);
}

TEST_F(LogDocumentTest, AFailedReadLeavesEverythingAsItWas) {
    ASSERT_TRUE(log.open(write("good.ale", kClipAle)).goesOn);
    ASSERT_TRUE(log.setUndo().ok);
    log.curAle()->setCell(0, 0, "unsaved");
    const Ale* before = log.curAle();
    const std::string folder = prefs.text(pref::lastinputloc);

    for (OpenMode mode : {OpenMode::Open, OpenMode::Merge, OpenMode::Append}) {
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
    EXPECT_EQ(log.curAle()->keys, (std::vector<std::string>{"Name", "Start", "End"}));
    EXPECT_EQ(log.newAle().keys, (std::vector<std::string>{"Name", "Scene"}));
    EXPECT_EQ(log.basename(), "A_ merged_with_B.csv");
}

TEST_F(LogDocumentTest, OpeningDropsColumnChoicesTheLogLacks) {
    prefs.set(pref::headerlist,
              std::vector<std::string>{"Name", "Tracks", "", "End", "none", "", "", "", "", "x"});
    ASSERT_TRUE(log.open(write("A.ale", kClipAle)).goesOn);
    EXPECT_EQ(prefs.texts(pref::headerlist),
              (std::vector<std::string>{"Name", "none", "none", "End", "none", "none", "none",
                                        "none", "none", "none"}));
}

TEST_F(LogDocumentTest, PresetsAreNamedByTheirFileAndAlwaysEndInJson) {
    ASSERT_TRUE(log.open(write("A.ale", kClipAle)).goesOn);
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
    ASSERT_TRUE(log.newview(1000).empty());
    const fs::path before = fs::current_path();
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
    EXPECT_FALSE(log.readPreset("nowhere", &damage));
    EXPECT_EQ(damage, "");
}

TEST_F(LogDocumentTest, UndoWithoutADocumentDoesNothing) {
    EXPECT_FALSE(log.setUndo().ok);
    EXPECT_FALSE(log.step_back().changed);
    EXPECT_FALSE(log.saveAle(scratch.path() / "x.ale").ok);
    EXPECT_FALSE(fs::exists(scratch.path() / "x.ale"));
}

} // namespace
} // namespace rowmend
