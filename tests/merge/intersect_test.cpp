#include "merge/intersect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rowmend {
namespace {

struct OverlapCase {
    std::string name;
    std::string s0, s1, t0;
    std::optional<std::string> t1; // none: a point target
    bool overlap;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

bool overlapOf(const std::string& s0, const std::string& s1, const std::string& t0,
               const std::optional<std::string>& t1) {
    return t1 ? Intersect(s0, s1, t0, *t1).overlap() : Intersect(s0, s1, t0).overlap();
}

class Overlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlap, FollowsTheTextOrder) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(overlapOf(c.s0, c.s1, c.t0, c.t1), c.overlap);
}

const std::string a = "10:00:00:00", b = "10:00:10:00";

INSTANTIATE_TEST_SUITE_P(
    Cases, Overlap,
    ::testing::Values(
        OverlapCase{"PointInside", a, b, "10:00:05:00", {}, true},
        OverlapCase{"PointOnEnd", a, b, "10:00:10:00", {}, true},
        OverlapCase{"PointOnStart", a, b, "10:00:00:00", {}, true},
        OverlapCase{"PointAfterEnd", a, b, "10:00:10:01", {}, false},
        OverlapCase{"PointBeforeStart", a, b, "09:59:59:24", {}, false},
        OverlapCase{"RangeOverEnd", a, b, "10:00:09:00", "10:00:20:00", true},
        OverlapCase{"RangeBefore", a, b, "09:59:00:00", "09:59:59:24", false},
        OverlapCase{"RangeAfter", a, b, "10:00:10:01", "10:00:20:00", false},
        OverlapCase{"RangeAround", a, b, "09:00:00:00", "11:00:00:00", true},
        OverlapCase{"RangeInside", a, b, "10:00:01:00", "10:00:02:00", true},
        OverlapCase{"RangeTouchingEnd", a, b, "10:00:10:00", "10:00:20:00", true},
        OverlapCase{"RangeTouchingStart", a, b, "09:00:00:00", "10:00:00:00", true},
        OverlapCase{"ReversedRangeOverEnd", a, b, "10:00:20:00", "10:00:09:00", true},
        OverlapCase{"ReversedRangeBefore", a, b, "09:59:59:24", "09:59:00:00", false},
        OverlapCase{"ReversedRangeAround", a, b, "11:00:00:00", "09:00:00:00", true},
        OverlapCase{"ReversedSourceMeetsARangeAfter", b, a, "11:00:00:00", "12:00:00:00", true},
        OverlapCase{"ReversedSourceMeetsAPointBefore", b, a, "09:00:00:00", {}, true},
        OverlapCase{"PointSourceOnItself", a, a, a, {}, true},
        OverlapCase{"PointSourceBesideAPoint", a, a, b, {}, false},
        OverlapCase{"PointSourceInsideARange", "10:00:05:00", "10:00:05:00", a, b, true},
        OverlapCase{"PointSourceBelowARange", "09:00:00:00", "09:00:00:00", a, b, false},
        // A shorter text sorts before any longer text it begins.
        OverlapCase{"PrefixInside", "10", "10:00", "10:0", {}, true},
        OverlapCase{"PrefixBelow", "10", "10:00", "1", {}, false},
        OverlapCase{"EmptyOnEmptyStart", "", "b", "", {}, true},
        OverlapCase{"EmptyBelow", "a", "b", "", {}, false},
        // Code-point order: U+00E9 sorts after every ASCII letter.
        OverlapCase{"NonAsciiAboveAscii", "a", "z", "\xc3\xa9", {}, false},
        OverlapCase{"NonAsciiInside", "a", "\xc3\xbf", "\xc3\xa9", {}, true},
        // Texts, not times: "9:30" sorts after "11:" although it is earlier.
        OverlapCase{
            "MixedFormsCompareAsText", "09:00:00:00", "11:00:00:00", "9:30:00:00", {}, false}),
    [](const auto& info) { return info.param.name; });

// The rule read the other way round, as a user would state it: with the start
// not after the end, a point overlaps when it lies between them (ends
// included) and a range in either order only misses when both its texts lie
// strictly below the start or strictly above the end; a source whose start
// sorts after its end overlaps everything. Every combination over a few texts
// with equalities, prefixes and a non-ASCII letter.
TEST(Overlap, AgreesWithTheRuleStatedByOrder) {
    const std::vector<std::string> texts{"", "a", "ab", "b", "\xc3\xa9"};
    for (const auto& s0 : texts)
        for (const auto& s1 : texts)
            for (const auto& t0 : texts) {
                const bool reversed = s1 < s0;
                EXPECT_EQ(Intersect(s0, s1, t0).overlap(), reversed || (s0 <= t0 && t0 <= s1))
                    << s0 << "|" << s1 << "|" << t0;
                for (const auto& t1 : texts) {
                    const bool below = t0 < s0 && t1 < s0;
                    const bool above = t0 > s1 && t1 > s1;
                    EXPECT_EQ(Intersect(s0, s1, t0, t1).overlap(), reversed || !(below || above))
                        << s0 << "|" << s1 << "|" << t0 << "|" << t1;
                }
            }
}

} // namespace
} // namespace rowmend
