// Recipes: the file form read back as the same recipe and refused with the
// file and the step named, the check of every step against another day's
// log, the recipe so far kept in step with undo and redo, and a recipe run
// as one undo step giving what its steps give one by one.
#include "commands/recipe.h"

#include "commands/logdocument.h"
#include "prefs/keys.h"
#include "tests/commands/casename.h"
#include "tests/commands/makeale.h"
#include "tests/document/scratchdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace rowmend {
namespace {

namespace fs = std::filesystem;
using testsupport::makeAle;
using testsupport::rowsOf;
using testsupport::ScratchDir;
using testsupport::Texts;

// The last row has empty Tracks and a file name without a folder, so steps on those columns also
// meet cells with nothing to take away.
Ale dayLog() {
    Ale ale = makeAle({"Name", "Tape", "Start", "End", "Tracks", "Source File"},
                      {{"A001C003", "A001", "10:00:00:00", "10:00:05:00", "V", "/m/a001c003.mov"},
                       {"A001C004", "A001", "10:00:05:00", "10:00:09:00", "VA1", "/m/a001c004.mov"},
                       {"B002C001", "B002", "11:00:00:00", "11:00:01:00", "", "b002c001.MXF"}});
    // The heading is set by hand after the table is built; its FPS line is what a step taking its
    // rate from the log reads.
    ale.header = {"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "FPS\t25", "", "Column"};
    return ale;
}

// Another day: other clips, the columns in another order, one more row.
Ale nextDayLog() {
    // Four rows, so index 3 is the last and index 4 the first past the end; the row cases of the
    // check below rest on this.
    Ale ale = makeAle({"Source File", "Name", "Start", "End", "Tape", "Tracks"},
                      {{"/n/c001.mov", "C001", "14:00:00:00", "14:00:02:00", "C001", ""},
                       {"/n/c002.mov", "C002", "14:00:02:00", "14:00:04:00", "C001", ""},
                       {"/n/d001.mov", "D001", "15:00:00:00", "15:00:04:00", "D002", "V"},
                       {"d002.mxf", "D002", "15:00:04:00", "15:00:08:00", "D002", "V"}});
    ale.header = {"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "FPS\t25", "", "Column"};
    return ale;
}

// Each row falls inside one clip of one of the two days: 10:00:06:00 lies in A001C004 (10:00:05:00
// to 10:00:09:00) and 14:00:03:00 in C002. File holds the clip names, so a merge on text finds the
// same clips.
Ale soundLog() {
    return makeAle({"File", "Start", "End", "Scene"},
                   {{"A001C004", "10:00:06:00", "10:00:07:00", "12"},
                    {"C002", "14:00:03:00", "14:00:03:10", "13"}});
}

// Indexes must be below 25, since the write is unchecked. Index 0 is V and index 2 is A2 in the
// step descriptions.
std::vector<bool> tracks(std::initializer_list<std::size_t> on) {
    std::vector<bool> t(25, false);
    for (std::size_t n : on)
        t[n] = true;
    return t;
}

// Relies on the defaults for the merge type and the time columns, which describe as a TC merge on
// Start and End. The file stays empty, the form a step has inside a recipe.
MergeOp mergeOnTc() {
    MergeOp op;
    op.options.columnstocopy = {"Scene"};
    return op;
}

// File is both compared and copied, so the quoted word "File" also appears in a recipe's text as a
// column name.
MergeOp mergeOnText() {
    MergeOp op;
    op.options.mergetype = 0;
    op.options.currentmergecolumn = "Name";
    op.options.targetmergecolumn = "File";
    op.options.columnstocopy = {"Scene", "File"};
    return op;
}

struct Step {
    std::string name;
    Operation op;
};

// One step of every kind, each able to run on dayLog() with soundLog() as
// the second log.
std::vector<Step> everyKind() {
    // Sources and texts pair up by position, each text following its source: this joins Tape, "_"
    // and Name. Unused slots are "none" with an empty text.
    ConcatRequest join;
    join.target = "Name";
    join.sources = {"Tape", "Name", "none", "none", "none", "none"};
    join.texts = {"_", "", "", "", "", ""};
    TimecodeRequest add;
    add.operation = TimecodeOperation::Add;
    add.amount = "00:00:01:00";
    // The operation and source are left at their defaults, which turn Start into frames; only the
    // target, digits and rate differ.
    TimecodeRequest frames;
    frames.target = "End";
    // Clears the default of 7 digits, so that an absent value also has to survive the trip through
    // the file.
    frames.digits = std::nullopt;
    frames.rate = std::string(kRateFromAle);
    // The names become test names in EveryKindReplayed. Row and column lists are out of order on
    // purpose of the comparison: {2, 0} must come back as {2, 0}, not sorted.
    return {
        {"SetText", SetTextOp{"Tape", "X", std::vector<std::size_t>{2, 0}}},
        {"Case", CaseOp{"Name", false, std::nullopt}},
        {"Replace", ReplaceOp{"Tape", "00", "-", std::nullopt}},
        {"RemovePath", RemovePathOp{"Source File", true, std::nullopt}},
        {"Chars", CharsOp{"Name", "2", "4", std::vector<std::size_t>{1}}},
        {"Tracks", TracksOp{tracks({0, 1, 2}), std::nullopt}},
        {"Concat", ConcatOp{join, std::nullopt}},
        {"AddTimecode", TimecodeOp{add, std::nullopt}},
        {"ToFrames", TimecodeOp{frames, std::nullopt}},
        {"Sort", SortOp{"Tracks", std::nullopt}},
        {"AddColumn", AddColumnOp{"Notes"}},
        {"DeleteColumn", DeleteColumnOp{"Tracks"}},
        {"DeleteColumns", DeleteColumnsOp{{5, 1}}},
        {"RenameColumn", RenameColumnOp{"Tape", "Reel"}},
        {"DeleteRows", DeleteRowsOp{{2, 0}}},
        {"Paste", PasteOp{1, 4, "p\tq\tr\r\ns"}},
        {"EditCell", EditCellOp{1, 1, "A009"}},
        {"Append", AppendOp{"sound.csv"}},
        {"MergeOnTc",
         [] {
             // This merge names a file so that recipeStep has one to take out; the text merge
             // further down has none from the start.
             MergeOp op = mergeOnTc();
             op.file = "sound.csv";
             return op;
         }()},
        {"MergeOnText", mergeOnText()},
    };
}

// ---- the file -----------------------------------------------------------------

TEST(RecipeFile, EveryKindReadsBackFromItsTextWithoutAFile) {
    Recipe recipe{"Day fixes \xC3\xA9", {}};
    for (const Step& step : everyKind())
        recipe.steps.push_back(recipeStep(step.op, true));
    const std::string text = recipeText(recipe);
    EXPECT_TRUE(
        text.starts_with("{\n    \"rowmend-recipe\": 1,\n    \"name\": \"Day fixes \\u00e9\",\n"))
        << text;
    EXPECT_TRUE(text.ends_with("}\n"));
    // The search is for the quoted, small-letter member name, so the column "File" copied by the
    // text merge does not trip it.
    EXPECT_EQ(text.find("\"file\""), std::string::npos) << "no step names a file";
    const RecipeRead read = parseRecipe(text, "day.json");
    ASSERT_TRUE(read.ok) << read.error;
    // Comparing whole recipes works because recipeStep already took the files out before the text
    // was written.
    EXPECT_EQ(read.recipe, recipe);
}

// The second argument decides whether chosen rows stay. Without them the step applies to the whole
// log, which suits another day whose rows differ. The file goes in either case.
TEST(RecipeFile, AStepKeepsItsRowsOnlyWhenAskedAndNeverItsFile) {
    const Operation onRows = SetTextOp{"Tape", "X", std::vector<std::size_t>{2, 0}};
    EXPECT_TRUE(runsOnChosenRows(onRows));
    EXPECT_EQ(recipeStep(onRows, true), onRows);
    EXPECT_EQ(recipeStep(onRows, false), (Operation{SetTextOp{"Tape", "X", std::nullopt}}));
    EXPECT_FALSE(runsOnChosenRows(recipeStep(onRows, false)));
    // Rows that are what the command is about stay.
    const Operation deletion = DeleteRowsOp{{2, 0}};
    EXPECT_FALSE(runsOnChosenRows(deletion));
    EXPECT_EQ(recipeStep(deletion, false), deletion);
    // Even with rows kept, the path is dropped: the second log is chosen again at each run.
    MergeOp merge = mergeOnTc();
    merge.file = "/day1/sound.csv";
    EXPECT_EQ(recipeStep(merge, true), (Operation{mergeOnTc()}));
    EXPECT_EQ(recipeStep(AppendOp{"b.ale"}, true), (Operation{AppendOp{}}));
}

// The third argument is the name to fall back on when the text has no "name" member. An empty list
// of steps is accepted here and refused only when the recipe is run.
TEST(RecipeFile, ANameMissingFromTheFileIsTheFilesOwn) {
    const RecipeRead read = parseRecipe(R"({"steps": [], "rowmend-recipe": 1})", "x.json", "x");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.recipe.name, "x");
    EXPECT_TRUE(read.recipe.steps.empty());
}

struct BadFile {
    std::string name;
    std::string text;
    // The whole message, compared exactly, including the file name in front.
    std::string error;
};

class RefusedRecipe : public ::testing::TestWithParam<BadFile> {};

// A refused file hands back no steps at all, even if the ones before the bad step were fine, so
// half a recipe can never be run by mistake.
TEST_P(RefusedRecipe, NamesTheFileAndTheStep) {
    const RecipeRead read = parseRecipe(GetParam().text, "day.json");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, GetParam().error);
    EXPECT_TRUE(read.recipe.steps.empty());
}

// Steps are counted from 1 in the messages. Texts that are not JSON carry the parser's own wording
// and position: the cut-off text is 32 characters long, so the end is reported at column 33. In
// the last case step 2, an append without a file, passes, and step 3 is refused only for naming
// one.
INSTANTIATE_TEST_SUITE_P(
    Recipes, RefusedRecipe,
    ::testing::ValuesIn(std::vector<BadFile>{
        {"Empty", "",
         "day.json: not JSON: parse error at line 1, column 1: syntax error while "
         "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"CutShort", R"({"rowmend-recipe": 1, "steps": [)",
         "day.json: not JSON: parse error at line 1, column 33: syntax error while parsing value "
         "- unexpected end of input; expected '[', '{', or a literal"},
        {"AList", "[]",
         "day.json: not a recipe: a recipe is a JSON object with a \"rowmend-recipe\" member"},
        {"APreset", R"({"labels": {}, "order": [], "width": []})",
         "day.json: not a recipe: it has no \"rowmend-recipe\" member"},
        {"AnotherVersion", R"({"rowmend-recipe": 2, "steps": []})",
         "day.json: a recipe of version 2; this program reads version 1"},
        {"VersionAsText", R"({"rowmend-recipe": "1", "steps": []})",
         "day.json: \"rowmend-recipe\" must be the version number 1"},
        {"UnknownMember", R"({"rowmend-recipe": 1, "steps": [], "stpes": []})",
         "day.json: the recipe has no member \"stpes\""},
        {"NameNoText", R"({"rowmend-recipe": 1, "name": 3, "steps": []})",
         "day.json: \"name\" must be a text"},
        {"NoSteps", R"({"rowmend-recipe": 1})",
         "day.json: the recipe has no \"steps\" (a list of operations)"},
        {"StepsNoList", R"({"rowmend-recipe": 1, "steps": {"op": "sort"}})",
         "day.json: \"steps\" must be a list of operations"},
        {"UnknownOperation",
         R"({"rowmend-recipe": 1, "steps": [{"op": "sort", "column": "Name"}, {"op": "merge"}]})",
         "day.json: step 2: unknown operation \"merge\""},
        {"WrongType",
         R"({"rowmend-recipe": 1, "steps": [{"op": "set-text", "column": 4, "text": "x"}]})",
         "day.json: step 1: \"set-text\": \"column\" must be a text"},
        {"StepNoObject", R"({"rowmend-recipe": 1, "steps": ["sort"]})",
         "day.json: step 1: an operation must be a JSON object with an \"op\" member"},
        {"StepNamesAFile",
         R"({"rowmend-recipe": 1, "steps": [{"op": "sort", "column": "Name"},
             {"op": "append"}, {"op": "append", "file": "/etc/passwd"}]})",
         "day.json: step 3: \"append\": a recipe names no \"file\": the second log is chosen "
         "each time the recipe runs"},
    }));

