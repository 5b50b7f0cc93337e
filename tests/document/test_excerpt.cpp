/*
 * Checks how a piece of input is quoted for display: at most 80 characters between double quotes,
 * with line ends, control characters, quotes, backslashes and malformed bytes written as visible
 * escapes.
 */
#include "casename.h"
#include "document/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace rowmend {
namespace {

using testsupport::caseName;

struct ExcerptCase {
    const char* what;
    std::string input;
    std::string quoted;
};

class QuotedExcerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(QuotedExcerpt, QuotesAShortLineOfPlainText) {
    EXPECT_EQ(quotedExcerpt(GetParam().input), GetParam().quoted);
}

// Exactly the limit, so it is shown whole; one more character brings the dots.
const std::string eighty(80, 'x');

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, QuotedExcerpt,
    ::testing::Values(
        ExcerptCase{"plain text", "A001C003", "\"A001C003\""}, ExcerptCase{"empty", "", "\"\""},
        ExcerptCase{"eighty characters are all shown", eighty, "\"" + eighty + "\""},
        ExcerptCase{"the eighty-first is not", eighty + "yz", "\"" + eighty + "\"..."},
        // Code points are counted, and a character is never cut.
        ExcerptCase{"letters of two bytes count once", times("\xC3\xA9", 81),
                    "\"" + times("\xC3\xA9", 80) + "\"..."},
        ExcerptCase{"an escaped character counts once", times("\n", 81),
                    "\"" + times("\\n", 80) + "\"..."},
        ExcerptCase{"line ends and tabs", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        ExcerptCase{"other control characters", std::string("\0\x1B\x7F", 3),
                    "\"\\x00\\x1B\\x7F\""},
        ExcerptCase{"C1 controls and Unicode line breaks",
                    "\xC2\x85"
                    "a\xE2\x80\xA8",
                    "\"\\u0085a\\u2028\""},
        ExcerptCase{"quote and backslash", "say \"C:\\\"", "\"say \\\"C:\\\\\\\"\""},
        ExcerptCase{"bytes that are no UTF-8", "a\xFF\xC3", "\"a\\xFF\\xC3\""},
        ExcerptCase{"letters of any script stay", "\xD7\xA9\xC3\xA9", "\"\xD7\xA9\xC3\xA9\""}),
    [](const auto& info) { return caseName(info.param.what); });

} // namespace
} // namespace rowmend
