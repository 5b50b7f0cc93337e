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

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <new>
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