// The folder does not exist yet, so the first write has to create it and its parent; an empty
// return means success.
TEST(RecipeFile, WrittenAndReadAndListedInItsFolder) {
    ScratchDir scratch;
    const fs::path folder = scratch.path() / "data" / "recipes";
    const Recipe recipe{"day", {SortOp{"Name", std::nullopt}}};
    EXPECT_EQ(writeRecipe(folder / "day.json", recipe), "");
    EXPECT_EQ(writeRecipe(folder / "Camera B.json", recipe), "");
    // Three things the listing must pass over: another extension, a file with nothing before
    // ".json", and a folder whose name ends like a recipe.
    std::ofstream(folder / "notes.txt") << "not a recipe";
    std::ofstream(folder / ".json") << "{}";
    fs::create_directories(folder / "old.json");
    EXPECT_EQ(recipeNames(folder), (std::vector<std::string>{"Camera B", "day"}));
    // A folder that does not exist counts as one without recipes, not as an error.
    EXPECT_TRUE(recipeNames(scratch.path() / "nowhere").empty());

    const RecipeRead read = readRecipe(folder / "day.json");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.recipe, recipe);
    const RecipeRead missing = readRecipe(folder / "gone.json");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("gone.json"), std::string::npos) << missing.error;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(folder / "broken.json") << "{\"rowmend-recipe\": 1, \"steps\": [{}]}";
    EXPECT_EQ(readRecipe(folder / "broken.json").error,
              "broken.json: step 1: an operation needs an \"op\" member naming its kind (such as "
              "\"set-text\")");
}

