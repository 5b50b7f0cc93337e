// Random logs merged and appended through the library and through the slow
// reference must come out identical: same message, same names, same cells.
// The texts come from a few values so that equal texts, equal range ends,
// prefixes and reversed ranges turn up all the time.
#include "merge/merge.h"
#include "tests/merge/logtable.h"
#include "tests/support/naivemerge.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace rowmend {
namespace {

using testsupport::tableOf;

// Draws random logs and merge options from one seeded engine. The same seed with the same order of
// calls repeats a case exactly, so the seed in a failure message is enough to get it back. Adding,
// dropping or reordering a draw changes what follows it for that seed.
class RandomLogs {
public:
    explicit RandomLogs(unsigned seed, std::vector<std::string> texts)
        : rng_(seed), texts_(std::move(texts)) {}

    // Gives 0 to n - 1 with both ends included, so n must be at least 1: with 0 the upper bound
    // would wrap round to the largest size_t.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }
    bool chance(std::size_t inN) { return below(inN) == 0; }
    template <typename List> const auto& pick(const List& list) { return list[below(list.size())]; }

    // Keeps keys and body parallel, one column for each key, and gives each row a cell in each
    // column. Names are drawn with repetition, so two columns may share a name, and a name may be
    // empty.
    Ale log(std::size_t maxRows) {
        Ale a;
        // About one log in 40 has no columns. It then has no rows either, since the loop below
        // finds no column to push to.
        const std::size_t columns = chance(40) ? 0 : 1 + below(5);
        for (std::size_t c = 0; c < columns; ++c)
            a.keys.push_back(pick(names_));
        a.body.assign(columns, Column());
        const std::size_t rows = below(maxRows + 1);
        for (std::size_t r = 0; r < rows; ++r)
            for (Column& c : a.body)
                c.push_back(pick(texts_));
        return a;
    }

    // A name of the log most of the time, now and then one it lacks.
    std::string nameFrom(const Ale& a) {
        // The check for no keys comes first because picking from an empty list would call
        // below(0).
        if (a.keys.empty() || chance(8))
            return pick(names_);
        return pick(a.keys);
    }

    MergeOptions options(const Ale& cur, const Ale& add) {
        MergeOptions o;
        // Type 2 turns up about once in 50 draws; the others split evenly between 0 and 1.
        o.mergetype = chance(50) ? 2 : static_cast<int>(below(2));
        const std::size_t copies = below(4);
        // Zero to three headings, repeats allowed. An add without keys falls back to names_, so
        // pick never gets an empty list here.
        for (std::size_t k = 0; k < copies; ++k)
            o.columnstocopy.push_back(chance(10) || add.keys.empty() ? pick(names_)
                                                                     : pick(add.keys));
        o.currentmergecolumn = nameFrom(cur);
        o.targetmergecolumn = nameFrom(add);
        o.currentstart = nameFrom(cur);
        o.currentend = chance(6) ? o.currentstart : nameFrom(cur);
        o.targetstart = nameFrom(add);
        // "None" is not in names_, so no generated log has a column of that name.
        o.targetend = chance(4) ? "None" : nameFrom(add);
        return o;
    }

private:
    std::mt19937 rng_;
    std::vector<std::string> texts_;
    const std::vector<std::string> names_{"Name", "Start", "End", "Scene", "file nr", ""};
};

const std::vector<std::string> kFewTexts{"",
                                         "a",
                                         "ab",
                                         "b",
                                         "\xc3\xa9",
                                         "10:00:00:00",
                                         "10:00:05:00",
                                         "10:00:10:00",
                                         "10:00:10:01",
                                         "10",
                                         "10:00",
                                         "09:59:59:24"};

// Takes cur by value because the merged table is read back from it, and copies it before either
// merge runs so both start from the same rows. A failed ASSERT leaves only this helper: the
// calling loop goes on, and later seeds are still tried.
void expectSameMerge(Ale cur, const Ale& add, const MergeOptions& o, const std::string& what) {
    Ale reference = cur;
    const MergeResult got = mergeFiles(cur, add, o);
    const MergeResult want = naive::mergeFiles(reference, add, o);
    ASSERT_EQ(got.ok, want.ok) << what;
    ASSERT_EQ(got.message, want.message) << what;
    ASSERT_EQ(tableOf(cur), tableOf(reference)) << what;
    ASSERT_EQ(got.report, want.report) << what;
}

TEST(RandomLogs, MergesMatchTheReference) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomLogs gen(seed, kFewTexts);
        const Ale cur = gen.log(8);
        const Ale add = gen.log(8);
        expectSameMerge(cur, add, gen.options(cur, add), "seed " + std::to_string(seed));
    }
}

