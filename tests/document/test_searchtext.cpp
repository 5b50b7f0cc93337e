/*
 * Checks the joining of cell texts into one search text, its encoding as Windows-1255 bytes, and
 * the writing of those bytes over a file. Joining runs as a table of cases; the encoding and file
 * tests start from text already joined, so a failure points to one step.
 */
#include "document/searchtext.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::readBytes;
using testsupport::ScratchDir;
using Texts = std::vector<std::string>;

struct SearchCase {
    const char* what;
    Texts cells;
    std::string prefix, suffix, delimiter;
    std::string text;
};

class SearchText : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchText, JoinsNonEmptyCells) {
    const auto& c = GetParam();
    EXPECT_EQ(searchText(c.cells, c.prefix, c.suffix, c.delimiter), c.text) << c.what;
}

// An empty cell drops out with its affixes and delimiter: A001, empty, A003 gives one "|", not
// two.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchText,
    ::testing::Values(
        SearchCase{"middle cell empty", {"A001", "", "A003"}, "*", "*", "|", "*A001*|*A003*"},
        SearchCase{
            "empty cells at the end", {"A001", "A002", "", ""}, "*", "*", "|", "*A001*|*A002*"},
        SearchCase{"empty cells at the start", {"", "A002"}, "*", "*", "|", "*A002*"},
        SearchCase{"all empty", {"", ""}, "*", "*", "|", ""},
        SearchCase{"no cells", {}, "*", "*", "|", ""},
        SearchCase{"empty affixes run values together", {"a", "b", "c"}, "", "", "", "abc"},
        SearchCase{"longer affixes", {"a", "b"}, "<", ">", ", ", "<a>, <b>"},
        SearchCase{"a blank is not empty", {" ", "b"}, "", "", "|", " |b"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SearchTextBytes, Cp1255WithQuestionMarks) {
    // Alef becomes the single byte E0; the accented letter and the emoji have none, and each turns
    // into one "?" per character, so four emoji bytes count once.
    const Encoded e = searchTextBytes("*\xD7\x90*|*caf\xC3\xA9*|*\xF0\x9F\x98\x80*");
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.bytes, "*\xE0*|*caf?*|*?*");
    EXPECT_EQ(e.replaced, 2u);
}

TEST(WriteSearchText, WritesTheBytes) {
    ScratchDir dir;
    // Fourteen old bytes against three new ones: a tail left behind would show.
    const auto file = dir.write("search.txt", "old and longer");
    const WriteResult r = writeSearchText(file, "*\xD7\x91*");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readBytes(file), "*\xE1*");
}

TEST(WriteSearchText, EmptyTextGivesAnEmptyFile) {
    ScratchDir dir;
    const auto file = dir.write("search.txt", "old");
    // Empty text is still written, clearing the old content.
    ASSERT_TRUE(writeSearchText(file, "").ok);
    EXPECT_EQ(readBytes(file), "");
}

} // namespace
} // namespace rowmend