// A recipe's name becomes a file name, so either kind of slash or a leading dot is refused, which
// covers "..", hidden files and paths leading out of the folder. Spaces, hyphens and non-ASCII
// letters are fine.
TEST(RecipeFile, NamesThatCanBeAFileInTheFolder) {
    for (const char* good : {"day", "Camera B", "Tag 3 - A", "é"})
        EXPECT_TRUE(isRecipeName(good)) << good;
    for (const char* bad : {"", ".hidden", "..", "a/b", "../up", "a\\b"})
        EXPECT_FALSE(isRecipeName(bad)) << bad;
}

struct Words {
    std::string name;
    Operation op;
    std::string words;
};

class StepInWords : public ::testing::TestWithParam<Words> {};

TEST_P(StepInWords, SaysWhatItDoes) {
    EXPECT_EQ(describeStep(GetParam().op), GetParam().words);
}

// Rows and columns count from 0 in the steps and from 1 in the words: rows {0, 4} read "1, 5", and
// a paste at (2, 0) reads "row 3, column 1". Ten rows are cut after eight, with the total behind.
// The line end closing the pasted text starts no further row, so it counts as 2.
INSTANTIATE_TEST_SUITE_P(
    Recipes, StepInWords, ::testing::ValuesIn([] {
        TimecodeRequest frames;
        frames.target = "Frames";
        frames.rate = std::string(kRateFromAle);
        MergeOp points = mergeOnTc();
        // With "None" as the end column, a row of the second log is a point in time and not a
        // span, which the words give as "alone".
        points.options.targetend = "None";
        points.options.columnstocopy = {"Scene", "Take"};
        ConcatRequest join;
        join.target = "Name";
        // The second source is "none" but has the text "-", so the words still list it between "_"
        // and Scene, just as the join itself would write it.
        join.sources = {"Tape", "none", "Scene", "none", "none", "none"};
        join.texts = {"_", "-", "", "", "", ""};
        return std::vector<Words>{
            {"SetTextOnRows", SetTextOp{"Tape", "A001", std::vector<std::size_t>{0, 4}},
             "Set Text in Tape: \"A001\", on rows 1, 5"},
            {"Replace", ReplaceOp{"Name", "_", "-", std::nullopt},
             "Replace in Name: \"_\" with \"-\""},
            {"CharsToTheEnd", CharsOp{"Scene", "2", "", std::nullopt},
             "Character Range in Scene: from 2 to the end"},
            {"NoTrack", TracksOp{tracks({}), std::nullopt}, "Set Tracks: no track"},
            {"Tracks", TracksOp{tracks({0, 2}), std::nullopt}, "Set Tracks: V, A2"},
            {"Join", ConcatOp{join, std::nullopt}, "Join into Name: Tape + \"_\" + \"-\" + Scene"},
            {"ToFrames", TimecodeOp{frames, std::nullopt},
             "Start to Frames into Frames at the log's FPS, 7 digits"},
            {"ManyRows", DeleteRowsOp{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
             "Delete 10 Rows: rows 1, 2, 3, 4, 5, 6, 7, 8, ... (10 in all)"},
            {"Paste", PasteOp{2, 0, "a\tb\r\nc\r\n"}, "Paste 2 rows at row 3, column 1"},
            {"Append", AppendOp{}, "Append: the second log's rows below"},
            {"MergeOnText", mergeOnText(),
             "Merge on Text: Name equals the second log's File, copying Scene, File"},
            {"MergeOnPoints", points,
             "Merge on TC: Start-End meets the second log's Start alone, copying Scene, Take"},
        };
    }()));

// Places 5, 1 and 5 come out in column order and without the repeat: 1 is Tape, 5 is Source File.
// Names hold on a log whose columns are ordered differently, where places would hit other columns.
TEST(RecordedSteps, ColumnsDeletedByPlaceAreRecordedByName) {
    const Ale day = dayLog();
    EXPECT_EQ(recordedSteps(day, DeleteColumnsOp{{5, 1, 5}}),
              (std::vector<Operation>{DeleteColumnOp{"Tape"}, DeleteColumnOp{"Source File"}}));
    // The second column of a name has no name of its own: the places stay.
    Ale twice = makeAle({"Name", "Tape", "Name"}, {{"a", "b", "c"}});
    const Operation second = DeleteColumnsOp{{2}};
    EXPECT_EQ(recordedSteps(twice, second), std::vector<Operation>{second});
    const Operation sort = SortOp{"Name", 0};
    EXPECT_EQ(recordedSteps(day, sort), std::vector<Operation>{sort});
}

// ---- the check before a run ------------------------------------------------------

struct Checked {
    std::string name;
    std::vector<Operation> steps;
    std::vector<std::string> verdicts; // "" runs, else why not
};

class CheckedRecipe : public ::testing::TestWithParam<Checked> {};

// The second logs are handed over one per step that needs one, in step order, and not one per
// step. Each verdict must agree with its flag: a reason is given exactly when the step cannot run.
TEST_P(CheckedRecipe, SaysWhichStepsCannotRunOnTheLog) {
    const Ale day = nextDayLog();
    const Ale sound = soundLog();
    std::vector<const Ale*> seconds;
    for (const Operation& op : GetParam().steps)
        if (needsSecondLog(op))
            seconds.push_back(&sound);
    const std::vector<StepCheck> checks = checkRecipe(day, GetParam().steps, seconds);
    std::vector<std::string> verdicts;
    for (const StepCheck& check : checks) {
        EXPECT_EQ(check.runs, check.why.empty());
        verdicts.push_back(check.why);
    }
    EXPECT_EQ(verdicts, GetParam().verdicts);
}

// Each step is checked against the log as the runnable steps before it leave it. In the case with
// rows, index 4 fails on four rows; the append adds two, so 4 and 5 pass. Deleting {0, 0, 9}
// removes one row, as the repeat counts once and 9 is past the end. Five remain, so a paste at 5
// fails and one at 4 passes. A failed rename changes nothing, so "Shot" can still be added.
INSTANTIATE_TEST_SUITE_P(
    Recipes, CheckedRecipe,
    ::testing::ValuesIn(std::vector<Checked>{
        {"AMissingColumn",
         {SetTextOp{"Comments", "x", std::nullopt}, CaseOp{"Name", true, std::nullopt}},
         {"The log has no column named \"Comments\".", ""}},
        {"ColumnsTheStepsBeforeMake",
         {AddColumnOp{"Notes"}, SetTextOp{"Notes", "x", std::nullopt},
          RenameColumnOp{"Tape", "Reel"}, SetTextOp{"Tape", "x", std::nullopt},
          SortOp{"Reel", std::nullopt}, mergeOnTc(), SetTextOp{"Scene", "1", std::nullopt}},
         {"", "", "", "The log has no column named \"Tape\".", "", "", ""}},
        {"ColumnsTheStepsBeforeTakeAway",
         {DeleteColumnOp{"Tracks"}, TracksOp{tracks({0}), std::nullopt},
          DeleteColumnsOp{{0, 1}}, SortOp{"Name", std::nullopt}},
         {"", "No Tracks header found!", "", "The log has no column named \"Name\"."}},
        {"AStepThatCannotRunIsLeftOut",
         {RenameColumnOp{"Take", "Shot"}, AddColumnOp{"Shot"}},
         {"The log has no column named \"Take\".", ""}},
        {"RowsTheStepsBeforeAddAndRemove",
         {EditCellOp{4, 0, "x"}, SetTextOp{"Name", "x", std::vector<std::size_t>{5}},
          AppendOp{}, EditCellOp{4, 0, "x"}, SetTextOp{"Name", "x", std::vector<std::size_t>{5}},
          DeleteRowsOp{{0, 0, 9}}, PasteOp{5, 0, "y"}, PasteOp{4, 0, "y"}},
         {"There is no such cell.", "Row 6 is past the last row of the log, which has 4 rows.",
          "", "", "", "", "There is no such cell.", ""}},
        {"AMergeAgainstTheSecondLog",
         {[] {
              MergeOp op = mergeOnTc();
              // The second log has File, Start, End and Scene but no Take. The refused merge still
              // uses up its own second log, and the text merge after it takes the next.
              op.options.columnstocopy = {"Take"};
              return op;
          }(),
          mergeOnText()},
         {"Not all selected columns to add are present in the new file", ""}},
        {"ARateFromTheHeading",
         {[] {
             TimecodeRequest r;
             // The check passes because the heading of the log has an FPS line to take the rate
             // from.
             r.rate = std::string(kRateFromAle);
             return TimecodeOp{r, std::nullopt};
         }()},
         {""}},
    }));

// A null entry holds the place of a log that was not chosen. The append is refused for it, while
// the sort, which needs no second log, is unaffected.
TEST(CheckedRecipe, AStepWithoutItsSecondLogCannotRun) {
    const Ale day = nextDayLog();
    const std::vector<StepCheck> checks =
        checkRecipe(day, {AppendOp{}, SortOp{"Name", std::nullopt}}, {nullptr});
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_FALSE(checks[0].runs);
    EXPECT_EQ(checks[0].why, "No second log was chosen for it.");
    EXPECT_TRUE(checks[1].runs);
}

// The steps delete columns, overwrite cells and delete a row, so a check that worked on the log
// itself would show up in the comparisons below. No step needs a second log, hence the empty list.
TEST(CheckedRecipe, LeavesTheLogAsItWas) {
    const Ale day = nextDayLog();
    const Ale::State before = day.state();
    const std::vector<StepCheck> checks = checkRecipe(
        day, {DeleteColumnsOp{{0, 1, 2}}, SetTextOp{"End", "x", std::nullopt}, DeleteRowsOp{{0}}},
        {});
    EXPECT_EQ(checks.size(), 3u);
    EXPECT_EQ(day.state(), before);
    EXPECT_EQ(rowsOf(day), rowsOf(nextDayLog()));
}

// ---- the open log: the recipe so far, and a recipe run ------------------------------

class RecipeDocument : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom, and the paths, the
    // preferences and the log each use the ones above. The scratch folder is destroyed last, after
    // the log that works inside it.
    ScratchDir scratch;
    fs::path undoFolder = scratch.path() / "undo";
    // Takes what Prefs writes, keeping it out of the test output; one stream is shared by the
    // tests of this fixture.
    static inline std::ostringstream silent;
    Prefs prefs{"1.1.8", scratch.path() / "data", silent};
    LogDocument log{prefs, undoFolder};
    std::vector<DocumentChange> changes;

    // The undo folder must exist before the log is adopted. The listener is set last, so opening
    // the log is not counted and the list of changes starts empty for each test.
    void SetUp() override {
        fs::create_directories(undoFolder);
        prefs.loadprefs();
        log.adopt(dayLog(), OpenMode::Open, scratch.path() / "day01.ale");
        log.setListener([this](const DocumentChange& change) { changes.push_back(change); });
    }

    // Gives n separate copies, since applyRecipe takes its second logs by list, one for each step
    // that needs one.
    std::vector<LogDocument::SecondLog> sound(std::size_t n = 1) {
        std::vector<LogDocument::SecondLog> logs;
        for (std::size_t k = 0; k < n; ++k)
            logs.push_back({soundLog(), scratch.path() / "sound.csv"});
        return logs;
    }
};

