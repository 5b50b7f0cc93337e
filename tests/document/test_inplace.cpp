// Reading and writing at the limit must not change a result: lines cut from
// the mapped bytes match lines cut from the decoded text, two threads read what
// one reads, and streamed writers write what the whole text holds, whatever
// falls on a block's edge.
#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/encoding.h"
#include "document/lines.h"
#include "document/openlog.h"
#include "document/snapshot.h"
#include "document/tabrows.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <sstream>
#include <vector>

namespace rowmend {
namespace {

using testsupport::readBytes;
using testsupport::ScratchDir;

std::vector<std::string> cursorLines(LineCursor cursor) {
    std::vector<std::string> out;
    std::string_view line;
    while (cursor.next(line))
        out.emplace_back(line);
    return out;
}

std::vector<std::string> decodedLines(std::string_view bytes, const std::string& encoding) {
    std::string text;
    EXPECT_TRUE(decodeBytes(bytes, encoding, text));
    std::vector<std::string> out;
    for (std::string_view line : splitLines(text))
        out.emplace_back(line);
    return out;
}

struct CursorCase {
    const char* what;
    const char* encoding;
    std::string bytes;
};

class LinesInPlace : public ::testing::TestWithParam<CursorCase> {};

TEST_P(LinesInPlace, MatchTheDecodedText) {
    const CursorCase& c = GetParam();
    PieceDecoder decoder(c.encoding);
    ASSERT_NE(decoder.kind(), InPlace::No) << c.what;
    EXPECT_EQ(cursorLines(LineCursor(c.bytes, decoder)), decodedLines(c.bytes, c.encoding))
        << c.what;
}

// In ISO-8859-1 the byte 0x85 is U+0085, a line end that only decoding shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesInPlace,
    ::testing::Values(
        CursorCase{"plain ASCII, every ASCII line end", "utf-8",
                   "a\tb\rc\r\nd\ne\x0B"
                   "f\x0C"
                   "g\x1C"
                   "h\x1D"
                   "i\x1E"
                   "j\r\r\n\nk"},
        CursorCase{"UTF-8 line ends inside a line", "utf-8",
                   "a\xC2\x85"
                   "b\xE2\x80\xA8"
                   "c\xE2\x80\xA9"
                   "d\r\n"},
        CursorCase{"UTF-8 line end right before CR LF", "utf-8", "a\xC2\x85\r\nb"},
        CursorCase{"UTF-8 line end at the very end", "utf-8", "x\ty\xE2\x80\xA8"},
        CursorCase{"UTF-8 two line ends in a row then CR", "utf-8", "\xC2\x85\xC2\x85\r"},
        CursorCase{"UTF-8 byte-order mark kept", "utf-8", "\xEF\xBB\xBFName\tx\r"},
        CursorCase{"UTF-8 byte-order mark dropped", "utf-8-sig", "\xEF\xBB\xBFName\tx\r"},
        CursorCase{"code page line end before CR", "ISO-8859-1", "caf\xE9\x85\rn\x85x"},
        CursorCase{"code page line end at the end", "ISO-8859-1", "ab\x85"},
        CursorCase{"cp1255 Hebrew between ASCII lines", "cp1255",
                   "Name\r\xF9\xEC\xE5\xED\tx\r\ny"}));

TEST(LinesInPlace, LineThatDoesNotDecodeGivesWayToTheWholeDecoding) {
    for (const auto& [encoding, bytes] :
         {std::pair<std::string, std::string>{"utf-8", "ok\r\xFF\r"}, {"cp1255", "ok\r\x81\r"}}) {
        PieceDecoder decoder(encoding);
        LineCursor cursor(bytes, decoder);
        std::string_view line;
        ASSERT_TRUE(cursor.next(line)) << encoding;
        EXPECT_THROW(cursor.next(line), LineDecodeFailed) << encoding;
    }
}

TEST(LinesInPlace, EncodingsThatAreNotReadInPlace) {
    EXPECT_EQ(PieceDecoder("utf-16").kind(), InPlace::No);
    EXPECT_EQ(PieceDecoder("no-such-encoding").kind(), InPlace::No);
    EXPECT_EQ(PieceDecoder("cp1255").kind(), InPlace::CodePage);
    EXPECT_EQ(PieceDecoder("utf-8").kind(), InPlace::Utf8);
}

// A log big enough to be read by two threads and to span many write blocks:
// CR LF line ends, Hebrew in cp1255 here and there, a short row, an all-tab
// row, a row with extra fields.
std::string bigAle(std::size_t rows) {
    std::string s = "Heading\r\nFIELD_DELIM\tTABS\r\n\r\nColumn\r\nName\tNote\tPath\tTake\r\n\r\n"
                    "Data\r\n";
    for (std::size_t r = 0; r < rows; ++r) {
        s += "A" + std::to_string(r) + "\t";
        s += r % 7 == 0 ? std::string("\xF9\xEC\xE5\xED ") + std::to_string(r) : "note";
        s += "\t/Volumes/RAID/Day01/clip_" + std::to_string(r) + ".mov";
        if (r % 1000 == 5)
            s += "\r\n"; // short: padded
        else if (r % 1000 == 6)
            s += "\t1\textra\tfields\r\n";
        else
            s += "\t" + std::to_string(r % 9) + "\r\n";
        if (r % 5000 == 17)
            s += "\t\t\t\r\n"; // a row of empty cells
    }
    return s;
}

TEST(ReadInPlace, TwoThreadsReadWhatTheDecodedTextHolds) {
    ScratchDir dir;
    const std::string bytes = bigAle(120000); // above 4 MB
    ASSERT_GT(bytes.size(), std::size_t{5} << 20);
    const auto file = dir.write("big.ale", bytes);
    Ale mapped;
    std::ostringstream console;
    ASSERT_TRUE(readLogFile(mapped, file, "cp1255", console).goesOn);
    std::string text;
    ASSERT_TRUE(decodeBytes(bytes, "cp1255", text));
    // The rows as the reading rule says, from whole lines and whole fields.
    std::vector<std::vector<std::string>> columns(4);
    bool data = false;
    for (std::string_view line : splitLines(text)) {
        if (!data) {
            data = line == "Data";
            continue;
        }
        std::vector<std::string> fields = splitFields(line);
        if (fields.size() < 4 && isBlankRecord(line))
            continue;
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        for (std::size_t c = 0; c < 4; ++c)
            columns[c].push_back(fields[c]);
    }
    EXPECT_EQ(mapped.keys, (std::vector<std::string>{"Name", "Note", "Path", "Take"}));
    ASSERT_EQ(mapped.rowCount(), 120000u + 24u);
    EXPECT_EQ(mapped.body, columns);
    EXPECT_EQ(mapped.cell(1, 7), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 7");
    EXPECT_EQ(mapped.cell(3, 5), "");
}

// The cursor's own lines, cut in two at a line start nextLineStart finds,
// are the lines of its two parts, wherever the search starts: between the
// CR and LF of a line end, inside a decoded piece whose own line ends only
// decoding shows, at an empty line that piece leaves before an ASCII one.
TEST(LinesInPlace, TwoPartsGiveTheLinesOfTheWhole) {
    const std::pair<const char*, std::string> cases[] = {
        {"utf-8", "a\tb\r\nc\r\r\n\nd\x0B"
                  "e\x0C\x1C"
                  "f\x1D\x1E"
                  "g\r\n"},
        {"utf-8", "x\xC2\x85y\xE2\x80\xA8\r\nz\xE2\x80\xA9\r\xC2\x85\n\n"},
        {"ISO-8859-1", "caf\xE9\x85\rn\x85x\r\n\x85\x85\r\nend"},
        {"cp1255", "Name\r\xF9\xEC\xE5\xED\tx\r\ny\r\n\r\n\xF9\r"},
    };
    for (const auto& [encoding, bytes] : cases) {
        PieceDecoder decoder(encoding);
        const LineCursor whole(bytes, decoder);
        const std::vector<std::string> all = cursorLines(whole);
        for (std::size_t from = 0; from <= bytes.size(); ++from) {
            const std::size_t at = nextLineStart(bytes, from);
            ASSERT_GE(at, from);
            const std::optional<LineCursor> first = whole.part(0, at);
            const std::optional<LineCursor> second = whole.part(at, bytes.size());
            ASSERT_TRUE(first && second);
            std::vector<std::string> joined = cursorLines(*first);
            for (std::string& line : cursorLines(*second))
                joined.push_back(std::move(line));
            EXPECT_EQ(joined, all) << encoding << ", cut at " << at << " (from " << from << ")";
        }
    }
}

TEST(LinesInPlace, WhereTheNextLineStarts) {
    const struct {
        std::string text;
        std::size_t from;
        std::size_t start;
    } cases[] = {{"ab\r\ncd", 0, 4},
                 {"ab\r\ncd", 2, 4},
                 {"ab\r\ncd", 3, 4},
                 {"ab\r\ncd", 4, 6},
                 {"ab\rcd", 1, 3},
                 {"ab\n\rcd", 0, 3},
                 {"a\x1E"
                  "b",
                  0, 2},
                 {"\xC2\x85x\ny", 0, 4},
                 {"", 0, 0},
                 {"abc", 5, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(nextLineStart(c.text, c.from), c.start) << c.from;
}

TEST(LinesInPlace, NoPartWhileLinesOfAPieceArePending) {
    const std::string bytes = "a\xC2\x85"
                              "b\r\nc";
    PieceDecoder decoder("utf-8");
    LineCursor cursor(bytes, decoder);
    std::string_view line;
    ASSERT_TRUE(cursor.next(line));
    EXPECT_EQ(line, "a");
    EXPECT_FALSE(cursor.part(0, 0)); // "b" waits in the decoded piece
    ASSERT_TRUE(cursor.next(line));
    EXPECT_EQ(line, "b");
    ASSERT_TRUE(cursor.part(0, 1));
    EXPECT_FALSE(cursor.part(0, 2)); // past the end
}

// Rows as one pass over the cursor's lines gives them, by the rule that
// takes lines with a field for every column or anything but tabs.
std::vector<Column> rowsOfOnePass(LineCursor lines, std::size_t n) {
    std::vector<std::vector<std::string>> cells(n);
    std::string_view line;
    while (lines.next(line)) {
        std::vector<std::string> fields = splitFields(line);
        if (fields.size() < n && isBlankRecord(line))
            continue;
        fields.resize(std::max(fields.size(), n));
        for (std::size_t c = 0; c < n; ++c)
            cells[c].push_back(fields[c]);
    }
    return {cells.begin(), cells.end()};
}

bool takesRow(std::string_view line, std::size_t fields, std::size_t columns) {
    return fields >= columns || !isBlankRecord(line);
}

// Over 4 MB, so two threads read it: lines of every length from empty to
// longer than the stretch each thread cuts at a time, so the stretches'
// edges fall everywhere, between CR and LF too.
std::string stretchedLines(const std::string& encoding) {
    const std::string lineEnds[] = {"\r\n", "\r", "\n", "\x0B", "\r\n\r\n"};
    const std::string other = encoding == "cp1255"       ? "\xF9\xEC\xE5\xED"
                              : encoding == "ISO-8859-1" ? "caf\xE9\x85"
                                                         : "\xC2\x85\xE2\x80\xA8";
    std::string s;
    for (std::size_t r = 0; s.size() < (std::size_t{5} << 20); ++r) {
        s += "R" + std::to_string(r);
        for (std::size_t c = 0; c < r % 6; ++c)
            s += "\t" + std::string(r * 7 % 23, static_cast<char>('a' + c));
        if (r % 11 == 0)
            s += other;
        if (r % 4001 == 3)
            s += std::string(700000, 'L'); // longer than a stretch
        s += lineEnds[r % 5];
        if (r % 13 == 0)
            s += "\t\t\t\t\n"; // a field for every column: a row of empty cells
        if (r % 17 == 0)
            s += "\t\t\r\n"; // blank and short: no row
    }
    return s;
}

TEST(ReadInPlace, TwoThreadsGiveTheRowsOfOnePass) {
    for (const char* encoding : {"utf-8", "ISO-8859-1", "cp1255"}) {
        const std::string bytes = stretchedLines(encoding);
        PieceDecoder decoder(encoding);
        std::vector<Column> columns(5);
        ReadBudget budget;
        fillRows(columns, LineCursor(bytes, decoder), takesRow, budget);
        const std::vector<Column> expected = rowsOfOnePass(LineCursor(bytes, decoder), 5);
        ASSERT_EQ(columns.size(), expected.size());
        EXPECT_EQ(columns[0].size(), expected[0].size()) << encoding;
        EXPECT_TRUE(columns == expected) << encoding;
        std::uint64_t bytesOfCells = 0;
        for (const Column& column : expected)
            for (std::string_view cell : column)
                bytesOfCells += cell.size();
        EXPECT_EQ(budget.cells(), expected[0].size() * 5) << encoding;
        EXPECT_EQ(budget.bytes(), bytesOfCells) << encoding;
    }
}

// Two faults in one big input: the one a single pass meets first is the one
// thrown, whichever thread cut the line it is in.
TEST(ReadInPlace, TwoThreadsThrowTheFirstFaultInTheInput) {
    // 40,000 rows of 3 cells in about 6 MB, the maxCells limit passed at
    // the row maxCells / 3, the undecodable line before its row is counted.
    // A thread cuts 512 KB at a time, some 3,600 rows: rows 1,000, 5,000 to
    // 5,200, 9,000, 20,000, 30,000, 33,000 and 39,999 lie in stretches 0, 1,
    // 2, 5, 8, 9 and 10, cut by both threads in turn; two cases have both
    // faults in one stretch, one of each thread's.
    const auto input = [](std::size_t badRow) {
        std::string s;
        for (std::size_t r = 0; r < 40000; ++r) {
            s += "row " + std::to_string(r) + "\t" + std::string(130, 'x') + "\tz";
            s += r == badRow ? "\x81\r\n" : "\r\n"; // 0x81 is no cp1255 character
        }
        return s;
    };
    const struct {
        std::size_t badRow;
        std::uint64_t maxCells; // passed at the row maxCells / 3
        bool budgetFirst;
    } cases[] = {{5000, 1000 * 3, true},   {5000, 9000 * 3, false},   {1000, 5000 * 3, false},
                 {9000, 5000 * 3, true},   {30000, 9000 * 3, true},   {9000, 30000 * 3, false},
                 {33000, 30000 * 3, true}, {30000, 33000 * 3, false}, {20000, 20000 * 3, false},
                 {5200, 5100 * 3, true},   {39999, 39998 * 3, true}};
    for (const auto& c : cases) {
        const std::string bytes = input(c.badRow);
        ASSERT_GT(bytes.size(), std::size_t{5} << 20);
        ReadLimits limits;
        limits.maxCells = c.maxCells;
        ReadBudget budget(limits);
        PieceDecoder decoder("cp1255");
        std::vector<Column> columns(3);
        try {
            fillRows(columns, LineCursor(bytes, decoder), takesRow, budget);
            ADD_FAILURE() << "no fault: bad row " << c.badRow;
        } catch (const BudgetExceeded& e) {
            EXPECT_TRUE(c.budgetFirst) << "bad row " << c.badRow << ": " << e.reason;
        } catch (const LineDecodeFailed&) {
            EXPECT_FALSE(c.budgetFirst) << "bad row " << c.badRow;
        }
    }
}

TEST(ReadInPlace, DocumentsDecodedWholeAndInPlaceAgree) {
    // The whole decoding is what a file that is read in place falls back to.
    ScratchDir dir;
    const std::string bytes = bigAle(300);
    const auto file = dir.write("small.ale", bytes);
    Ale mapped;
    std::ostringstream console;
    ASSERT_TRUE(readLogFile(mapped, file, "cp1255", console).goesOn);
    Ale whole;
    std::string text;
    ASSERT_TRUE(decodelog(file, "cp1255", text).goesOn);
    ASSERT_TRUE(readale(whole, text, file).goesOn);
    EXPECT_EQ(mapped.body, whole.body);
}

// A document whose written text passes 1 MB several times, with characters
// of two and three bytes and a cell cut at 255 code points around the edges.
Ale writerLog() {
    Ale ale;
    ale.initcontent({"Name", "Note"});
    for (std::size_t r = 0; r < 80000; ++r) {
        std::string note = r % 3 ? "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x82\xAA" : "plain";
        if (r % 997 == 0)
            note = std::string(300, 'x') + "\r\r\n\xC3\xA9";
        ale.setcontent({"clip_" + std::to_string(r), note});
    }
    return ale;
}

TEST(WriteStreamed, AleFileHoldsTheWholeTextEncoded) {
    ScratchDir dir;
    const Ale ale = writerLog();
    for (const char* encoding : {"cp1255", "utf-8", "utf-16"}) {
        const auto file = dir.path() / (std::string("out-") + encoding + ".ale");
        const WriteResult r = writeAle(file, ale, "VIDEO_FORMAT 1080", "FPS 25", encoding);
        ASSERT_TRUE(r.ok) << r.error;
        const Encoded whole = encodeText(aleText(ale, "VIDEO_FORMAT 1080", "FPS 25"), encoding);
        ASSERT_GT(whole.bytes.size(), std::size_t{1} << 20);
        EXPECT_EQ(readBytes(file), whole.bytes) << encoding;
        EXPECT_EQ(r.replaced, whole.replaced) << encoding;
    }
}

TEST(WriteStreamed, AnUnknownEncodingLeavesTheOldFile) {
    ScratchDir dir;
    const auto file = dir.write("old.ale", "old");
    const WriteResult r = writeAle(file, writerLog(), "VIDEO_FORMAT 1080", "FPS 25", "no-such");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(file.string()), std::string::npos);
    EXPECT_EQ(readBytes(file), "old");
}

TEST(WriteStreamed, CsvFileHoldsTheWholeText) {
    ScratchDir dir;
    const Ale ale = writerLog();
    const auto file = dir.path() / "out.csv";
    const WriteResult r = writeCsv(file, ale);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string whole = csvText(ale);
    ASSERT_GT(whole.size(), std::size_t{1} << 20);
    EXPECT_EQ(readBytes(file), whole);
}

// The writers for a pipe hand over, block by block, the bytes of the file.
TEST(WriteStreamed, ASinkGetsWhatTheFileHolds) {
    ScratchDir dir;
    const Ale ale = writerLog();
    for (const char* encoding : {"", "cp1255", "utf-8", "utf-16"}) {
        const bool csv = *encoding == 0;
        const auto file = dir.path() / (csv ? std::string("out.csv") : std::string("out.ale"));
        const WriteResult toFile =
            csv ? writeCsv(file, ale)
                : writeAle(file, ale, "FILM_FORMAT 35mm, 4 perf", "FPS 24", encoding);
        ASSERT_TRUE(toFile.ok) << toFile.error;
        std::string received;
        std::size_t blocks = 0;
        const auto sink = [&](std::string_view block) {
            received.append(block);
            ++blocks;
            return true;
        };
        const WriteResult toSink =
            csv ? writeCsvTo(sink, ale)
                : writeAleTo(sink, ale, "FILM_FORMAT 35mm, 4 perf", "FPS 24", encoding);
        ASSERT_TRUE(toSink.ok) << encoding;
        EXPECT_TRUE(toSink.error.empty()) << encoding;
        EXPECT_EQ(received, readBytes(file)) << encoding;
        EXPECT_EQ(toSink.replaced, toFile.replaced) << encoding;
        EXPECT_GT(blocks, 1u) << encoding;
    }
}

TEST(WriteStreamed, ASinkThatRefusesEndsTheWrite) {
    const Ale ale = writerLog();
    std::size_t blocks = 0;
    const auto refusing = [&](std::string_view) {
        ++blocks;
        return false;
    };
    const WriteResult ale1 = writeAleTo(refusing, ale, "VIDEO_FORMAT 1080", "FPS 25", "cp1255");
    EXPECT_FALSE(ale1.ok);
    EXPECT_TRUE(ale1.error.empty()) << "the sink knows why: " << ale1.error;
    EXPECT_EQ(blocks, 1u);
    blocks = 0;
    const WriteResult csv = writeCsvTo(refusing, ale);
    EXPECT_FALSE(csv.ok);
    EXPECT_EQ(blocks, 1u);
    // An encoding that cannot be used is refused before anything goes out.
    blocks = 0;
    const WriteResult unknown = writeAleTo(refusing, ale, "VIDEO_FORMAT 1080", "FPS 25", "no-such");
    EXPECT_FALSE(unknown.ok);
    EXPECT_FALSE(unknown.error.empty());
    EXPECT_EQ(blocks, 0u);
}

TEST(WriteStreamed, SnapshotFileHoldsTheWholeText) {
    ScratchDir dir;
    Ale ale = writerLog();
    ale.header = {"Heading", "FPS\t25"};
    const auto file = dir.path() / "out.und";
    ASSERT_TRUE(ale.backup(file));
    const std::string whole = snapshotText(ale);
    ASSERT_GT(whole.size(), std::size_t{2} << 20);
    EXPECT_EQ(readBytes(file), whole);
}

// Blocks handed over arrive whole and in order, each one's room comes back
// for the next, and a block that cannot be taken stops the rest.
TEST(BlockHandoffTest, BlocksArriveInOrder) {
    std::string received;
    std::size_t takes = 0;
    {
        BlockHandoff handoff([&](std::string& block) {
            received += block;
            ++takes;
            return true;
        });
        std::string block;
        std::string expected;
        for (int i = 0; i < 500; ++i) {
            block = "block " + std::to_string(i) + std::string(i % 7 * 100, 'x') + ";";
            expected += block;
            ASSERT_TRUE(handoff.hand(block));
            EXPECT_TRUE(block.empty());
        }
        ASSERT_TRUE(handoff.finish());
        EXPECT_EQ(takes, 500u);
        EXPECT_EQ(received, expected);
    }
}

TEST(BlockHandoffTest, AFailedTakeStopsTheBlocksAfterIt) {
    std::vector<std::string> received;
    BlockHandoff handoff([&](std::string& block) {
        received.push_back(block);
        return block != "2";
    });
    bool refused = false;
    for (int i = 0; i < 20 && !refused; ++i) {
        std::string block = std::to_string(i);
        refused = !handoff.hand(block);
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(handoff.finish());
    EXPECT_EQ(received, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(BlockHandoffTest, WhatATakeThrowsIsThrownByFinish) {
    BlockHandoff handoff([](std::string&) -> bool { throw std::bad_alloc(); });
    std::string block = "text";
    EXPECT_TRUE(handoff.hand(block));
    EXPECT_THROW(handoff.finish(), std::bad_alloc);
    EXPECT_FALSE(handoff.finish()); // thrown once; the failure stays
}

TEST(BlockHandoffTest, NothingHandedFinishesAtOnce) {
    BlockHandoff handoff([](std::string&) { return false; });
    EXPECT_TRUE(handoff.finish());
}

TEST(RestoreInPlace, ABigSnapshotReadBehindItsReleasedPagesComesBackWhole) {
    // Well past the few megabytes after which pages read are let go again.
    ScratchDir dir;
    Ale ale = writerLog();
    for (int i = 0; i < 4; ++i)
        ale.appendColumn("Copy " + std::to_string(i), ale.cells(1));
    ale.header = {"Heading", "FPS\t25"};
    const auto file = dir.path() / "big.und";
    ASSERT_TRUE(ale.backup(file));
    ASSERT_GT(std::filesystem::file_size(file), std::uintmax_t{16} << 20);
    Ale back;
    ASSERT_TRUE(back.restore(file));
    EXPECT_EQ(back.header, ale.header);
    EXPECT_EQ(back.keys, ale.keys);
    EXPECT_TRUE(back.body == ale.body);
}

} // namespace
} // namespace rowmend
