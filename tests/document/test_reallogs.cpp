// Logs written by editing systems, camera software and other tools
// (fixtures/real-logs, sources and licences in LICENCES.md there): each
// opens as the window opens it, with every column and row, its heading
// entries read as the field writes them, and comes back from a save with the
// same cells and every heading entry.
#include "document/alefile.h"
#include "document/openlog.h"

#include "casename.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace rowmend {
namespace {

using testsupport::caseName;
using testsupport::fixture;
using testsupport::ScratchDir;
using Texts = std::vector<std::string>;

struct Cell {
    std::size_t row;
    std::string column;
    std::string text;
};

struct RealLog {
    std::string file;
    std::size_t columns;
    std::size_t rows;
    std::vector<Cell> cells;
    // Each heading entry as the program knows it, else as the heading check
    // reads it (tabs as blanks), in the log's order.
    Texts entries;
};

// The entries as RealLog lists them.
Texts entryTexts(const std::vector<std::string>& header) {
    Texts out;
    for (const HeadingEntry& e : headingEntries(header))
        out.push_back(e.known ? *e.known : e.text());
    return out;
}

const Texts avidHeading = {"AUDIO_FORMAT 48khz", "FIELD_DELIM TABS", "FPS 24", "VIDEO_FORMAT 1080"};
const Texts noBlanksHeading = {"FIELD_DELIM TABS", "VIDEO_FORMAT 1080", "AUDIO_FORMAT 48khz",
                               "FPS 25"};
const Texts redHeading = {"FIELD_DELIM TABS", "VIDEO_FORMAT PAL", "FPS 23.976",
                          "FILM_FORMAT 35mm, 4 perf"};
const Texts oneLineHeading = {"FIELD_DELIM TABS", "VIDEO_FORMAT 1080", "AUDIO_FORMAT 48khz",
                              "FPS 23.976"};

const RealLog realLogs[] = {
    {"dfti__fixture-772f82e.ale",
     32,
     28,
     {{0, "Name", "101B-1a"},
      {27, "Start", "14:29:17:21"},
      {27, "Resolve_sizing", "(0.0000 0.0000 1.0000 0.0000 0.0000 0 0)"}},
     {"FIELD_DELIM TABS", "VIDEO_FORMAT 1080", "FILM_FORMAT 35mm, 4 perf", "AUDIO_FORMAT 48khz",
      "FPS 23.976"}},
    {"edltools__Simple_test_ale-5493b46.ale",
     16,
     5,
     {{0, "Color", "Other"},
      {4, "Start", "00:00:00:00"},
      {4, "Source File", "EB_20220628-DJI_0272.MOV"}},
     {"FIELD_DELIM TABS", "VIDEO_FORMAT 1080", "AUDIO_FORMAT 48khz", "FPS 25"}},
    {"kloptops__all_headings-dc9e205.ale",
     58,
     5,
     {{0, "Name", "01"}, {4, "Start", "00:00:00:00"}, {4, "TC 25P", ""}},
     {"FIELD_DELIM TABS", "VIDEO_FORMAT NTSC", "FILM_FORMAT 35mm, 4 perf", "AUDIO_FORMAT 44khz",
      "FPS 24"}},
    {"kloptops__simple-6865cc6.ale",
     4,
     1,
     {{0, "Name", "CU Josh & Mary"}, {0, "Start", "01:00:00:00"}, {0, "End", "01:15:05:00"}},
     {"FIELD_DELIM TABS", "VIDEO_FORMAT NTSC", "AUDIO_FORMAT 44kHz", "TAPE 001", "FPS 29.97"}},
    {"otio__sample-a3ffe49.ale",
     130,
     4,
     {{0, "Altera_Color_Tag", "None"}, {3, "Start", "01:00:00:00"}, {3, "Comments", ""}},
     avidHeading},
    {"otio__sample-e1e1829.ale",
     129,
     4,
     {{0, "Color", "   "}, {1, "Name", "test_017057"}, {3, "Start", "01:00:00:00"}},
     avidHeading},
    {"otio__sample-f2b1c9d.ale",
     129,
     4,
     {{0, "Color", "   "}, {3, "Start", "01:00:00:00"}, {3, "Comments", ""}},
     avidHeading},
    {"otio__sample2-4129fa5.ale",
     32,
     2,
     {{0, "Name", "19A-1xa"}, {1, "Start", "04:00:46:16"}, {1, "Tape", "3NY004"}},
     oneLineHeading},
    // The second row lost its two trailing empty cells: padded, not dropped.
    {"otio__sample2-c370cfe.ale",
     32,
     2,
     {{0, "Name", "19A-1xa"}, {1, "Start", "04:00:46:16"}, {1, "COMMENTS", ""}},
     oneLineHeading},
    {"otio__sample3-2d46af6.ale",
     17,
     4,
     {{0, "Name", "A005_C010_0501J0"},
      {3, "Start", "17:50:21:23"},
      {3, "R3D.HighlightRollOff", "None"}},
     redHeading},
    {"otio__sampleUHD-a493298.ale",
     7,
     1,
     {{0, "Name", "A118_C029_1102JR"}, {0, "Tape", ""}, {0, "FPS", "23.98"}},
     {"FIELD_DELIM TABS", "VIDEO_FORMAT CUSTOM", "AUDIO_FORMAT 48khz", "FPS 23.976"}},
    {"otio__sample_cdl-dfe4dfe.ale",
     17,
     4,
     {{0, "Name", "A005_C010_0501J0"},
      {3, "Start", "17:50:21:23"},
      {3, "R3D.HighlightRollOff", "None"}},
     redHeading},
    // Empty lines after every heading entry, after "Column" and before "Data".
    {"otioale__sample_blanks-35826ea.ale",
     37,
     1,
     {{0, "Name", "A020C003_150905_E2XZ.mov"},
      {0, "Start", "05:42:12:20"},
      {0, "RESOLVE_SIZING", "(0.0000 0.0000 1.0000 0.0000 0.0000 0 0)"}},
     {"FIELD_DELIM TABS", "VIDEO_FORMAT 1080", "AUDIO_FORMAT 48khz", "FPS 25"}},
    {"otioale__sample_no_blanks-3634171.ale",
     245,
     6,
     {{0, "Name", "469C-4-1"}, {5, "Start", "20:10:51:12"}, {5, "ZCoordPresent", "0"}},
     noBlanksHeading},
    {"otioale__sample_no_blanks-a3074e7.ale",
     245,
     6,
     {{0, "Name", "469C-4-1"}, {5, "Start", "20:10:51:12"}, {5, "ZCoordPresent", "0"}},
     noBlanksHeading},
};

class RealLogs : public ::testing::TestWithParam<RealLog> {};

Ale openLog(const std::filesystem::path& file) {
    Ale ale;
    std::ostringstream console;
    const LoadResult r = readLogFile(ale, file, "cp1255", console);
    EXPECT_TRUE(r.goesOn) << file << ": " << r.message;
    EXPECT_EQ(r.message, "") << file;
    EXPECT_EQ(r.note, "") << file; // plain ASCII: nothing to say of its encoding
    return ale;
}

TEST_P(RealLogs, OpenWithEveryColumnRowAndHeadingEntry) {
    const RealLog& log = GetParam();
    const Ale ale = openLog(fixture("real-logs/" + log.file));
    EXPECT_EQ(ale.keys.size(), log.columns);
    ASSERT_EQ(ale.body.size(), ale.keys.size());
    EXPECT_EQ(ale.rowCount(), log.rows);
    for (const Column& column : ale.body)
        EXPECT_EQ(column.size(), log.rows);
    for (const Cell& c : log.cells) {
        const Column* column = ale.column(c.column);
        ASSERT_NE(column, nullptr) << c.column;
        ASSERT_LT(c.row, column->size()) << c.column;
        EXPECT_EQ((*column)[c.row], c.text) << c.column << ", row " << c.row;
    }
    EXPECT_EQ(entryTexts(ale.header), log.entries);
}

// A save with the log's own output heading, as convert and the window after
// opening it write it: read back, the same names and cells and every heading
// entry; saved again, the same bytes.
TEST_P(RealLogs, SavedAndReadBackKeepCellsAndHeadingEntries) {
    const RealLog& log = GetParam();
    const Ale ale = openLog(fixture("real-logs/" + log.file));
    const OutputHeading own = outputHeadingOf(ale.header);
    ASSERT_TRUE(own.format && own.fps);
    ScratchDir dir;
    const auto saved = dir.path() / "saved.ale";
    ASSERT_TRUE(writeAle(saved, ale, *own.format, *own.fps, "cp1255").ok);
    const Ale back = openLog(saved);
    EXPECT_EQ(back.keys, ale.keys);
    ASSERT_EQ(back.body.size(), ale.body.size());
    for (std::size_t c = 0; c < ale.body.size(); ++c)
        EXPECT_TRUE(std::equal(back.body[c].begin(), back.body[c].end(), ale.body[c].begin(),
                               ale.body[c].end()))
            << ale.keys[c];
    Texts kept = entryTexts(back.header);
    for (const std::string& entry : log.entries)
        EXPECT_NE(std::find(kept.begin(), kept.end(), entry), kept.end()) << entry;
    // Nothing but the log's entries, each once, and the writer's AUDIO_FORMAT.
    Texts expected = log.entries;
    if (std::none_of(expected.begin(), expected.end(),
                     [](const std::string& e) { return e.starts_with("AUDIO_FORMAT"); }))
        expected.push_back("AUDIO_FORMAT 48khz");
    std::sort(expected.begin(), expected.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(outputHeadingOf(back.header).format, own.format);
    EXPECT_EQ(outputHeadingOf(back.header).fps, own.fps);
    EXPECT_EQ(aleText(back, *own.format, *own.fps), aleText(ale, *own.format, *own.fps));
}

INSTANTIATE_TEST_SUITE_P(Files, RealLogs, ::testing::ValuesIn(realLogs),
                         [](const auto& info) { return caseName(info.param.file); });

} // namespace
} // namespace rowmend