// Walks one history through apply, refusal, undo, redo, a bare snapshot and a new log. The recipe
// must follow the current place in the history, not the list of commands ever given.
TEST_F(RecipeDocument, TheRecipeSoFarFollowsUndoAndRedo) {
    const Operation a = SetTextOp{"Tape", "X", std::nullopt};
    const Operation b = CaseOp{"Name", false, std::vector<std::size_t>{1}};
    const Operation c = SortOp{"Tape", 1};
    EXPECT_TRUE(log.recipeSoFar().empty());
    ASSERT_TRUE(log.apply(a).ok);
    ASSERT_TRUE(log.apply(b).ok);
    EXPECT_EQ(log.recipeSoFar(), (std::vector<Operation>{a, b}));
    // A refused operation is no step.
    EXPECT_FALSE(log.apply(SetTextOp{"Comments", "x", std::nullopt}).ok);
    EXPECT_EQ(log.recipeSoFar(), (std::vector<Operation>{a, b}));

    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.recipeSoFar(), std::vector<Operation>{a});
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_TRUE(log.recipeSoFar().empty());
    ASSERT_TRUE(log.step_forward().changed);
    EXPECT_EQ(log.recipeSoFar(), std::vector<Operation>{a});
    // A command after an Undo drops what could have been redone.
    ASSERT_TRUE(log.apply(c).ok);
    // Step b was undone and then displaced by c, so it is gone for good and the redo on the next
    // line has nothing to do.
    EXPECT_EQ(log.recipeSoFar(), (std::vector<Operation>{a, c}));
    EXPECT_FALSE(log.step_forward().changed);
    EXPECT_EQ(log.recipeSoFar(), (std::vector<Operation>{a, c}));

    // A snapshot taken without an operation is a step that applied none.
    ASSERT_TRUE(log.setUndo().ok);
    EXPECT_EQ(log.recipeSoFar(), (std::vector<Operation>{a, c}));
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.recipeSoFar(), (std::vector<Operation>{a, c}));
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.recipeSoFar(), std::vector<Operation>{a});

    // A new log starts a new recipe.
    log.adopt(nextDayLog(), OpenMode::Open, scratch.path() / "day02.ale");
    EXPECT_TRUE(log.recipeSoFar().empty());
}

