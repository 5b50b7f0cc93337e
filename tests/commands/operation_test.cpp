// Operations as values: their names for people and their JSON form, read back
// as the very same value, and malformed forms refused with a message.
#include "commands/operation.h"

#include <gtest/gtest.h>

#include "tests/commands/casename.h"

namespace rowmend {
namespace {

using nlohmann::ordered_json;

struct Kind {
    std::string name;
    Operation op;
    std::string title; // operationName
};

// Builds the 25 track flags from the indexes that are on. Index 0 is V and index n is An, so {0,
// 2} stands for V and A2. An index must be below 25, as operator[] checks no bounds.
std::vector<bool> tracks(std::initializer_list<std::size_t> on) {
    std::vector<bool> t(25, false);
    for (std::size_t n : on)
        t[n] = true;
    return t;
}

// The table behind both EveryKind tests. A kind appears more than once where its arguments change
// the JSON or the title: with and without rows, upper and lower case, path with or without
// extension, merge on text or on timecode. A new operation needs a row here to get its round trip
// and its title tested.
std::vector<Kind> everyKind() {
    // Slot 1 has the source "none" but the text "-", between two real sources. That is a gap for
    // the round trip to carry: closing it up would move Scene from slot 2 to slot 1.
    ConcatRequest join;
    join.target = "Name";
    join.sources = {"Tape", "none", "Scene", "none", "none", "none"};
    join.texts = {"_", "-", "", "", "", ""};
    ConcatRequest copy; // one source, nothing else
    copy.target = "Clip";
    copy.sources[0] = "Name";

    TimecodeRequest add;
    add.source = "Start";
    add.target = "Start";
    add.operation = TimecodeOperation::Add;
    add.amount = "00:00:01:00";
    add.rate = "29.97d";
    // Two settings written as words in the JSON: no digits value becomes "as-needed", and
    // kRateFromAle becomes "from-ale".
    TimecodeRequest frames;
    frames.source = "Start";
    frames.target = "Frames";
    frames.operation = TimecodeOperation::ToFrames;
    frames.digits = std::nullopt;
    frames.rate = std::string(kRateFromAle);

    // A mergetype of 0 is a merge on text and 1 is a merge on timecode; this number picks both the
    // JSON kind and the title.
    MergeOptions onText;
    onText.mergetype = 0;
    onText.currentmergecolumn = "Name";
    onText.targetmergecolumn = "Clip Name";
    onText.columnstocopy = {"Notes", "Clip Name"};
    // The variants start as copies of onText, so they differ from it in the match options alone.
    // Their titles stay "Merge on Text with ...", which shows that the options don't reach the
    // title.
    MergeOptions loose = onText;
    loose.mergeIgnoreCase = true;
    loose.mergeIgnoreExtension = true;
    loose.mergeFirstChars = 8;
    MergeOptions firstChars = onText;
    firstChars.mergeFirstChars = 12;
    // The match options keep their defaults here, because the JSON of a merge on timecode has no
    // members for them and is refused if it holds one.
    MergeOptions onTc;
    onTc.mergetype = 1;
    onTc.targetend = "None";
    onTc.columnstocopy = {"Scene", "Take"};

    // Row lists such as {4, 1, 7} are out of order on purpose: a reader that sorted them would
    // fail the comparison. The paste text has a tab and a CR LF, and the edited cell a two-byte
    // UTF-8 letter, which must come through the JSON text unchanged. Titles name a file by its
    // last path part, so /d/day03_sound.csv shows as day03_sound.csv, and deletions show a count
    // with singular or plural: {2, 5} gives "2 Columns", {3} gives "1 Row".
    return {
        {"SetText", SetTextOp{"Comments", "OK", std::nullopt}, "Set Text in Comments"},
        {"SetTextOnRows", SetTextOp{"Comments", "", std::vector<std::size_t>{4, 1, 7}},
         "Set Text in Comments"},
        {"Upper", CaseOp{"Name", true, std::nullopt}, "Upper Case Name"},
        {"Lower", CaseOp{"Name", false, std::vector<std::size_t>{0}}, "Lower Case Name"},
        {"Replace", ReplaceOp{"Name", "", "-", std::nullopt}, "Replace in Name"},
        {"RemovePath", RemovePathOp{"Sync Audio", false, std::nullopt},
         "Remove Path in Sync Audio"},
        {"RemovePathAndExtension", RemovePathOp{"Source File", true, std::nullopt},
         "Remove Path and Extension in Source File"},
        {"Chars", CharsOp{"Name", "3", "", std::nullopt}, "Character Range in Name"},
        {"Tracks", TracksOp{tracks({0, 1, 2, 24}), std::nullopt}, "Set Tracks"},
        {"NoTracks", TracksOp{tracks({}), std::vector<std::size_t>{2, 3}}, "Set Tracks"},
        {"Join", ConcatOp{join, std::nullopt}, "Join into Name"},
        {"Copy", ConcatOp{copy, std::vector<std::size_t>{1}}, "Join into Clip"},
        {"AddTimecode", TimecodeOp{add, std::nullopt}, "Add 00:00:01:00 to Start"},
        {"ToFramesFromAle", TimecodeOp{frames, std::nullopt}, "Start to Frames into Frames"},
        {"Sort", SortOp{"Scene", std::nullopt}, "Sort by Scene"},
        {"SortAtIndex", SortOp{"Take", 3}, "Sort by Take"},
        {"AddColumn", AddColumnOp{"Notes"}, "Add Column Notes"},
        {"DeleteColumn", DeleteColumnOp{"Notes"}, "Delete Column Notes"},
        {"DeleteColumns", DeleteColumnsOp{{2, 5}}, "Delete 2 Columns"},
        {"RenameColumn", RenameColumnOp{"Notes", ""}, "Rename Column Notes to "},
        {"DeleteRows", DeleteRowsOp{{3}}, "Delete 1 Row"},
        {"Paste", PasteOp{2, 3, "x\ty\r\nz"}, "Paste"},
        {"EditCell", EditCellOp{0, 1, "caf\xc3\xa9"}, "Edit Cell"},
        {"Append", AppendOp{"/dailies/day03_camB.ale"}, "Append day03_camB.ale"},
        {"MergeOnText", MergeOp{"notes.xlsx", onText}, "Merge on Text with notes.xlsx"},
        {"MergeOnTc", MergeOp{"/d/day03_sound.csv", onTc}, "Merge on TC with day03_sound.csv"},
        {"MergeOnTextLoosely", MergeOp{"notes.csv", loose}, "Merge on Text with notes.csv"},
        {"MergeOnTextFirstChars", MergeOp{"notes.csv", firstChars}, "Merge on Text with notes.csv"},
    };
}

class EveryKind : public ::testing::TestWithParam<Kind> {};

TEST_P(EveryKind, ReadsBackFromItsJsonAsTheSameOperation) {
    const Kind& kind = GetParam();
    const ordered_json json = toJson(kind.op);
    ASSERT_TRUE(json.is_object());
    // Through the text, as a recipe file holds it.
    const OperationFromJson read = operationFromJson(ordered_json::parse(json.dump(4)));
    // An assertion that ends the test, since the operation is compared only after a successful
    // read.
    ASSERT_TRUE(read.ok) << read.error << "\n" << json.dump(4);
    // Written as a plain == inside EXPECT_TRUE so that a failure shows both operations as JSON.
    EXPECT_TRUE(read.op == kind.op) << json.dump(4) << "\n" << toJson(read.op).dump(4);
    // Writing the result again must give the same JSON. ordered_json compares members in their
    // order, so a change of order between the two writings fails too.
    EXPECT_EQ(toJson(read.op), json);
}

TEST_P(EveryKind, HasANameForPeople) {
    EXPECT_EQ(operationName(GetParam().op), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryKind, ::testing::ValuesIn(everyKind()));

// The comparison is on the dumped text, so member names, their order and the left-out members are
// all fixed. Changing any of them changes the form in which operations are stored.
TEST(OperationJson, ShowsTheArgumentsAsPeopleWriteThem) {
    // Source, target and amount aren't set here; "Start", "Start" and "00:00:01:00" are the
    // defaults of TimecodeRequest. The amount is written even though a conversion to frames is
    // asked for.
    TimecodeRequest frames;
    frames.rate = std::string(kRateFromAle);
    frames.digits = std::nullopt;
    EXPECT_EQ(toJson(TimecodeOp{frames, std::nullopt}).dump(),
              R"({"op":"timecode","source":"Start","target":"Start","operation":"to-frames",)"
              R"("amount":"00:00:01:00","rate":"from-ale","digits":"as-needed"})");
    // Flags 0 and 2 come out as V and A2, and the rows keep the order 1, 0. With std::nullopt, as
    // in the timecode above, the "rows" member is absent.
    EXPECT_EQ(toJson(TracksOp{tracks({0, 2}), std::vector<std::size_t>{1, 0}}).dump(),
              R"({"op":"tracks","tracks":["V","A2"],"rows":[1,0]})");
    // Two of the six slots are filled. The unused ones at the end are left out of the list, while
    // the empty text of a used slot is still written.
    ConcatRequest join;
    join.target = "Name";
    join.sources[0] = "Tape";
    join.texts[0] = "_";
    join.sources[1] = "Scene";
    EXPECT_EQ(toJson(ConcatOp{join, std::nullopt}).dump(),
              R"({"op":"concat","target":"Name","sources":[{"source":"Tape","text":"_"},)"
              R"({"source":"Scene","text":""}]})");
}

// An exact merge on text is written as it always was; the match options
// show only when on.
TEST(OperationJson, ShowsTheMatchOptionsOnlyWhenOn) {
    // The two column members are untouched, so "Name" and "file nr" in the expected text are
    // defaults of MergeOptions.
    MergeOptions o;
    o.mergetype = 0;
    o.columnstocopy = {"Notes"};
    EXPECT_EQ(toJson(MergeOp{"n.csv", o}).dump(),
              R"({"op":"merge-text","file":"n.csv","current-column":"Name",)"
              R"("new-column":"file nr","columns":["Notes"]})");
    // Options that are on go between "new-column" and "columns". Ignoring the extension stays off,
    // so it has no member even now.
    o.mergeIgnoreCase = true;
    o.mergeFirstChars = 8;
    EXPECT_EQ(toJson(MergeOp{"n.csv", o}).dump(),
              R"({"op":"merge-text","file":"n.csv","current-column":"Name",)"
              R"("new-column":"file nr","ignore-case":true,"first-chars":8,"columns":["Notes"]})");
}

TEST(OperationJson, AMergeOnTextWithoutMatchOptionsMatchesExactly) {
    const OperationFromJson r = operationFromJson(ordered_json::parse(
        R"({"op": "merge-text", "file": "n.csv", "current-column": "Name",
            "new-column": "Clip", "columns": ["Notes"]})"));
    ASSERT_TRUE(r.ok) << r.error;
    const MergeOptions& o = std::get<MergeOp>(r.op).options;
    // No match member in the JSON must mean all of them off; otherwise a stored merge without them
    // would start to match more loosely.
    EXPECT_TRUE(o.matchesExactly());
    EXPECT_EQ(o.targetmergecolumn, "Clip");
}

// The "rate" member stands before "op" here, so members are found by name and not by place. The
// amount may be missing for "to-frames", whereas "add" is refused without one.
TEST(OperationJson, TakesItsDefaultsForMembersLeftOut) {
    const OperationFromJson r = operationFromJson(ordered_json::parse(
        R"({"rate": "25", "op": "timecode", "source": "Start", "target": "End",
            "operation": "to-frames"})"));
    ASSERT_TRUE(r.ok) << r.error;
    const auto& request = std::get<TimecodeOp>(r.op).request;
    EXPECT_EQ(request.target, "End");
    // A missing "digits" means 7, which differs from "as-needed", read as no value at all.
    EXPECT_EQ(request.digits, std::optional<std::size_t>(7));
    // Missing rows give an empty optional, not an empty list of rows.
    EXPECT_FALSE(std::get<TimecodeOp>(r.op).rows);

    // Only the text may be left out, and it becomes empty; a missing "column" is an error.
    const OperationFromJson set =
        operationFromJson(ordered_json::parse(R"({"op": "set-text", "column": "Tape"})"));
    ASSERT_TRUE(set.ok) << set.error;
    EXPECT_EQ(std::get<SetTextOp>(set.op).text, "");
}

struct Malformed {
    std::string name;
    std::string json;
    std::string error; // a part of the message
};

class MalformedJson : public ::testing::TestWithParam<Malformed> {};

// The JSON of each case must itself be well formed, because parse throws on a syntax error before
// operationFromJson is reached. What is malformed is the operation it describes.
TEST_P(MalformedJson, IsRefusedWithAMessageNamingWhatIsWrong) {
    const OperationFromJson r = operationFromJson(ordered_json::parse(GetParam().json));
    EXPECT_FALSE(r.ok);
    // Searches for a fragment, so the rest of the message can change freely; the whole message is
    // printed on failure.
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

// Several cases sit just past a limit: A25 when A24 is the last track, seven sources when six fit,
// zero digits, row -2 when rows start at 0. "V,A1" fails because each list entry must be a single
// track, although trackListNamed accepts commas. Which complaint comes first matters too: the
// misspelt "colum" is reported as a missing "column", and an unknown member is named once the
// required one is there.
INSTANTIATE_TEST_SUITE_P(
    Operations, MalformedJson,
    ::testing::Values(
        Malformed{"NoObject", R"(["set-text"])", "must be a JSON object"},
        Malformed{"NoKind", R"({"column": "Name"})", "needs an \"op\" member"},
        Malformed{"KindNoText", R"({"op": 3})", "needs an \"op\" member"},
        Malformed{"UnknownKind", R"({"op": "explode"})", "unknown operation \"explode\""},
        Malformed{"MissingColumn", R"({"op": "set-text", "text": "x"})",
                  "\"set-text\": \"column\" is missing"},
        Malformed{"ColumnNoText", R"({"op": "case", "column": 7, "case": "upper"})",
                  "\"column\" must be a text"},
        Malformed{"CaseWord", R"({"op": "case", "column": "Name", "case": "title"})",
                  "must be upper or lower"},
        Malformed{"RowsNoList", R"({"op": "set-text", "column": "N", "rows": 3})",
                  "\"rows\" must be a list"},
        Malformed{"NegativeRow", R"({"op": "set-text", "column": "N", "rows": [1, -2]})",
                  "\"rows\" must be a list of whole numbers from 0"},
        Malformed{"FractionalRow", R"({"op": "delete-rows", "rows": [1.5]})",
                  "whole numbers from 0"},
        Malformed{"ExtensionNoFlag", R"({"op": "remove-path", "column": "P", "extension": 1})",
                  "must be true or false"},
        Malformed{"NoTrack", R"({"op": "tracks", "tracks": ["V", "A25"]})",
                  "must be a list of tracks"},
        Malformed{"TrackList", R"({"op": "tracks", "tracks": ["V,A1"]})",
                  "must be a list of tracks"},
        Malformed{"NoSources", R"({"op": "concat", "target": "Name"})", "\"sources\" is missing"},
        Malformed{"SevenSources",
                  R"({"op": "concat", "target": "N", "sources": [{"source": "a"}, {"source": "a"},
                     {"source": "a"}, {"source": "a"}, {"source": "a"}, {"source": "a"},
                     {"source": "a"}]})",
                  "1 to 6"},
        Malformed{"SourceNoObject", R"({"op": "concat", "target": "N", "sources": ["Tape"]})",
                  "1 to 6"},
        Malformed{"UnknownRate",
                  R"({"op": "timecode", "source": "S", "target": "S", "operation": "add",
                     "amount": "1", "rate": "26"})",
                  "\"rate\" must be a frame rate"},
        Malformed{"NoAmount",
                  R"({"op": "timecode", "source": "S", "target": "S", "operation": "add",
                     "rate": "25"})",
                  "\"amount\" is missing"},
        Malformed{"ZeroDigits",
                  R"({"op": "timecode", "source": "S", "target": "S",
                     "operation": "to-frames", "rate": "25", "digits": 0})",
                  "\"digits\" must be"},
        Malformed{"MisspeltMember", R"({"op": "sort", "colum": "Name"})", "\"column\" is missing"},
        Malformed{"UnknownMember", R"({"op": "sort", "column": "Name", "order": "down"})",
                  "\"sort\" has no member \"order\""},
        Malformed{"PasteWithoutCell", R"({"op": "paste", "text": "x"})", "\"row\" is missing"},
        Malformed{"MergeColumnsNoList",
                  R"({"op": "merge-tc", "current-start": "Start", "current-end": "End",
                     "new-start": "Start", "new-end": "End", "columns": "Scene"})",
                  "\"columns\" must be a list of texts"},
        Malformed{"IgnoreCaseNoFlag",
                  R"({"op": "merge-text", "current-column": "Name", "new-column": "Clip",
                     "ignore-case": "yes"})",
                  "\"ignore-case\" must be true or false"},
        Malformed{"FirstCharsNegative",
                  R"({"op": "merge-text", "current-column": "Name", "new-column": "Clip",
                     "first-chars": -3})",
                  "\"first-chars\" must be a whole number from 0"},
        // The match options are those of a merge on text.
        Malformed{"MatchOptionOnTc",
                  R"({"op": "merge-tc", "current-start": "Start", "current-end": "End",
                     "new-start": "Start", "new-end": "End", "ignore-case": true})",
                  "\"merge-tc\" has no member \"ignore-case\""}));

