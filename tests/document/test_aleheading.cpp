// The heading of an ALE file: its entries as other tools write them, what the
// heading check and the output heading make of them, and the heading block
// the writer puts before the names.
#include "document/aleheading.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rowmend {

// Tables of header lines are run through headingEntries, outputHeadingOf and appendAleHeading, and
// the results are compared with literal entries or bytes. An entry carries its text as the log has
// it and, where a list knows the value, the listed spelling. The later groups rest on that pair:
// the listed spelling supplies the output format and frame rate, and the log's text is what
// remains for values no list holds. The writer cases then show which log entries survive beside
// the chosen format and rate, and where they go. PrintTo stands outside the unnamed namespace so
// that GoogleTest finds it by argument-dependent lookup.
void PrintTo(const HeadingEntry& e, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(e.keyword) << ", " << ::testing::PrintToString(e.value)
        << ", " << ::testing::PrintToString(e.written) << ", " << ::testing::PrintToString(e.known)
        << "}";
}

namespace {

using testsupport::caseName;
using Texts = std::vector<std::string>;
using Entries = std::vector<HeadingEntry>;
// As the fourth field of an expected entry this means that no list holds the value. The entry
// itself is still expected, with its keyword, value and written text.
const std::nullopt_t none = std::nullopt;

// --- heading entries ----------------------------------------------------------

struct EntriesCase {
    // The test name is made from this text through caseName, and GoogleTest needs those names to
    // differ within a suite, so give a new case its own wording.
    const char* what;
    // One element per heading line, without line ends. The Heading and Column markers may be left
    // out.
    Texts header;
    // Expected in the log's order, each as keyword, value, written text and listed form. The
    // written text is not always the line itself: LAST, left without a value at the end of a line
    // of pairs, is expected as "LAST" plus a tab, while NOTE alone on its line gets none.
    Entries entries;
};

class HeadingEntriesOf : public ::testing::TestWithParam<EntriesCase> {};

// Whole vectors are compared, so a missing, extra or reordered entry fails the case as well as a
// wrong field.
TEST_P(HeadingEntriesOf, ReadAsTheFieldWritesThem) {
    EXPECT_EQ(headingEntries(GetParam().header), GetParam().entries);
}

// The hard choice is when a line with several tabs is a row of pairs. With TAPE and FPS both in
// keyword places, the line splits and the custom UNC between them becomes an entry too. With UNC
// and FPS the line stays whole, and UNC has the value "/a", tab, "FPS", tab, "25". Trailing tabs
// add no empty entry. Listed forms can change the value, as 23.98 gives "FPS 23.976", but matching
// is strict elsewhere: "35mm,4perf" followed by a blank is not listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingEntriesOf,
    ::testing::Values(
        EntriesCase{"every entry on one line",
                    {"Heading",
                     "FIELD_DELIM\tTABS\tVIDEO_FORMAT\t1080\tAUDIO_FORMAT\t48Khz\tFPS\t23.98", "",
                     "Column"},
                    {{"FIELD_DELIM", "TABS", "FIELD_DELIM\tTABS", "FIELD_DELIM TABS"},
                     {"VIDEO_FORMAT", "1080", "VIDEO_FORMAT\t1080", "VIDEO_FORMAT 1080"},
                     {"AUDIO_FORMAT", "48Khz", "AUDIO_FORMAT\t48Khz", "AUDIO_FORMAT 48khz"},
                     {"FPS", "23.98", "FPS\t23.98", "FPS 23.976"}}},
        EntriesCase{"empty lines between entries and after the last",
                    {"Heading", "", "TAPE\t001", "", "FPS\t25", "", "", "Column"},
                    {{"TAPE", "001", "TAPE\t001", none}, {"FPS", "25", "FPS\t25", "FPS 25"}}},
        EntriesCase{"lines of blanks and tabs hold no entry",
                    {"Heading", " \t ", "\t", "TAPE\tA", "Column"},
                    {{"TAPE", "A", "TAPE\tA", none}}},
        EntriesCase{"only the lines between Heading and Column",
                    {"junk\tx", "Heading", "UNC\t/media", "Column", "TAPE\tlate"},
                    {{"UNC", "/media", "UNC\t/media", none}}},
        EntriesCase{"without a Heading line, from the first line",
                    {"FPS\t24", "Column"},
                    {{"FPS", "24", "FPS\t24", "FPS 24"}}},
        EntriesCase{"the writer's own film line stays one entry",
                    {"FILM_FORMAT\t35mm,\t4\tperf"},
                    {{"FILM_FORMAT", "35mm,\t4\tperf", "FILM_FORMAT\t35mm,\t4\tperf",
                      "FILM_FORMAT 35mm, 4 perf"}}},
        EntriesCase{
            "35mm,4perf with any blanks around the comma and before perf",
            {"FILM_FORMAT\t35mm,4perf", "FILM_FORMAT\t35mm , 3perf",
             "FILM_FORMAT\t35mm,  2   perf"},
            {{"FILM_FORMAT", "35mm,4perf", "FILM_FORMAT\t35mm,4perf", "FILM_FORMAT 35mm, 4 perf"},
             {"FILM_FORMAT", "35mm , 3perf", "FILM_FORMAT\t35mm , 3perf",
              "FILM_FORMAT 35mm, 3 perf"},
             {"FILM_FORMAT", "35mm,  2   perf", "FILM_FORMAT\t35mm,  2   perf",
              "FILM_FORMAT 35mm, 2 perf"}}},
        EntriesCase{"film formats no list holds",
                    {"FILM_FORMAT\t35mm,5perf", "FILM_FORMAT\t16mm", "FILM_FORMAT\t35mm,4perf "},
                    {{"FILM_FORMAT", "35mm,5perf", "FILM_FORMAT\t35mm,5perf", none},
                     {"FILM_FORMAT", "16mm", "FILM_FORMAT\t16mm", none},
                     {"FILM_FORMAT", "35mm,4perf ", "FILM_FORMAT\t35mm,4perf ", none}}},
        EntriesCase{"keywords count with their case; audio values do not",
                    {"fps\t23.98", "AUDIO_FORMAT\t48kHz", "AUDIO_FORMAT\t44khz"},
                    {{"fps", "23.98", "fps\t23.98", none},
                     {"AUDIO_FORMAT", "48kHz", "AUDIO_FORMAT\t48kHz", "AUDIO_FORMAT 48khz"},
                     {"AUDIO_FORMAT", "44khz", "AUDIO_FORMAT\t44khz", none}}},
        EntriesCase{
            "two tabs are no notation of one", {"FPS\t\t25"}, {{"FPS", "\t25", "FPS\t\t25", none}}},
        EntriesCase{"a line without a tab: the keyword ends at a blank",
                    {"FPS 23.98", "NOTE"},
                    {{"FPS", "23.98", "FPS 23.98", "FPS 23.976"}, {"NOTE", "", "NOTE", none}}},
        EntriesCase{"pairs with custom keywords among them, the last without a value",
                    {"TAPE\tA\tUNC\t/x\tFPS\t25\tLAST", "FPS\t25\tTAPE\tB\t\t"},
                    {{"TAPE", "A", "TAPE\tA", none},
                     {"UNC", "/x", "UNC\t/x", none},
                     {"FPS", "25", "FPS\t25", "FPS 25"},
                     {"LAST", "", "LAST\t", none},
                     {"FPS", "25", "FPS\t25", "FPS 25"},
                     {"TAPE", "B", "TAPE\tB", none}}},
        EntriesCase{"one listed keyword among the odd fields: one entry",
                    {"UNC\t/a\tFPS\t25", "VIDEO_FORMAT\tFPS"},
                    {{"UNC", "/a\tFPS\t25", "UNC\t/a\tFPS\t25", none},
                     {"VIDEO_FORMAT", "FPS", "VIDEO_FORMAT\tFPS", none}}},
        EntriesCase{"no heading (CSV, XLSX, text)", {}, {}}),
    [](const auto& info) { return caseName(info.param.what); });