TEST_F(RecipeDocument, AMergeIsRecordedWithItsFileAndDeletedColumnsByName) {
    // Adopting in Merge mode supplies the second log and leaves the open one in place, so the
    // merge below has something to work with.
    log.adopt(soundLog(), OpenMode::Merge, scratch.path() / "sound.csv");
    MergeOp merge = mergeOnTc();
    merge.file = (scratch.path() / "sound.csv").string();
    ASSERT_TRUE(log.apply(merge).ok);
    // The merge puts Scene behind the existing columns, so places 1 and 4 are still Tape and
    // Tracks. One command becomes two recorded steps, which belong to the same undo step.
    ASSERT_TRUE(log.apply(DeleteColumnsOp{{1, 4}}).ok);
    EXPECT_EQ(log.recipeSoFar(),
              (std::vector<Operation>{merge, DeleteColumnOp{"Tape"}, DeleteColumnOp{"Tracks"}}));
    // One Undo takes back both names of the one step.
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(log.recipeSoFar(), std::vector<Operation>{merge});
}

TEST_F(RecipeDocument, WithoutAnUndoHistoryEveryStepStays) {
    LogDocument batch{prefs, undoFolder};
    // Set before the log is adopted, so no history is kept from the start. The recipe cannot lean
    // on undo steps here and has to be collected on its own; the same command given twice is
    // recorded twice.
    batch.setKeepsUndo(false);
    batch.adopt(dayLog(), OpenMode::Open, scratch.path() / "day01.ale");
    const Operation a = SetTextOp{"Tape", "X", std::nullopt};
    ASSERT_TRUE(batch.apply(a).ok);
    EXPECT_FALSE(batch.apply(SortOp{"Comments", std::nullopt}).ok);
    ASSERT_TRUE(batch.apply(a).ok);
    EXPECT_EQ(batch.recipeSoFar(), (std::vector<Operation>{a, a}));
}

