/*
 * Checks how text is cut into lines, how a line is cut into fields at its tabs, and which records
 * count as blank. Tables of literal cases fix what splitLines and splitFields return, and a
 * generated long text checks count and order. LineCursor has no table of its own: its lines are
 * compared with those of splitLines on the same text, so the splitLines table is what anchors
 * both. A wrong expectation there would let the two agree on a wrong cut.
 */
#include "document/lines.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using Views = std::vector<std::string_view>;

struct LinesCase {
    // Printed when a case fails, because the generated test names carry only the index; test names
    // can't hold the spaces in these texts.
    const char* what;
    std::string text;
    // Views of string literals, so they outlive the case however it is copied; a view of a
    // temporary string would dangle.
    Views lines;
};

class SplitLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLines, CutsAtEveryBoundary) {
    const auto& c = GetParam();
    EXPECT_EQ(splitLines(c.text), c.lines) << c.what;
}

// A boundary closes a line and opens none, so "a\r\n\r\n" gives "a" and one empty line, not two.
// Literals are broken after a hex escape because a following letter such as b would be read as
// another hex digit. The look-alikes share bytes with real separators: C2 A0 has the first byte of
// NEL, C3 85 its last, and E2 80 A6 the first two of U+2028.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLines,
    ::testing::Values(LinesCase{"empty text", "", {}}, LinesCase{"no boundary", "abc", {"abc"}},
                      LinesCase{"boundary at the end gives no empty line", "a\n", {"a"}},
                      LinesCase{"a lone boundary is one empty line", "\n", {""}},
                      LinesCase{"CR LF is one boundary", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"LF CR is two", "a\n\rb", {"a", "", "b"}},
                      LinesCase{"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
                      LinesCase{"lone CR", "a\rb\r", {"a", "b"}},
                      LinesCase{"two in a row give an empty line", "a\n\nb", {"a", "", "b"}},
                      LinesCase{"empty line before the end boundary", "a\r\n\r\n", {"a", ""}},
                      LinesCase{"control boundaries",
                                "a\x0B"
                                "b\x0C"
                                "c\x1C"
                                "d\x1D"
                                "e\x1E"
                                "f",
                                {"a", "b", "c", "d", "e", "f"}},
                      LinesCase{"NEL",
                                "a\xC2\x85"
                                "b",
                                {"a", "b"}},
                      LinesCase{"line and paragraph separators",
                                "a\xE2\x80\xA8"
                                "b\xE2\x80\xA9",
                                {"a", "b"}},
                      LinesCase{"look-alikes are no boundaries",
                                "\x1F\t\xC2\xA0\xC3\x85\xE2\x80\xA6\xE2\x81\xA8\xD7\x90",
                                {"\x1F\t\xC2\xA0\xC3\x85\xE2\x80\xA6\xE2\x81\xA8\xD7\x90"}},
                      LinesCase{"separator cut short at the end", "a\xE2\x80", {"a\xE2\x80"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SplitLines, ManyLinesKeepTheirOrder) {
    std::string text;
    // Line ends rotate through CR LF, CR and LF. A digit follows each lone CR, so it can't merge
    // with the next end into one CR LF.
    for (int i = 0; i < 100000; ++i)
        text += std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    const Views lines = splitLines(text);
    // Stops here on a wrong count, since the lookups below would read out of range on a short
    // result.
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front(), "0");
    EXPECT_EQ(lines[49999], "49999");
    EXPECT_EQ(lines.back(), "99999");
}

// The cursor that readers use cuts where splitLines cuts, wherever a line end
// or a character outside ASCII stands against its eight-byte steps.
TEST(LineCursorLines, CutWhereSplitLinesCuts) {
    const std::vector<std::string> marks = {
        "\n", "\r",   "\r\n", "\x0B", "\x0C", "\x1C",     "\x1D",     "\x1E",
        "\t", "\x1F", "\x08", "\x0E", "\x1B", "\xC3\xA9", "\xC2\x85", "\xE2\x80\xA8"};
    // Position and length both run past 16, so a mark falls on, before and after the edges at 8
    // and 16. Length counts the mark as one, whatever its bytes.
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const std::string& mark : marks) {
                // The second piece puts another non-ASCII character and a line end after the mark,
                // so the cursor must also cut correctly once it has passed the first.
                for (const std::string& second : {std::string(), std::string("\xC3\xA9x\n")}) {
                    const std::string text = std::string(at, 'a') + mark +
                                             std::string(length - at - 1, 'b') + second + "tail";
                    LineCursor cursor(text);
                    std::vector<std::string> got; // a line cut from a piece lives in the cursor
                    std::string_view line;
                    while (cursor.next(line))
                        got.emplace_back(line);
                    const Views want = splitLines(text);
                    EXPECT_EQ(got, std::vector<std::string>(want.begin(), want.end()))
                        << "length " << length << " at " << at;
                }
            }
        }
    }
}

using Fields = std::vector<std::string>;

struct FieldsCase {
    std::string line;
    Fields fields;
};

class SplitFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(SplitFields, NTabsGiveNPlusOneFields) {
    EXPECT_EQ(splitFields(GetParam().line), GetParam().fields);
}

// Three tabs in "a\t\tb\t" give four fields, the last one empty. An empty line still gives one
// empty field, whereas empty text gives splitLines no line at all. Spaces around a field stay.
INSTANTIATE_TEST_SUITE_P(Cases, SplitFields,
                         ::testing::Values(FieldsCase{"", {""}}, FieldsCase{"a", {"a"}},
                                           FieldsCase{"a\tb", {"a", "b"}},
                                           FieldsCase{"\t", {"", ""}},
                                           FieldsCase{"a\t\tb\t", {"a", "", "b", ""}},
                                           FieldsCase{" a \t b ", {" a ", " b "}}));

// A single space already counts as content, so blank means that every field is empty, not that it
// looks empty.
TEST(IsBlankRecord, OnlyTabsOrNothing) {
    EXPECT_TRUE(isBlankRecord(""));
    EXPECT_TRUE(isBlankRecord("\t\t"));
    EXPECT_FALSE(isBlankRecord(" "));
    EXPECT_FALSE(isBlankRecord("\ta"));
}

} // namespace
} // namespace rowmend