// --- the output heading -------------------------------------------------------

TEST(OutputHeadingEntries, KeepWhatNoListHoldsWhereNothingElseIsNamed) {
    // Both values are absent from the lists, so the listed results must stay empty and the entries
    // must turn up in the unknown ones instead.
    const OutputHeading odd = outputHeadingOf({"Heading", "VIDEO_FORMAT\t2K", "FPS\t26", "Column"});
    EXPECT_EQ(odd.format, none);
    EXPECT_EQ(odd.fps, none);
    // The lines below dereference both, so the test has to stop here if either is empty.
    ASSERT_TRUE(odd.unknownFormat && odd.unknownFps);
    EXPECT_EQ(odd.unknownFormat->written, "VIDEO_FORMAT\t2K");
    EXPECT_EQ(odd.unknownFps->written, "FPS\t26");
    // text() joins keyword and value with a blank, where written keeps the log's tab.
    EXPECT_EQ(odd.unknownFps->text(), "FPS 26");

    // Each unlisted value comes before a listed one, so a reader that simply took the first entry
    // would fail here.
    const OutputHeading both =
        outputHeadingOf({"FPS\t26", "FPS\t23.98", "FILM_FORMAT\t16mm", "VIDEO_FORMAT\tNTSC"});
    EXPECT_EQ(both.fps, "FPS 23.976");
    // Film and video formats compete for one result: 16mm is not listed, so the later NTSC is
    // taken.
    EXPECT_EQ(both.format, "VIDEO_FORMAT NTSC");
    // A listed rate leaves no unknown one behind, although "FPS 26" was read first.
    EXPECT_FALSE(both.unknownFps);
    EXPECT_FALSE(both.unknownFormat);
}

// --- the written heading ------------------------------------------------------

struct WrittenCase {
    const char* what;
    Texts header;
    // The entries chosen for the output. In the form with blanks they go out with tabs, so
    // "FILM_FORMAT 35mm, 4 perf" is written as "35mm,", tab, "4", tab, "perf". An entry that
    // already holds a tab is written unchanged, which keeps the blank in "2K DCI".
    std::string format, fps;
    // The exact bytes expected, from Heading to the carriage return after Column.
    std::string block;
};