// Takes its parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in that base a second time.
class EveryKindReplayed : public RecipeDocument, public ::testing::WithParamInterface<Step> {};

// The recipe of a step, written and read back and run on the same log, gives
// what the step gave: the columns, the cells and the heading.
TEST_P(EveryKindReplayed, GivesWhatTheStepGave) {
    const Operation& op = GetParam().op;
    std::vector<LogDocument::SecondLog> seconds;
    // A merge or append needs the second log in two forms: adopted for the step done by hand, and
    // in the list for the recipe run.
    if (needsSecondLog(op)) {
        log.adopt(soundLog(), OpenMode::Merge, scratch.path() / "sound.csv");
        seconds = sound();
    }
    ASSERT_TRUE(log.apply(op).ok);
    // A copy of the table as it stands, kept to compare with the replayed log.
    const Ale byHand = *log.curAle();
    const std::vector<Operation> recorded = log.recipeSoFar();

    Recipe recipe{"replay", {}};
    // Goes over the recorded steps and not the original operation, because one command can be
    // recorded as several, as with columns deleted by place. Rows are kept, since the replay runs
    // on the same log.
    for (const Operation& step : recorded)
        recipe.steps.push_back(recipeStep(step, true));
    const RecipeRead read = parseRecipe(recipeText(recipe), "replay.json");
    ASSERT_TRUE(read.ok) << read.error;

    LogDocument again{prefs, undoFolder};
    // The replay starts from a fresh day log; run on the first document, the step would be applied
    // twice.
    again.adopt(dayLog(), OpenMode::Open, scratch.path() / "day01.ale");
    const RecipeRunResult run =
        again.applyRecipe("Recipe replay", read.recipe.steps, std::move(seconds));
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.ran, read.recipe.steps.size());
    // Notes are allowed, since a step that ran may still have something to say, but none may
    // report a refusal.
    for (const auto& note : run.notes)
        EXPECT_FALSE(note.refused) << note.text;
    EXPECT_EQ(again.curAle()->header, byHand.header);
    EXPECT_EQ(again.curAle()->keys, byHand.keys);
    EXPECT_EQ(rowsOf(*again.curAle()), rowsOf(byHand));
}

