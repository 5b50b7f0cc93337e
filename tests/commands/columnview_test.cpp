/*
 * Checks the column view of a log table: how a default view is built, how it follows a log whose
 * columns change, whether it fits a list of columns, and how it turns into preset text and back. A
 * view has three parts that are indexed differently: labels go by column name, order holds
 * document column indexes by screen position, and width goes by document column. The larger sets
 * of cases are tables fed to one parameterised test. The tests of the preset list need real files
 * and work in a scratch folder.
 */
#include "commands/columnview.h"

#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/commands/casename.h"
#include "tests/document/scratchdir.h"

namespace fs = std::filesystem;
using rowmend::columnsByName;
using rowmend::ColumnView;
using rowmend::defaultView;
using rowmend::fits;
using rowmend::followColumns;
using rowmend::parsePreset;
using rowmend::presetNames;
using rowmend::presetText;

namespace {

using rowmend::testsupport::PrintTo;

// Gives c0, c1 and so on without repeats, so a view made from them has one label for each column.
std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back("c" + std::to_string(i));
    return out;
}

// The nine fixed widths add up to 734, the number to subtract from the table width before sharing
// out the rest. With a count of 0 the width argument has no effect and the nine stand alone.
std::vector<int> fixedThen(int count, int width) {
    std::vector<int> out{92, 92, 92, 92, 130, 70, 60, 56, 50};
    out.insert(out.end(), static_cast<std::size_t>(count), width);
    return out;
}

struct WidthCase {
    const char* name;
    int columns;
    int tableWidth;
    // Indexed by document column. The five-column case still expects all nine fixed widths, so the
    // list may be longer than the log has columns.
    std::vector<int> widths;
};

// TEST_P and INSTANTIATE_TEST_SUITE_P find each other through this class name, so all three have
// to be renamed together.
class DefaultWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DefaultWidthTest, NineFixedWidthsThenAnEqualShareOfTheRest) {
    const auto& c = GetParam();
    const ColumnView view = defaultView(names(c.columns), c.tableWidth);
    EXPECT_EQ(view.width, c.widths);
    // Stops the test on a wrong size, because the loop below indexes order up to the column count.
    ASSERT_EQ(view.order.size(), static_cast<std::size_t>(c.columns));
    for (int i = 0; i < c.columns; ++i)
        EXPECT_EQ(view.order[i], i);
    EXPECT_TRUE(fits(view, names(c.columns)));
}

