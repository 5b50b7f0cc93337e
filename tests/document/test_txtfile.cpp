/*
 * Checks how readtxt turns tab-separated text into the column names (keys) and the column-wise
 * cells (body) of an Ale. The fixture test goes the longer way, from a file through decodelog to
 * readtxt, while the parameterised tests hand strings to readtxt and give a path for its messages.
 * ReadTxtCases holds texts that load, compared by expectTable; ReadTxtEnds holds texts without
 * usable column names, where the load must stop and keys must stay empty.
 */
#include "document/txtfile.h"

#include "document/alefile.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

namespace rowmend {
namespace {

using testsupport::expectTable;
using testsupport::fixture;
using testsupport::TableCase;
using Texts = std::vector<std::string>;

TEST(ReadTxt, ShotListFixture) {
    const auto file = fixture("txt_shotlist.txt");
    std::string text;
    ASSERT_TRUE(decodelog(file, "utf-8", text).goesOn);
    Ale ale;
    const LoadResult r = readtxt(ale, text, file);
    ASSERT_TRUE(r.goesOn) << r.message;
    EXPECT_TRUE(ale.header.empty());
    EXPECT_EQ(ale.keys, (Texts{"Name", "Scene", "Take", "Note"}));
    // Cells are stored by column and then by row, so body[0] is the Name column read downwards
    // over the three rows.
    EXPECT_EQ(ale.body[0], (Texts{"A001", "A002", "A003"}));
    EXPECT_EQ(ale.body[2], (Texts{"1", "2", "1"}));
    // The short row is padded; the extra field of the last row is ignored.
    EXPECT_EQ(ale.body[3], (Texts{"good", "", "NG"}));
}

class ReadTxtCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(ReadTxtCases, ColumnsAndRows) {
    const auto& c = GetParam();
    Ale ale;
    const LoadResult r = readtxt(ale, c.text, "t.txt");
    ASSERT_TRUE(r.goesOn) << c.what << ": " << r.message;
    expectTable(ale, c);
}

// A line needs three fields to count: in the first case title, x and y, the blank line and note
// are passed over both before and after the names, which leaves the single row 1, 2, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTxtCases,
    ::testing::Values(
        TableCase{"lines with one or two fields are passed over",
                  "title\nA\tB\tC\nx\ty\n\n1\t2\t3\nnote\n",
                  {"A", "B", "C"},
                  {{"1", "2", "3"}}},
        TableCase{"short rows are padded and later rows still read",
                  "A\tB\tC\tD\n1\t2\t3\n4\t5\t6\t7\n",
                  {"A", "B", "C", "D"},
                  {{"1", "2", "3", ""}, {"4", "5", "6", "7"}}},
        TableCase{
            "three empty fields make a row", "A\tB\tC\n\t\t\n", {"A", "B", "C"}, {{"", "", ""}}},
        TableCase{"trailing empty names dropped, rows still fit",
                  "A\tB\tC\t\n1\t2\t3\t\n",
                  {"A", "B", "C"},
                  {{"1", "2", "3"}}},
        TableCase{"CR line ends", "A\tB\tC\r1\t2\t3\r", {"A", "B", "C"}, {{"1", "2", "3"}}},
        TableCase{"names without rows", "A\tB\tC", {"A", "B", "C"}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct TxtFail {
    const char* what;
    std::string text;
};

class ReadTxtEnds : public ::testing::TestWithParam<TxtFail> {};

TEST_P(ReadTxtEnds, NoColumnNamesEndsTheLoadNamingTheFile) {
    Ale ale;
    const LoadResult r = readtxt(ale, GetParam().text, "/logs/notes.txt");
    EXPECT_FALSE(r.goesOn) << GetParam().what;
    EXPECT_TRUE(r.message.starts_with("Could not load:\n/logs/notes.txt\n")) << r.message;
    EXPECT_TRUE(ale.keys.empty()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTxtEnds,
                         ::testing::Values(TxtFail{"two columns only", "A\tB\n1\t2\n"},
                                           TxtFail{"no tabs at all", "just prose\n"},
                                           TxtFail{"empty text", ""},
                                           TxtFail{"names line of empty names", "\t\t\n1\t2\t3\n"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace rowmend
