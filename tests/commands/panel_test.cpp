/*
 * Checks the texts and choices behind the column lists of the panel: which entries a list offers,
 * which setting a list box is tied to, what the preview sentence says, and which remembered names
 * survive a change of log. The preview tests share one small log and pass ten column choices
 * beside nine texts, matched by position, with the tenth choice as the target column.
 */
#include "commands/panel.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using Texts = std::vector<std::string>;

// Sorting goes by bytes, so capitals come before small letters and the accented name, which starts
// with byte C3, comes last. The empty name and the repeated "Tape" are kept.
TEST(ColumnListItems, NoneThenNamesByCodePoint) {
    EXPECT_EQ(columnListItems({"name", "Tape", "", "Name", "\xc3\x89tat", "Tape"}),
              (Texts{"none", "", "Name", "Tape", "Tape", "name", "\xc3\x89tat"}));
}

// The numbered boxes count from 1 but their index from 0, so box 9 has index 8 and the target box
// takes index 9. Boxes with a key of their own have no index.
TEST(ColumnListBinding, FollowsTheObjectName) {
    struct Case {
        const char* object;
        std::string key;
        std::optional<std::size_t> index;
    };
    const Case cases[] = {
        {"comboBox_column_1", "headerlist", 0},
        {"comboBox_column_9", "headerlist", 8},
        {"comboBox_column_target", "headerlist", 9},
        {"comboBox_column_extract", "extract", std::nullopt},
        {"comboBox_column_replace", "replace", std::nullopt},
        {"comboBox_column_delete", "delete", std::nullopt},
        {"comboBox_column_timecodesource", "timecodesource", std::nullopt},
        {"comboBox_column_timecodetarget", "timecodeTarget", std::nullopt},
        {"comboBox_column_remove_path", "remove_path", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto binding = columnListBinding(c.object);
        ASSERT_TRUE(binding) << c.object;
        EXPECT_EQ(binding->key, c.key) << c.object;
        EXPECT_EQ(binding->index, c.index) << c.object;
    }
    EXPECT_FALSE(columnListBinding("comboBox_column_x"));
    EXPECT_FALSE(columnListBinding("comboBox_binview"));
}

Ale sample() {
    Ale a;
    a.initcontent({"Name", "Tape", "Scene", "Comments"});
    a.setcontent({"Clip", "A001", "12", ""});
    a.setcontent({"Clip2", "A002", "13", ""});
    return a;
}

// Slots 0 and 1 give "A001" + "_" + "12" for the column in slot 9. Slot 6 names the column to be
// filled with text 6, here "OK".
TEST(PreviewSentence, ShowsTheFirstRowOfTheTargetAndTheSetText) {
    const Texts headers{"Tape", "Scene",    "none", "none", "none",
                        "none", "Comments", "none", "none", "Name"};
    const Texts separators{"_", "", "", "", "", "", "OK", "", ""};
    EXPECT_EQ(previewSentence(sample(), headers, separators),
              "Name will be: A001_12\t Comments will be: OK");
}

// A "none" source adds no cell, yet its text is still joined: "Clip" + "-a" + "-b".
TEST(PreviewSentence, TextsOfNoneSourcesStillCount) {
    const Texts headers{"Name", "none", "none", "none", "none",
                        "none", "none", "none", "none", "Name"};
    const Texts separators{"-a", "-b", "", "", "", "", "", "", ""};
    EXPECT_EQ(previewSentence(sample(), headers, separators),
              "Name will be: Clip-a-b\t none will be: ");
}

// Two ways to get no sentence: a log with columns but no row to read, and a source name the log
// does not have.
TEST(PreviewSentence, NeedsAFirstRowAndKnownColumns) {
    const Texts separators(9);
    Ale empty;
    empty.initcontent({"Name"});
    EXPECT_FALSE(previewSentence(empty, Texts(10, "Name"), separators));
    Texts headers(10, "none");
    headers[0] = "Missing";
    EXPECT_FALSE(previewSentence(sample(), headers, separators));
}

// No cell has to be read here, so the missing first row does not matter and the texts alone give
// "XY".
TEST(PreviewSentence, WithEverySourceNoneNeedsNoRow) {
    Ale empty;
    empty.initcontent({"Name"});
    Texts headers(10, "none");
    headers[9] = "Name";
    const Texts separators{"X", "Y", "", "", "", "", "", "", ""};
    EXPECT_EQ(previewSentence(empty, headers, separators), "Name will be: XY\t none will be: ");
}

// Unknown names become "none" in place, so the list keeps its length and positions. An empty name
// survives only where the log has a column with an empty name.
TEST(DropMissingColumns, KeepsNamesOfTheDocumentOnly) {
    EXPECT_EQ(dropMissingColumns({"Tracks", "Name", "", "none"}, {"Name", "Start"}),
              (Texts{"none", "Name", "none", "none"}));
    EXPECT_EQ(dropMissingColumns({""}, {"", "Name"}), (Texts{""}));
}

} // namespace
} // namespace rowmend