class WrittenHeading : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenHeading, KeepsTheLogsEntries) {
    const WrittenCase& c = GetParam();
    // Text already in the string shows that the block is appended and replaces nothing.
    std::string out = "before";
    appendAleHeading(out, c.header, c.format, c.fps);
    EXPECT_EQ(out, "before" + c.block);
}

// Line ends are part of the expectation: a lone carriage return everywhere except after the audio
// line, which ends in carriage return and line feed. The doubled return after FPS makes the empty
// line before Column.
const std::string usualBlock = "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\r"
                               "AUDIO_FORMAT\t48khz\r\nFPS\t25\r\rColumn\r";

// The chosen format and rate replace the log's own: PAL and 23.98 give way to 1080 and 25. A
// format of the other kind is kept before the chosen one, and a kept film format has blanks where
// a chosen one has tabs. A log's 44kHz takes the place of the usual audio line, with the same line
// end. Each line break character inside a value becomes one blank, so "a", return, line feed, "b"
// gives two blanks. A pair named Column keeps its tab, which tells it from the bare marker line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenHeading,
    ::testing::Values(
        WrittenCase{"no heading: as it always was", {}, "VIDEO_FORMAT 1080", "FPS 25", usualBlock},
        WrittenCase{"a heading of only what the output heading sets: as it always was",
                    {"Heading", "AUDIO_FORMAT\t48kHz", "FIELD_DELIM\tTABS", "FPS\t23.98",
                     "VIDEO_FORMAT\tPAL", "", "Column"},
                    "VIDEO_FORMAT 1080",
                    "FPS 25",
                    usualBlock},
        WrittenCase{"other entries after FPS, in the log's order, as the log has them",
                    {"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\tNTSC", "AUDIO_FORMAT\t48khz",
                     "TAPE\t001", "FPS\t29.97", "UNC\t/media/x y", "MY KEY\tv\tw", "", "Column"},
                    "VIDEO_FORMAT NTSC",
                    "FPS 29.97",
                    "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\tNTSC\rAUDIO_FORMAT\t48khz\r\n"
                    "FPS\t29.97\rTAPE\t001\rUNC\t/media/x y\rMY KEY\tv\tw\r\rColumn\r"},
        WrittenCase{
            "pairs of a one-line heading",
            {"Heading",
             "FIELD_DELIM\tTABS\tVIDEO_FORMAT\t1080\tAUDIO_FORMAT\t48Khz\tFPS\t23.98\tTAPE\tX1", "",
             "Column"},
            "VIDEO_FORMAT 1080",
            "FPS 23.976",
            "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
            "FPS\t23.976\rTAPE\tX1\r\rColumn\r"},
        WrittenCase{"the video format kept before the film format written",
                    {"VIDEO_FORMAT\t1080", "FILM_FORMAT\t35mm,4perf"},
                    "FILM_FORMAT 35mm, 4 perf",
                    "FPS 25",
                    "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rFILM_FORMAT\t35mm,\t4\tperf\r"
                    "AUDIO_FORMAT\t48khz\r\nFPS\t25\r\rColumn\r"},
        WrittenCase{"the film format kept in its list form, or as the log has it",
                    {"FILM_FORMAT\t35mm,4perf", "FILM_FORMAT\t16mm", "VIDEO_FORMAT\tPAL"},
                    "VIDEO_FORMAT 1080",
                    "FPS 25",
                    "Heading\rFIELD_DELIM\tTABS\rFILM_FORMAT\t35mm, 4 perf\rFILM_FORMAT\t16mm\r"
                    "VIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\nFPS\t25\r\rColumn\r"},
        WrittenCase{"another audio format kept in its place",
                    {"AUDIO_FORMAT\t44kHz"},
                    "VIDEO_FORMAT 1080",
                    "FPS 25",
                    "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t44kHz\r\n"
                    "FPS\t25\r\rColumn\r"},
        WrittenCase{"entries given with a tab go out as they stand",
                    {"VIDEO_FORMAT\t2K DCI", "FPS\t26"},
                    "VIDEO_FORMAT\t2K DCI",
                    "FPS\t26",
                    "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t2K DCI\rAUDIO_FORMAT\t48khz\r\n"
                    "FPS\t26\r\rColumn\r"},
        WrittenCase{"a pair named Column keeps its tab and is no marker",
                    {"Heading", "FPS\t25\tTAPE\tA\tColumn", "Column"},
                    "VIDEO_FORMAT 1080",
                    "FPS 25",
                    "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
                    "FPS\t25\rTAPE\tA\rColumn\t\r\rColumn\r"},
        WrittenCase{"an entry holding a line break stays one line",
                    {"TAPE\ta\r\nb"},
                    "VIDEO_FORMAT 1080",
                    "FPS 25",
                    "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
                    "FPS\t25\rTAPE\ta  b\r\rColumn\r"}),
    [](const auto& info) { return caseName(info.param.what); });

} // namespace
} // namespace rowmend