// Takes its cases from everyKind(), so a kind added there is tested both in the file form and in
// the replay.
INSTANTIATE_TEST_SUITE_P(Recipes, EveryKindReplayed, ::testing::ValuesIn(everyKind()));

// The steps depend on each other: Scene exists only after the merge, and the third step then
// overwrites it in row 0. Row 1 keeps the "12" the merge brought from the sound log. Sorting by
// Name leaves the rows where they are, as they are already in that order, so the indexes below
// hold.
TEST_F(RecipeDocument, ARecipeIsOneUndoStepNamedAfterIt) {
    const std::vector<Texts> before = rowsOf(*log.curAle());
    const std::vector<Operation> steps = {
        RemovePathOp{"Source File", true, std::nullopt}, mergeOnTc(),
        SetTextOp{"Scene", "-", std::vector<std::size_t>{0}}, SortOp{"Name", std::nullopt}};
    const RecipeRunResult run = log.applyRecipe("Recipe Day fixes", steps, sound());
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.ran, 4u);
    EXPECT_TRUE(run.notes.empty());
    EXPECT_EQ(log.curAle()->keys,
              (Texts{"Name", "Tape", "Start", "End", "Tracks", "Source File", "Scene"}));
    // "/m/a001c003.mov" loses its folder and, with the flag set, its extension too.
    EXPECT_EQ(rowsOf(*log.curAle())[0][5], "a001c003");
    EXPECT_EQ(rowsOf(*log.curAle())[0][6], "-");
    EXPECT_EQ(rowsOf(*log.curAle())[1][6], "12");
    EXPECT_EQ(log.basename(), "day01_ merged_with_sound.csv");
    EXPECT_EQ(log.undo().undoName(), "Recipe Day fixes");
    // Four steps leave one entry in the undo list, and the listener hears of one change, marked as
    // a replacement, rather than one for each step.
    EXPECT_EQ(log.undo().undolist().size(), 1u);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].replaced);
    // The merge is recorded with the file it took, as a merge by hand is.
    const std::vector<Operation> recorded = log.recipeSoFar();
    // Stops the test here if the count is wrong, because the next line reads the second entry.
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(std::get<MergeOp>(recorded[1]).file, (scratch.path() / "sound.csv").string());

    // One step back restores the cells, the unmodified state and the empty recipe together; one
    // step forward brings back the four steps at once.
    ASSERT_TRUE(log.step_back().changed);
    EXPECT_EQ(rowsOf(*log.curAle()), before);
    EXPECT_FALSE(log.modified());
    EXPECT_TRUE(log.recipeSoFar().empty());
    ASSERT_TRUE(log.step_forward().changed);
    EXPECT_EQ(log.recipeSoFar().size(), 4u);
}