struct Piece {
    std::string name;
    std::string text;
    bool readable;
};

class RatesAndTracks : public ::testing::TestWithParam<Piece> {};

// The start of the case name picks the function: names beginning with "Rate" go to
// rateSettingNamed, all others to trackListNamed. A new rate case named otherwise would be read as
// a track list.
TEST_P(RatesAndTracks, ReadAsTheCommandLineWritesThem) {
    const Piece& p = GetParam();
    if (p.name.starts_with("Rate"))
        EXPECT_EQ(rateSettingNamed(p.text).has_value(), p.readable);
    else
        EXPECT_EQ(trackListNamed(p.text).has_value(), p.readable);
}

// An empty text is a readable list with no tracks, but an empty entry between two commas is
// refused. Audio tracks run from A1 to A24 without leading zeros, so A0, A25 and A01 all fail.
INSTANTIATE_TEST_SUITE_P(
    Operations, RatesAndTracks,
    ::testing::Values(Piece{"RateDrop", "29.97d", true}, Piece{"RateFromAle", "from-ale", true},
                      Piece{"RateSettingZero", "0", false}, Piece{"RateOdd", "26", false},
                      Piece{"TracksNone", "", true}, Piece{"TracksSome", "V,A1,A24", true},
                      Piece{"TracksA0", "A0", false}, Piece{"TracksA25", "A25", false},
                      Piece{"TracksLeadingZero", "A01", false},
                      Piece{"TracksEmptyEntry", "V,,A1", false}));

// The word "from-ale" and the constant kRateFromAle translate into each other, while an ordinary
// rate such as "59.94d" is its own text.
TEST(OperationPieces, RateSettingsGoBothWays) {
    EXPECT_EQ(rateSettingNamed("from-ale"), std::string(kRateFromAle));
    EXPECT_EQ(rateSettingText(kRateFromAle), "from-ale");
    EXPECT_EQ(rateSettingText("59.94d"), "59.94d");
    // The list is kept as flags, which hold no order, so "A3,V" comes back as V, A3. The
    // dereference relies on the text being readable.
    EXPECT_EQ(trackNames(*trackListNamed("A3,V")), (std::vector<std::string>{"V", "A3"}));
}

} // namespace
} // namespace rowmend
