// A log read a stretch at a time against the same log read whole: the same
// document and note, and the same bytes written, whatever the stretch size;
// and what makes a stream give up, or stop.
#include "document/logstream.h"

#include "document/fileread.h"
#include "document/logwriter.h"
#include "document/openlog.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

namespace rowmend {
namespace {

using testsupport::fixture;
using testsupport::readBytes;
using testsupport::ScratchDir;

// What a stream made of a log: the rows of every stretch one after another,
// the notes, and the bytes a writer made of the stretches.
struct Streamed {
    LogStream::Step last = LogStream::Step::Whole;
    Ale ale;
    LoadResult result;
    std::string csv;
    std::string ale1255;
    std::string aleUtf16;
    // The same written straight from the lines, where the log gives them.
    std::optional<std::string> csvFromLines;
    std::optional<std::string> aleFromLines;
};

// The stream's lines written as they stand, as rowmend-cli convert does.
void writeFromLines(const std::filesystem::path& file, LogKind kind, const std::string& encoding,
                    std::size_t stretch, Streamed& got) {
    LogStream stream(stretch);
    std::ostringstream diagnostics;
    if (stream.open(file, kind, encoding, diagnostics) != LogStream::Step::Rows ||
        !stream.givesLines())
        return;
    std::string csvBytes, aleBytes;
    LogWriter csv(LogFormat::csvFile(),
                  [&](std::string_view b) { return csvBytes.append(b), true; });
    LogWriter ale(LogFormat::ale("VIDEO_FORMAT 1080", "FPS 25", "cp1255"),
                  [&](std::string_view b) { return aleBytes.append(b), true; });
    csv.head(stream.head());
    ale.head(stream.head());
    std::optional<LineCursor> lines;
    RowRule rule = nullptr;
    ReadBudget budget;
    while (stream.nextLines(lines, rule, budget) == LogStream::Step::Rows) {
        ReadBudget second = budget;
        csv.lineRows(*lines, rule, stream.head().keys.size(), budget);
        ale.lineRows(*lines, rule, stream.head().keys.size(), second);
    }
    ale.finish();
    got.csvFromLines = csvBytes;
    got.aleFromLines = aleBytes;
}

Streamed streamLog(const std::filesystem::path& file, LogKind kind, const std::string& encoding,
                   std::size_t stretch, const ReadLimits& limits = logLimits()) {
    Streamed got;
    LogStream stream(stretch);
    std::ostringstream diagnostics;
    got.last = stream.open(file, kind, encoding, diagnostics, limits);
    if (got.last != LogStream::Step::Rows)
        return got;
    got.ale = stream.head();
    LogWriter csv(LogFormat::csvFile(),
                  [&](std::string_view b) { return got.csv.append(b), true; });
    LogWriter ale(LogFormat::ale("VIDEO_FORMAT 1080", "FPS 25", "cp1255"),
                  [&](std::string_view b) { return got.ale1255.append(b), true; });
    // UTF-16 is encoded in order by one encoder, a code page piece by piece.
    LogWriter utf16(LogFormat::ale("VIDEO_FORMAT 1080", "FPS 25", "utf-16"),
                    [&](std::string_view b) { return got.aleUtf16.append(b), true; });
    for (LogWriter* writer : {&csv, &ale, &utf16})
        writer->head(stream.head());
    Ale rows;
    std::size_t expectedFirst = 0;
    while ((got.last = stream.next(rows)) == LogStream::Step::Rows) {
        EXPECT_EQ(stream.firstRow(), expectedFirst) << file;
        expectedFirst += rows.rowCount();
        EXPECT_EQ(rows.keys, got.ale.keys);
        for (std::size_t c = 0; c < rows.body.size(); ++c)
            got.ale.body[c].append(rows.body[c]);
        for (LogWriter* writer : {&csv, &ale, &utf16})
            writer->rows(rows);
    }
    for (LogWriter* writer : {&csv, &ale, &utf16})
        writer->finish();
    got.result = stream.result();
    if (got.last == LogStream::Step::End)
        writeFromLines(file, kind, encoding, stretch, got);
    return got;
}

struct Whole {
    LoadResult result;
    Ale ale;
    std::string csv;
    std::string ale1255;
    std::string aleUtf16;
};

Whole readWhole(const std::filesystem::path& file, LogKind kind, const std::string& encoding,
                const ReadLimits& limits = logLimits()) {
    Whole got;
    std::ostringstream diagnostics;
    got.result = readLogFile(got.ale, file, kind, encoding, diagnostics, limits);
    const auto into = [](std::string& out) {
        return [&out](std::string_view b) { return out.append(b), true; };
    };
    writeLogTo(into(got.csv), got.ale, LogFormat::csvFile());
    writeLogTo(into(got.ale1255), got.ale, LogFormat::ale("VIDEO_FORMAT 1080", "FPS 25", "cp1255"));
    writeLogTo(into(got.aleUtf16), got.ale,
               LogFormat::ale("VIDEO_FORMAT 1080", "FPS 25", "utf-16"));
    return got;
}

// Logs made for the edges a stretch can fall on.
std::vector<std::filesystem::path> edgeLogs(const ScratchDir& dir) {
    return {
        // CR LF, multi-byte characters, short and blank rows, no last line end.
        dir.write("edges.ale",
                  "Heading\r\nFPS\t25\r\n\r\nColumn\r\nName\tNote\tMore\r\n\r\nData\r\n"
                  "A1\tcaf\xC3\xA9\t\xE2\x82\xAC\xF0\x9F\x98\x80\r\nA2\r\nA3\t\r\n\t\t\r\n"
                  "A4\tx\ty\tz\r\nA5\t\xD7\xA9\xD7\x9C\tend"),
        // Lines cut again at U+2028 and U+0085; lines of one or two fields.
        dir.write("edges.txt", "Name\tNote\tMore\nA1\tone\nA2\t\xC3\xA9\t\xE2\x80\xA8x\n\nx\ty\n"
                               "A3\tb\tc\xC2\x85y\tz\n"),
        // Quoted fields holding line breaks; CR, LF and CR LF; no last line end.
        dir.write("edges.csv", "Name,Note,More\r\nA1,\"two\r\nlines\",\xC3\xA9\r\n\r\n"
                               "A2,\"say \"\"hi\"\"\",x\rA3,,\r\nA4,\"\xE2\x82\xAC,\n\",last"),
        dir.write("stray.csv", "Name,Note\nA1,caf\xC3\xA9\nA2,x\xFF\nA3,\xC3\xA9\n"),
        dir.write("latin.csv", "Name;Note\nA1;caf\xE9\nA2;cr\xE8me\n"),
        dir.write("marked.txt", "\xEF\xBB\xBFName\tNote\tMore\nA1\t\xC3\xA9\tx\n"),
        // Every row of a stretch shorter than the columns.
        dir.write(
            "short.ale", "Heading\rColumn\rA\tB\tC\tD\r\rData\r" +
                             [] {
                                 std::string rows;
                                 for (int i = 0; i < 200; ++i)
                                     rows += i % 50 < 40 ? "x\r" : "1\t2\t3\t4\r";
                                 return rows;
                             }()),
    };
}

// Every fixture, real log and edge log at stretch sizes that put edges
// everywhere: where the stream reads a log through, it reads what the whole
// read reads, says what it says, and writes the same bytes.
TEST(LogStream, ReadsAndWritesWhatTheWholeReadDoesAtEveryStretchSize) {
    ScratchDir dir;
    std::vector<std::filesystem::path> logs = edgeLogs(dir);
    for (const auto& folder : {fixture(""), fixture("real-logs")})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with(".") &&
                entry.path().extension() != ".md" && entry.path().extension() != ".tsv" &&
                entry.path().extension() != ".txt")
                logs.push_back(entry.path());
    logs.push_back(fixture("txt_shotlist.txt"));
    std::set<std::string> gaveUp;
    for (const auto& log : logs) {
        const LogKind kind = logKindOf(log);
        if (kind == LogKind::Xlsx)
            continue;
        for (const std::string encoding : {"cp1255", "utf-8"}) {
            const Whole whole = readWhole(log, kind, encoding);
            for (std::size_t stretch : {1, 5, 64, 1000, 1 << 21}) {
                SCOPED_TRACE(log.filename().string() + " in " + encoding + ", stretches of " +
                             std::to_string(stretch));
                const Streamed got = streamLog(log, kind, encoding, stretch);
                if (got.last == LogStream::Step::Whole) {
                    gaveUp.insert(log.filename().string() + " " + encoding);
                    continue;
                }
                ASSERT_EQ(got.last, LogStream::Step::End);
                ASSERT_TRUE(whole.result.goesOn) << whole.result.message;
                EXPECT_EQ(got.ale.header, whole.ale.header);
                EXPECT_EQ(got.ale.keys, whole.ale.keys);
                EXPECT_TRUE(got.ale.body == whole.ale.body);
                EXPECT_EQ(got.result.message, whole.result.message);
                EXPECT_EQ(got.result.note, whole.result.note);
                EXPECT_EQ(got.csv, whole.csv);
                EXPECT_EQ(got.ale1255, whole.ale1255);
                EXPECT_EQ(got.aleUtf16, whole.aleUtf16);
                if (kind != LogKind::Csv) {
                    ASSERT_TRUE(got.csvFromLines && got.aleFromLines);
                    EXPECT_EQ(*got.csvFromLines, whole.csv);
                    EXPECT_EQ(*got.aleFromLines, whole.ale1255);
                }
            }
        }
    }
    // The stream gives up on what only a whole read reports, and on nothing
    // else: a load that ends, UTF-16 and UTF-32, a NUL, an undecodable line,
    // a CSV row wider than its names, a recorder's report with its block.
    const std::set<std::string> expected = {"ale_undefined_cp1255.ale cp1255",
                                            "ale_hebrew_cp1255.ale utf-8",
                                            "ale_undefined_cp1255.ale utf-8",
                                            "csv_blank_lines.csv cp1255",
                                            "csv_blank_lines.csv utf-8",
                                            "csv_empty.csv cp1255",
                                            "csv_empty.csv utf-8",
                                            "csv_extra_field.csv cp1255",
                                            "csv_extra_field.csv utf-8",
                                            "csv_names_only.csv cp1255",
                                            "csv_names_only.csv utf-8",
                                            "csv_no_dialect.csv cp1255",
                                            "csv_no_dialect.csv utf-8",
                                            "csv_no_names.csv cp1255",
                                            "csv_no_names.csv utf-8",
                                            "csv_nul.csv cp1255",
                                            "csv_nul.csv utf-8",
                                            "csv_report_blank_line.csv cp1255",
                                            "csv_report_blank_line.csv utf-8",
                                            "csv_report_quoted.csv cp1255",
                                            "csv_report_quoted.csv utf-8",
                                            "csv_undecodable.csv cp1255",
                                            "csv_undecodable.csv utf-8",
                                            "csv_utf16be_bom.csv cp1255",
                                            "csv_utf16be_bom.csv utf-8",
                                            "csv_utf16le_bom.csv cp1255",
                                            "csv_utf16le_bom.csv utf-8",
                                            "csv_utf16le_nobom.csv cp1255",
                                            "csv_utf16le_nobom.csv utf-8",
                                            "csv_utf32le_bom.csv cp1255",
                                            "csv_utf32le_bom.csv utf-8",
                                            "csv_latin1.csv utf-8",
                                            "csv_cp1255.csv utf-8",
                                            "latin.csv utf-8"};
    std::vector<std::string> unexpected;
    std::set_symmetric_difference(gaveUp.begin(), gaveUp.end(), expected.begin(), expected.end(),
                                  std::back_inserter(unexpected));
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
}

// The budget holds for a stretch: a log larger than it streams as long as
// each stretch fits, and a stretch past it sends the log the whole way, where
// the whole read ends with its message.
TEST(LogStream, TheBudgetHoldsForEachStretch) {
    ScratchDir dir;
    std::string rows;
    for (int i = 0; i < 100; ++i)
        rows += "A" + std::to_string(i) + "\tsome text\r";
    const std::string head = "Heading\rColumn\rName\tNote\r\rData\r";
    ReadLimits limits;
    limits.maxTextBytes = 400;
    const auto big = dir.write("big.ale", head + rows);
    const Streamed streamed = streamLog(big, LogKind::Ale, "cp1255", 100, limits);
    EXPECT_EQ(streamed.last, LogStream::Step::End);
    EXPECT_EQ(streamed.ale.rowCount(), 100u);
    EXPECT_FALSE(readWhole(big, LogKind::Ale, "cp1255", limits).result.goesOn);

    const auto longRow = dir.write("long.ale", head + rows.substr(0, 200) + "A\t" +
                                                   std::string(500, 'x') + "\r" + rows);
    EXPECT_EQ(streamLog(longRow, LogKind::Ale, "cp1255", 100, limits).last, LogStream::Step::Whole);
    const Whole whole = readWhole(longRow, LogKind::Ale, "cp1255", limits);
    EXPECT_FALSE(whole.result.goesOn);
    EXPECT_NE(whole.result.message.find("Its cells hold more than 400 bytes of text"),
              std::string::npos)
        << whole.result.message;

    const auto csv = dir.write("long.csv", "Name,Note\nA,b\n" + std::string(500, 'y') + ",c\n");
    EXPECT_EQ(streamLog(csv, LogKind::Csv, "cp1255", 10, limits).last, LogStream::Step::Whole);
}

// A file another program writes while it is streamed ends the stream with
// the message of a load that ends; a CSV file's diagnostic line comes first.
TEST(LogStream, AFileThatChangesWhileItIsReadEndsTheStream) {
    ScratchDir dir;
    for (const std::string name : {"day.ale", "day.csv"}) {
        const bool csv = name.ends_with(".csv");
        std::string text = csv ? "Name,Note\n" : "Heading\rColumn\rName\tNote\r\rData\r";
        for (int i = 0; i < 50; ++i)
            text += csv ? "A,b\n" : "A\tb\r";
        const auto file = dir.write(name, text);
        LogStream stream(16);
        std::ostringstream diagnostics;
        ASSERT_EQ(stream.open(file, logKindOf(file), "cp1255", diagnostics), LogStream::Step::Rows);
        Ale rows;
        ASSERT_EQ(stream.next(rows), LogStream::Step::Rows);
        dir.write(name, text + text);
        LogStream::Step step = LogStream::Step::Rows;
        while (step == LogStream::Step::Rows)
            step = stream.next(rows);
        EXPECT_EQ(step, LogStream::Step::Changed) << name;
        EXPECT_EQ(stream.result().message, "Could not load:\n" + file.string() + "\n" + name +
                                               " changed while it was read; nothing was loaded.");
        EXPECT_EQ(diagnostics.str(), csv ? "No rowlist??? on: " + file.string() + "\n" : "");
    }
}

// Reading the rows again gives them again, from the first row.
TEST(LogStream, RewindGivesTheRowsAgain) {
    for (const std::string name : {"ale_basic_crlf.ale", "csv_semicolon.csv"}) {
        const auto file = fixture(name);
        LogStream stream(8);
        std::ostringstream diagnostics;
        ASSERT_EQ(stream.open(file, logKindOf(file), "cp1255", diagnostics), LogStream::Step::Rows);
        const auto all = [&] {
            std::vector<std::string> cells;
            Ale rows;
            while (stream.next(rows) == LogStream::Step::Rows)
                for (std::size_t r = 0; r < rows.rowCount(); ++r)
                    cells.emplace_back(rows.cell(0, r));
            return cells;
        };
        const std::vector<std::string> first = all();
        EXPECT_FALSE(first.empty()) << name;
        stream.rewind();
        EXPECT_EQ(all(), first) << name;
    }
}

} // namespace
} // namespace rowmend
