// The read budget: every reader stops a file that would build too large a
// document, with a message that names the file and the limit, and lets go of
// what it built; memory that runs out ends the load the same way.
#include "document/limits.h"
#include "document/openlog.h"

#include "scratchdir.h"
#include "tests/fuzz/xlsxmaker.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rowmend {
namespace {

using testsupport::ScratchDir;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// An ALE of `rows` rows of the given cells.
std::string aleWith(std::string_view names, std::string_view row, std::size_t rows) {
    return "Heading\rFIELD_DELIM\tTABS\r\rColumn\r" + std::string(names) + "\r\rData\r" +
           repeat(std::string(row) + "\r", rows);
}

std::string workbookSharing(std::size_t cells, std::size_t stringBytes) {
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>";
    for (std::size_t r = 2; r < cells + 2; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                "\" t=\"s\"><v>0</v></c></row>";
    return testsupport::sheetXml(rows) + '\0' +
           testsupport::sharedStringsXml({"<t>" + std::string(stringBytes, 'x') + "</t>"});
}

struct HostileCase {
    const char* what;
    const char* file;
    std::string bytes;
    ReadLimits limits;
    const char* reason; // a part of the message after the file's name
};

ReadLimits limited(std::size_t columns, std::uint64_t cells, std::uint64_t bytes) {
    ReadLimits l;
    l.maxColumns = columns;
    l.maxCells = cells;
    l.maxTextBytes = bytes;
    return l;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, EndTheLoadNamingFileAndLimit) {
    const HostileCase& c = GetParam();
    ScratchDir dir;
    std::filesystem::path file;
    if (std::string_view(c.file).ends_with(".xlsx")) {
        // Sheet and shared strings travel in one string, split at the NUL.
        const std::size_t cut = c.bytes.find('\0');
        file = dir.path() / c.file;
        ASSERT_TRUE(testsupport::writeWorkbook(
            file, testsupport::WorkbookPlan({c.bytes.substr(0, cut)}, c.bytes.substr(cut + 1))));
    } else {
        file = dir.write(c.file, c.bytes);
    }
    Ale ale;
    std::ostringstream console;
    const LoadResult r = readLogFile(ale, file, "cp1255", console, c.limits);
    EXPECT_FALSE(r.goesOn) << c.what;
    EXPECT_EQ(r.message.rfind("Could not load:\n" + file.string() + "\n", 0), 0u)
        << c.what << ": " << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.what << ": " << r.message;
    // What was built is let go.
    EXPECT_TRUE(ale.keys.empty()) << c.what;
    EXPECT_TRUE(ale.body.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, HostileFiles,
    ::testing::Values(
        // 300 rows of two fields, then a row of 20,000 commas and an x: the
        // x would widen every row above it by 20,000 columns.
        HostileCase{"CSV row that widens the table past the columns", "wide.csv",
                    "a,b\n" + repeat("1,2\n", 300) + repeat(",", 20000) + "x\n", ReadLimits{},
                    "more than 16384 columns"},
        HostileCase{"CSV row that widens the table past the cells", "widen.csv",
                    "a,b\n" + repeat("1,2\n", 600) + "1,2,3,4,x\n", limited(100, 1000, 1 << 20),
                    "more than 1000 cells"},
        HostileCase{"CSV names past the columns", "names.csv", repeat("n,", 200) + "n\n1\n",
                    limited(100, 1000, 1 << 20), "more than 100 columns"},
        HostileCase{"CSV rows past the text", "text.csv",
                    "a,b\n" + repeat(std::string(100, 'x') + ",y\n", 50), limited(100, 1000, 4000),
                    "more than 4000 bytes of text"},
        HostileCase{"ALE names past the columns", "names.ale", aleWith(repeat("n\t", 200), "", 1),
                    limited(100, 1000, 1 << 20), "more than 100 columns"},
        HostileCase{"ALE rows past the cells", "cells.ale", aleWith("a\tb", "1\t2", 600),
                    limited(100, 1000, 1 << 20), "more than 1000 cells"},
        HostileCase{"ALE row past the text", "text.ale",
                    aleWith("a\tb", std::string(5000, 'x') + "\ty", 1), limited(100, 1000, 4000),
                    "more than 4000 bytes of text"},
        HostileCase{"text rows past the cells", "cells.txt", repeat("a\tb\tc\n", 400),
                    limited(100, 1000, 1 << 20), "more than 1000 cells"},
        HostileCase{"text names past the columns", "names.txt", repeat("n\t", 200) + "n\n",
                    limited(100, 1000, 1 << 20), "more than 100 columns"},
        // 200 cells that all name one shared string of 1,000 bytes: a small
        // file, 200,000 bytes of cell text.
        HostileCase{"workbook cells sharing one long string", "shared.xlsx",
                    workbookSharing(200, 1000), limited(100, 1000, 50000),
                    "more than 50000 bytes of text"}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ReadBudget, DefaultsHoldAFeatureFilmLogWithLongNotes) {
    // 100,000 clips in 60 columns, a note of 500 characters in four of them.
    ReadBudget budget;
    EXPECT_NO_THROW(budget.columns(60));
    EXPECT_NO_THROW(budget.add(100'000 * 60, 100'000 * (56 * 12 + 4 * 500)));
}

TEST(ReadBudget, FieldsBeyondTheColumnsCostNothing) {
    // A row with 100,000 fields under two names keeps two of them and counts
    // only those against the budget.
    ScratchDir dir;
    const auto file = dir.write("extra.ale", aleWith("a\tb", "1\t2" + repeat("\tz", 100000), 3));
    Ale ale;
    std::ostringstream console;
    const LoadResult r = readLogFile(ale, file, "cp1255", console, limited(4, 6, 1000));
    ASSERT_TRUE(r.goesOn) << r.message;
    EXPECT_EQ(ale.keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ale.body[1], (std::vector<std::string>{"2", "2", "2"}));
}

TEST(GuardedLoad, MemoryThatRunsOutEndsTheLoadWithAMessage) {
    Ale ale;
    ale.initcontent({"a"});
    const LoadResult r =
        guardedLoad(ale, "/logs/big.ale", []() -> LoadResult { throw std::bad_alloc(); });
    EXPECT_FALSE(r.goesOn);
    EXPECT_EQ(r.message, "Could not load:\n/logs/big.ale\nThere is not enough memory to load it.");
    EXPECT_TRUE(ale.keys.empty());
}

} // namespace
} // namespace rowmend