// The share is the table width less 734, divided by the columns after the ninth and rounded down:
// 20 columns in 1535 give 801 / 11 = 72, and 22 give 801 / 13 = 61. Where that falls below 60, as
// 801 / 51 = 15 does, the column gets 60. At 700 the fixed columns alone are already wider than
// the table, and the rest still get 60.
INSTANTIATE_TEST_SUITE_P(Sizes, DefaultWidthTest,
                         ::testing::Values(WidthCase{"twentyIn1535", 20, 1535, fixedThen(11, 72)},
                                           WidthCase{"twelveIn1000", 12, 1000, fixedThen(3, 88)},
                                           // Never narrower than 60 pixels: wide logs scroll.
                                           WidthCase{"tenExactlyFilled", 10, 735, fixedThen(1, 60)},
                                           WidthCase{"sixtyIn1535", 60, 1535, fixedThen(51, 60)},
                                           WidthCase{"twentyTwoIn1535", 22, 1535,
                                                     fixedThen(13, 61)},
                                           WidthCase{"nine", 9, 1535, fixedThen(0, 0)},
                                           WidthCase{"five", 5, 1535, fixedThen(0, 0)},
                                           WidthCase{"twentyIn700", 20, 700, fixedThen(11, 60)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five columns give four labels, because both "Name" columns share one, while order still lists
// all five by index. An empty name is a name like the others and gets its own label.
TEST(DefaultViewTest, ShowsEveryNameOnceInDocumentOrder) {
    const ColumnView view = defaultView({"Name", "Start", "", "Name", "End"}, 1500);
    const std::vector<std::pair<std::string, bool>> expected{
        {"Name", true}, {"Start", true}, {"", true}, {"End", true}};
    EXPECT_EQ(view.labels, expected);
    EXPECT_EQ(view.order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Setting "B" a second time changes its value in place: it stays in front of "A" and no third
// label appears. label() returns a pointer into the view, so writing through it changes the view
// itself, and null stands for a name without a label.
TEST(ColumnViewTest, LabelsAreFoundByNameAndAddedAtTheEnd) {
    ColumnView view;
    view.setLabel("B", true);
    view.setLabel("A", true);
    view.setLabel("B", false);
    ASSERT_NE(view.label("B"), nullptr);
    EXPECT_FALSE(*view.label("B"));
    EXPECT_EQ(view.label("C"), nullptr);
    EXPECT_EQ(view.labels.front().first, "B");
    *view.label("A") = false;
    EXPECT_FALSE(view.labels.back().second);
}

using From = std::vector<std::optional<std::size_t>>;
using Labels = std::vector<std::pair<std::string, bool>>;

struct FollowCase {
    const char* name;
    std::vector<std::string> after;
    // One entry for each column of after: the index that column had before, or nullopt when it is
    // new.
    From from;
    ColumnView followed;
};

class FollowColumnsTest : public ::testing::TestWithParam<FollowCase> {};

// Name, Start and End, shown End first, Start hidden, each its own width.
const std::vector<std::string> kBefore{"Name", "Start", "End"};
// Order {2, 0, 1} reads as End, Name, Start from left to right. Width is not in that order: 80
// belongs to Name, 90 to Start and 100 to End, wherever they are shown.
const ColumnView kMoved{
    {{"Name", true}, {"Start", false}, {"End", true}}, {2, 0, 1}, {80, 90, 100}};

// The three parts are compared one by one, so a failure tells which of them went wrong. The
// followed view must also fit the new columns, or it could not be used for the changed log.
TEST_P(FollowColumnsTest, EveryOtherColumnKeepsItsView) {
    const auto& c = GetParam();
    // The table width of 1535 does not influence these cases, since their new columns are among
    // the first nine, which have fixed widths.
    const ColumnView followed = followColumns(kMoved, kBefore, c.after, c.from, 1535);
    EXPECT_EQ(followed.labels, c.followed.labels);
    EXPECT_EQ(followed.order, c.followed.order);
    EXPECT_EQ(followed.width, c.followed.width);
    EXPECT_TRUE(fits(followed, c.after));
}

// In "addedInFront" the old order {2, 0, 1} becomes {3, 1, 2}, since each old column moved up by
// one, and the new column 0 goes last. In "hiddenOneDeleted" End moves from index 2 to 1, so the
// order shrinks to {1, 0} and Start's label and its width of 90 disappear. "twoAddedAtTheEnd"
// takes its new widths from the fourth and fifth fixed places, 92 and 130.
INSTANTIATE_TEST_SUITE_P(
    Changes, FollowColumnsTest,
    ::testing::Values(
        // A new column is shown at the end of the screen, at its default width
        // (92 for the first column of the log).
        FollowCase{"addedInFront",
                   {"Notes", "Name", "Start", "End"},
                   {std::nullopt, 0, 1, 2},
                   {{{"Notes", true}, {"Name", true}, {"Start", false}, {"End", true}},
                    {3, 1, 2, 0},
                    {92, 80, 90, 100}}},
        FollowCase{
            "twoAddedAtTheEnd",
            {"Name", "Start", "End", "Scene", "Take"},
            {0, 1, 2, std::nullopt, std::nullopt},
            {{{"Name", true}, {"Start", false}, {"End", true}, {"Scene", true}, {"Take", true}},
             {2, 0, 1, 3, 4},
             {80, 90, 100, 92, 130}}},
        FollowCase{"hiddenOneDeleted",
                   {"Name", "End"},
                   {0, 2},
                   {{{"Name", true}, {"End", true}}, {1, 0}, {80, 100}}},
        FollowCase{"firstOnScreenDeleted",
                   {"Name", "Start"},
                   {0, 1},
                   {{{"Name", true}, {"Start", false}}, {0, 1}, {80, 90}}},
        // Renamed: the new name takes the old one's visibility; "Start" is
        // forgotten.
        FollowCase{"hiddenOneRenamed",
                   {"Name", "Begin", "End"},
                   {0, 1, 2},
                   {{{"Name", true}, {"Begin", false}, {"End", true}}, {2, 0, 1}, {80, 90, 100}}},
        // Of two columns of one name, the first one's label counts.
        FollowCase{"renamedLikeAnother",
                   {"Name", "End", "End"},
                   {0, 1, 2},
                   {{{"Name", true}, {"End", false}}, {2, 0, 1}, {80, 90, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may use this suite name because the parameterised suite is registered with its
// prefix, as Changes/FollowColumnsTest.
TEST(FollowColumnsTest, ANewColumnPastTheNinthGetsTheDefaultShare) {
    const ColumnView nine = defaultView(names(9), 1535);
    std::vector<std::string> ten = names(9);
    ten.push_back("Notes");
    From from;
    for (std::size_t c = 0; c < 9; ++c)
        from.emplace_back(c);
    // An entry made without a value is nullopt, which marks the tenth column as new.
    from.emplace_back();
    const ColumnView followed = followColumns(nine, names(9), ten, from, 1535);
    // (1535 - 734) / 1
    EXPECT_EQ(followed.width, fixedThen(1, 801));
    // The nine old columns were shown as 0 to 8, so the new one, with index 9, comes after them on
    // the screen.
    EXPECT_EQ(followed.order.back(), 9);
}

struct ByNameCase {
    const char* name;
    std::vector<std::string> before, after;
    // The expected result, with one entry for each column of after: its index in before, or
    // nullopt if it has no counterpart there.
    From from;
};

class ColumnsByNameTest : public ::testing::TestWithParam<ByNameCase> {};

TEST_P(ColumnsByNameTest, FindsEachColumnWhereItWas) {
    const auto& c = GetParam();
    EXPECT_EQ(columnsByName(c.before, c.after), c.from);
}

// Equal names are paired in turn, so with "A" twice the first "A" afterwards is the first "A"
// before. In "renamedInPlace" X has no namesake but still gets index 1, the place of the vanished
// B between two columns that stayed; that is how a rename keeps its view. With no name in common
// nothing is paired, not even by position.
INSTANTIATE_TEST_SUITE_P(
    Documents, ColumnsByNameTest,
    ::testing::Values(
        ByNameCase{"same", {"A", "B"}, {"A", "B"}, {0, 1}},
        ByNameCase{"oneAdded", {"A", "B"}, {"N", "A", "B"}, {std::nullopt, 0, 1}},
        ByNameCase{"oneGone", {"N", "A", "B"}, {"A", "B"}, {1, 2}},
        ByNameCase{"renamedInPlace", {"A", "B", "C"}, {"A", "X", "C"}, {0, 1, 2}},
        ByNameCase{"repeatedNamesInTurn", {"A", "A", "B"}, {"B", "A", "A"}, {2, 0, 1}},
        ByNameCase{"nothingInCommon", {"A"}, {"X", "Y"}, {std::nullopt, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
    const char* name;
    ColumnView view;
    bool fits;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

// The log has the same three columns in each case, so only the view varies.
TEST_P(FitTest, AgainstThreeColumns) {
    EXPECT_EQ(fits(GetParam().view, {"A", "B", "C"}), GetParam().fits);
}

// B is hidden here, yet the first case expects a fit: visibility plays no part in it.
const std::vector<std::pair<std::string, bool>> kAbc{{"A", true}, {"B", false}, {"C", true}};

// A fitting view has a label for each column name, exact in case, at least one width for each
// column, and an order that holds each index once. Surplus labels and widths do no harm, as with
// nine widths for three columns. Order is stricter: {0, 1, 1} has the right length and only valid
// indexes, but column 2 would not be shown, so it does not fit.
INSTANTIATE_TEST_SUITE_P(
    Views, FitTest,
    ::testing::Values(
        FitCase{"movedAndHidden", {kAbc, {2, 0, 1}, {10, 20, 30}}, true},
        FitCase{"labelsInOtherOrder",
                {{{"C", true}, {"A", true}, {"B", true}}, {0, 1, 2}, {1, 1, 1}},
                true},
        FitCase{"extraLabelsAndWidths",
                {{{"A", true}, {"Z", true}, {"B", true}, {"C", true}}, {0, 1, 2}, fixedThen(0, 0)},
                true},
        FitCase{"missingName", {{{"A", true}, {"B", true}}, {0, 1, 2}, {1, 1, 1}}, false},
        FitCase{"nameOfOtherCase",
                {{{"a", true}, {"B", true}, {"C", true}}, {0, 1, 2}, {1, 1, 1}},
                false},
        FitCase{"orderTooShort", {kAbc, {0, 1}, {1, 1, 1}}, false},
        FitCase{"orderTooLong", {kAbc, {0, 1, 2, 3}, {1, 1, 1, 1}}, false},
        FitCase{"orderRepeats", {kAbc, {0, 1, 1}, {1, 1, 1}}, false},
        FitCase{"orderOutOfRange", {kAbc, {0, 1, 3}, {1, 1, 1}}, false},
        FitCase{"orderNegative", {kAbc, {0, -1, 2}, {1, 1, 1}}, false},
        FitCase{"widthTooShort", {kAbc, {0, 1, 2}, {1, 1}}, false},
        FitCase{"emptyView", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetTextTest, IsPrettyAsciiJsonInMemberOrder) {
    ColumnView view;
    view.labels = {{"Name", true}, {"Sc\xC3\xA8ne \xF0\x9F\x8E\xAC", false}, {"A\"b", true}};
    view.order = {1, 0, 2};
    view.width = {92, 130, 7};
    // Compared byte for byte, so the indent of four spaces, one array entry to a line and the
    // missing line break at the end all count.
    const std::string expected = R"({
    "labels": {
        "Name": true,
        "Sc\u00e8ne \ud83c\udfac": false,
        "A\"b": true
    },
    "order": [
        1,
        0,
        2
    ],
    "width": [
        92,
        130,
        7
    ]
})";
    EXPECT_EQ(presetText(view), expected);
    // Reading must also undo the escapes, so that the label is found again under its UTF-8 name.
    EXPECT_EQ(parsePreset(expected), view);
}

// Empty members are still written, because parsePreset rejects a text that lacks one of the three.
TEST(PresetTextTest, AnEmptyViewKeepsItsThreeMembers) {
    EXPECT_EQ(presetText(ColumnView{}), "{\n    \"labels\": {},\n    \"order\": [],\n"
                                        "    \"width\": []\n}");
}

TEST(PresetTextTest, ADefaultViewSurvivesTheRoundTrip) {
    const ColumnView view = defaultView(names(20), 1535);
    EXPECT_EQ(parsePreset(presetText(view)), view);
}

// The labels come back as B, then A, the order they have in the text, although sorting would swap
// them. Members may stand in another order than presetText writes them.
TEST(ParsePresetTest, AcceptsAnyJsonLayoutAndIgnoresOtherMembers) {
    const auto view = parsePreset(
        R"(  {"width":[5,6],"note":"mine","order":[1,0],"labels":{"B":false,"A":true}} )");
    ASSERT_TRUE(view.has_value());
    const std::vector<std::pair<std::string, bool>> labels{{"B", false}, {"A", true}};
    EXPECT_EQ(view->labels, labels);
    EXPECT_EQ(view->order, (std::vector<int>{1, 0}));
    EXPECT_EQ(view->width, (std::vector<int>{5, 6}));
}

// Names and members given twice count as a JSON object has them: a label
// keeps its first place and its last value, a member counts as it stands last.
TEST(ParsePresetTest, RepeatedLabelsAndMembersCountAsAJsonObjectHasThem) {
    // If the first "order" counted, the result would be {9}. The unknown member "x" has to be
    // skipped with everything nested in it. One width beside an order of two is accepted here,
    // since parsing does not compare the members with each other; that is left to fits.
    const auto view = parsePreset(R"({"labels": {"A": true, "B": true, "A": false},
        "order": [9], "width": [1], "order": [1, 0], "x": {"y": [1, {"z": null}]}})");
    ASSERT_TRUE(view.has_value());
    const std::vector<std::pair<std::string, bool>> labels{{"A", false}, {"B", true}};
    EXPECT_EQ(view->labels, labels);
    EXPECT_EQ(view->order, (std::vector<int>{1, 0}));
    ColumnView twice;
    // Set directly, because setLabel would have merged the second "A" into the first and left
    // nothing to test.
    twice.labels = {{"A", true}, {"B", true}, {"A", false}};
    EXPECT_EQ(parsePreset(presetText(twice))->labels, labels);
}

// The 16375 columns after the ninth are each 60 wide, since 801 shared among them gives 0. The
// text has far more entries than the other cases, and none may be lost on the way out or back.
TEST(PresetTextTest, AWideViewIsWrittenAndReadBackWhole) {
    const ColumnView view = defaultView(names(16384), 1535);
    const auto back = parsePreset(presetText(view));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, view);
}

struct DamagedCase {
    const char* name;
    std::string text;
};

class DamagedPresetTest : public ::testing::TestWithParam<DamagedCase> {};

// Rejection means an empty result, not an exception and not a half-filled view.
TEST_P(DamagedPresetTest, IsRejected) {
    EXPECT_EQ(parsePreset(GetParam().text), std::nullopt);
}

// Values of the wrong type are refused rather than converted: "true" and 1 are no booleans, and
// 92.5 is not rounded. 99999999999 is a valid JSON number but does not fit an int, whose largest
// value is 2147483647 at 32 bits. "textAfter" starts with a complete and acceptable object, so the
// parser has to look at what follows it too.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedPresetTest,
    ::testing::Values(
        DamagedCase{"empty", ""}, DamagedCase{"notJson", "labels: A"},
        DamagedCase{"truncated", R"({"labels": {"A": true}, "order": [0], "width": [9)"},
        DamagedCase{"array", R"([{"A": true}, [0], [92]])"},
        DamagedCase{"noLabels", R"({"order": [0], "width": [92]})"},
        DamagedCase{"noOrder", R"({"labels": {"A": true}, "width": [92]})"},
        DamagedCase{"noWidth", R"({"labels": {"A": true}, "order": [0]})"},
        DamagedCase{"labelsList", R"({"labels": ["A"], "order": [0], "width": [92]})"},
        DamagedCase{"labelText", R"({"labels": {"A": "true"}, "order": [0], "width": [92]})"},
        DamagedCase{"labelNumber", R"({"labels": {"A": 1}, "order": [0], "width": [92]})"},
        DamagedCase{"orderText", R"({"labels": {"A": true}, "order": ["0"], "width": [92]})"},
        DamagedCase{"orderObject", R"({"labels": {"A": true}, "order": {}, "width": [92]})"},
        DamagedCase{"widthFraction", R"({"labels": {"A": true}, "order": [0], "width": [92.5]})"},
        DamagedCase{"widthNull", R"({"labels": {"A": true}, "order": [0], "width": [null]})"},
        DamagedCase{"widthHuge",
                    R"({"labels": {"A": true}, "order": [0], "width": [99999999999]})"},
        DamagedCase{"orderBelowIntRange",
                    R"({"labels": {"A": true}, "order": [-99999999999], "width": [1]})"},
        DamagedCase{"orderNested", R"({"labels": {"A": true}, "order": [[0]], "width": [1]})"},
        DamagedCase{"labelNested", R"({"labels": {"A": {"B": true}}, "order": [0], "width": [1]})"},
        DamagedCase{"labelsNull", R"({"labels": null, "order": [0], "width": [1]})"},
        DamagedCase{"text", R"("labels")"},
        DamagedCase{"textAfter", R"({"labels": {}, "order": [], "width": []} x)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetNamesTest, ListsOnlyFilesEndingInLowerCaseJsonNotStartingWithUnderscore) {
    rowmend::testsupport::ScratchDir dir;
    // Each name that must be left out breaks one rule: a leading underscore, an ending in
    // capitals, another ending, or nothing before the ending. "a.b.json" shows that only the last
    // ending is cut off.
    for (const char* file : {"all_headings.json", "Mine.json", "_draft.json", "old.JSON",
                             "notes.json.bak", "readme.txt", ".json", "a.b.json"})
        dir.write(file, "{}");
    // A folder is no preset, even when its name has the right ending.
    fs::create_directory(dir.path() / "folder.json");

    std::vector<std::string> listed = presetNames(dir.path());
    // The listing order is the folder's own; compare the names, not their order.
    std::sort(listed.begin(), listed.end());
    // Sorting goes by character code, which puts the capital M before the small letters and the
    // dot of "a.b" before the l of "all_headings".
    EXPECT_EQ(listed, (std::vector<std::string>{"Mine", "a.b", "all_headings"}));
}

TEST(PresetNamesTest, KeepsTheFolderListingOrder) {
    rowmend::testsupport::ScratchDir dir;
    for (const char* file : {"b.json", "a.json", "c.json"})
        dir.write(file, "{}");
    std::vector<std::string> expected;
    // Reads the folder the same way to learn its order, which relies on an unchanged folder being
    // listed alike twice.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        expected.push_back(entry.path().stem().string());
    EXPECT_EQ(presetNames(dir.path()), expected);
}

// The list is not empty when there is nothing to show: it holds the single entry "None". A missing
// folder gives the same answer without an error, and so does a folder whose only file is left out
// for its underscore.
TEST(PresetNamesTest, NoneWhenThereIsNoPreset) {
    rowmend::testsupport::ScratchDir dir;
    const std::vector<std::string> none{"None"};
    EXPECT_EQ(presetNames(dir.path()), none);
    EXPECT_EQ(presetNames(dir.path() / "missing"), none);
    dir.write("_hidden.json", "{}");
    EXPECT_EQ(presetNames(dir.path()), none);
}

} // namespace