TEST(RandomLogs, AppendsMatchTheReference) {
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        RandomLogs gen(seed, kFewTexts);
        Ale cur = gen.log(6);
        const Ale add = gen.log(6);
        // The copy has to be made before appendfile changes cur.
        Ale reference = cur;
        const MergeResult got = appendfile(cur, add);
        const MergeResult want = naive::appendfile(reference, add);
        // These checks stand in the test body itself, so the first seed that differs ends the
        // whole test.
        ASSERT_EQ(got.ok, want.ok) << seed;
        ASSERT_EQ(got.message, want.message) << seed;
        ASSERT_EQ(tableOf(cur), tableOf(reference)) << seed;
        ASSERT_EQ(got.report, want.report) << seed;
    }
}

// File names as a camera log and a sound report spell them: case, extensions,
// folders with dots, and letters whose folding changes their length.
const std::vector<std::string> kNameTexts{"",
                                          "A001C003",
                                          "a001c003",
                                          "A001C003.mov",
                                          "a001c003.MOV",
                                          "A001C003.mov.txt",
                                          "A001C004",
                                          "/Day.1/A001C003",
                                          ".mov",
                                          "..hidden",
                                          "Stra\u00DFe",
                                          "STRASSE.wav",
                                          "\u1E9E",
                                          "ss",
                                          "\u212A",
                                          "k",
                                          "\u00E9t\u00E9",
                                          "\u00C9T\u00C9.x"};

TEST(RandomLogs, LooseMergesOnTextMatchTheReference) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomLogs gen(seed, kNameTexts);
        const Ale cur = gen.log(8);
        const Ale add = gen.log(8);
        MergeOptions o = gen.options(cur, add);
        // Set after the options are drawn, so it replaces the random type and every case here uses
        // type 0.
        o.mergetype = 0;
        o.mergeIgnoreCase = gen.chance(2);
        o.mergeIgnoreExtension = gen.chance(2);
        // Zero comes up in about 55 of 100 cases: half from chance, and a tenth of the other half
        // from below(10). The rest are 1 to 9, on both sides of the 8 characters in A001C003.
        o.mergeFirstChars = gen.chance(2) ? 0 : gen.below(10);
        if (gen.chance(4))
            o.columnstocopy.push_back(o.targetmergecolumn);
        expectSameMerge(cur, add, o, "seed " + std::to_string(seed));
    }
}

// Larger logs over a wider set of timecodes, so the range search works with
// many rows of every kind at once.
TEST(RandomLogs, LargerRangeMergesMatchTheReference) {
    std::vector<std::string> timecodes{"", "10"};
    // Gives 20 timecodes from 10:00:00:00 to 10:00:38:00. The padding, as in 10:00:08:00, makes
    // text order agree with time order.
    for (int s = 0; s < 40; s += 2)
        timecodes.push_back("10:00:" + std::string(s < 10 ? "0" : "") + std::to_string(s) + ":00");
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomLogs gen(seed, timecodes);
        Ale cur, add;
        cur.keys = {"Start", "End", "Scene"};
        add.keys = {"Start", "End", "Scene", "Take"};
        cur.body.assign(3, Column());
        add.body.assign(4, Column());
        for (std::size_t r = 0; r < 150; ++r)
            for (Column& c : cur.body)
                c.push_back(gen.pick(timecodes));
        // A bit over a third of these cells are empty: one in three from chance, plus the empty
        // text that pick may return.
        for (std::size_t r = 0; r < 120; ++r)
            for (Column& c : add.body)
                c.push_back(gen.chance(3) ? "" : gen.pick(timecodes));
        MergeOptions o;
        o.columnstocopy = {"Scene", "Take", "Start"};
        o.targetend = seed % 3 == 0 ? "None" : "End";
        expectSameMerge(cur, add, o, "seed " + std::to_string(seed));
        // The helper worked on its own copy, so this second merge starts from the same unmerged
        // cur, now by type 0 and with the Start column against End.
        o.mergetype = 0;
        o.currentmergecolumn = "Start";
        o.targetmergecolumn = "End";
        expectSameMerge(cur, add, o, "text, seed " + std::to_string(seed));
    }
}

} // namespace
} // namespace rowmend
