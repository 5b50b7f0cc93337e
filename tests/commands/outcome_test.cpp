// The sentences that say what a command did, where the run of every kind of
// operation (logdocument_test) does not reach: cells left, singulars, merges
// that match every row or none.
#include "commands/outcome.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

// The name becomes the suffix of the generated test, so it must be unique in the list and hold
// only letters, digits or underscores, as GoogleTest requires.
struct SentenceCase {
    std::string name;
    Operation op;
    OperationResult result;
    std::string said;
};

// Leaves the merge counts at their defaults. With leftOut at 0 the sentence ends after the changed
// count, as in the case of 43 timecodes turned into frames.
OperationResult ran(std::size_t changed, std::size_t leftOut = 0) {
    OperationResult r;
    r.changed = changed;
    r.leftOut = leftOut;
    return r;
}

// Only the total and the matches are given; the count of rows without a match follows from them:
// 43 rows with 34 matched reads "9 did not".
OperationResult merged(std::size_t rows, std::size_t matched) {
    OperationResult r;
    r.merge.rows = rows;
    r.merge.matched = matched;
    return r;
}

TimecodeOp timecodes(TimecodeOperation operation, const std::string& source,
                     const std::string& target) {
    TimecodeRequest request;
    request.operation = operation;
    request.source = source;
    request.target = target;
    return TimecodeOp{request, std::nullopt};
}

// Merge type 0 reads as "Text" and 1 as "TC" in the sentences below. Of a file path only the last
// part is shown, and an empty one drops the "with" part.
MergeOp mergeOn(int mergetype, const std::string& file) {
    MergeOptions options;
    options.mergetype = mergetype;
    return MergeOp{file, options};
}

class OutcomeSentenceTest : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(OutcomeSentenceTest, SaysWhatTheCommandDid) {
    EXPECT_EQ(outcomeSentence(GetParam().op, GetParam().result), GetParam().said);
}

// Singular and plural follow different counts: "timecode" follows the changed count and "was" the
// left count, while "row" in a merge follows the total, so 0 of 1 is "row". The tail about
// unmatched rows goes when each row matched (43 of 43). A refused result gives an empty sentence,
// whatever the operation.
INSTANTIATE_TEST_SUITE_P(
    Sentences, OutcomeSentenceTest,
    ::testing::Values(
        SentenceCase{"TimecodesLeft", timecodes(TimecodeOperation::Add, "Start", "Start"),
                     ran(41, 2),
                     "Start: 41 timecodes changed, 2 left as they were (not timecodes)."},
        SentenceCase{"OneTimecodeLeft", timecodes(TimecodeOperation::Subtract, "Start", "Start"),
                     ran(1, 1), "Start: 1 timecode changed, 1 left as it was (not a timecode)."},
        SentenceCase{"ToFramesIntoAnotherColumn",
                     timecodes(TimecodeOperation::ToFrames, "Start", "Frames"), ran(43),
                     "Frames: 43 timecodes turned into frames."},
        SentenceCase{"OneRow", SetTextOp{"Take", "1", std::nullopt}, ran(1), "Take set on 1 row."},
        SentenceCase{"MergeEveryRowMatched", mergeOn(1, "/logs/day14_sound.csv"), merged(43, 43),
                     "Merged on TC with day14_sound.csv: 43 of 43 rows found a match."},
        SentenceCase{"MergeSomeMatched", mergeOn(1, "/logs/day14_sound.csv"), merged(43, 34),
                     "Merged on TC with day14_sound.csv: 34 of 43 rows found a match; 9 did "
                     "not."},
        SentenceCase{"MergeOnTextOfOneRow", mergeOn(0, ""), merged(1, 0),
                     "Merged on Text: 0 of 1 row found a match; 1 did not."},
        SentenceCase{"RefusedSaysNothing", SetTextOp{"Take", "1", std::nullopt},
                     OperationResult::from(CommandResult::refused("no")), ""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace rowmend