// Two steps are refused, one runs silently and one runs with a remark: 2 ran, 3 notes. Cells of
// Tracks are no timecodes, which gives the last step its remark without making it a refusal.
TEST_F(RecipeDocument, StepsThatCannotRunAreLeftOutAndNoted) {
    const RecipeRunResult run = log.applyRecipe("Recipe r",
                                                {SetTextOp{"Comments", "x", std::nullopt},
                                                 AppendOp{}, SetTextOp{"Tape", "T", std::nullopt},
                                                 TimecodeOp{[] {
                                                                TimecodeRequest r;
                                                                r.source = "Tracks";
                                                                r.target = "Tracks";
                                                                return r;
                                                            }(),
                                                            std::nullopt}},
                                                {});
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.ran, 2u);
    ASSERT_EQ(run.notes.size(), 3u);
    // The step number in a note is the place in the list handed in, counted from 0, so leaving out
    // a step does not shift the ones after it.
    EXPECT_EQ(run.notes[0].step, 0u);
    EXPECT_TRUE(run.notes[0].refused);
    EXPECT_EQ(run.notes[0].text, "The log has no column named \"Comments\".");
    EXPECT_EQ(run.notes[1].step, 1u);
    EXPECT_EQ(run.notes[1].text, "No second log was chosen for it.");
    // A step that ran and had something to say.
    EXPECT_EQ(run.notes[2].step, 3u);
    EXPECT_FALSE(run.notes[2].refused);
    // Only the steps that ran are recorded, so the refused ones do not come back in a recipe saved
    // from this log.
    EXPECT_EQ(log.recipeSoFar().size(), 2u);
    EXPECT_EQ(rowsOf(*log.curAle())[2][1], "T");
}

TEST_F(RecipeDocument, AnEditOfACellThatHoldsItsTextAlreadyIsDone) {
    const Operation same = EditCellOp{1, 1, "A001"};
    EXPECT_TRUE(alreadyDone(*log.curAle(), same));
    EXPECT_FALSE(alreadyDone(*log.curAle(), EditCellOp{1, 1, "A002"}));
    // A row past the end is not "already done", so such an edit still goes on to be refused as a
    // missing cell.
    EXPECT_FALSE(alreadyDone(*log.curAle(), EditCellOp{7, 1, "A001"}));
    // By hand it is refused, so that it leaves no undo step; in a recipe it
    // is a step done.
    EXPECT_FALSE(log.apply(same).ok);
    const RecipeRunResult run =
        log.applyRecipe("Recipe r", {same, SetTextOp{"Tape", "T", std::nullopt}}, {});
    ASSERT_TRUE(run.ok) << run.message;
    // The edit that changed nothing counts among the steps that ran and leaves no note.
    EXPECT_EQ(run.ran, 2u);
    EXPECT_TRUE(run.notes.empty());
}

TEST_F(RecipeDocument, ARecipeNoStepOfWhichCanRunLeavesNoUndoStep) {
    // An empty recipe and one whose single step is refused end the same way but with different
    // messages. In both the log must stay untouched: no undo step, no change reported, not marked
    // as modified.
    for (const std::vector<Operation>& steps :
         {std::vector<Operation>{}, std::vector<Operation>{SortOp{"Take", std::nullopt}}}) {
        const RecipeRunResult run = log.applyRecipe("Recipe r", steps, {});
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.message, steps.empty() ? "The recipe has no steps."
                                             : "No step of the recipe can run on this log.");
        EXPECT_TRUE(log.undo().undolist().empty());
        EXPECT_TRUE(changes.empty());
        EXPECT_FALSE(log.modified());
    }
}

} // namespace
} // namespace rowmend
