#pragma once

#include "document/ale.h"
#include "document/encoding.h"
#include "document/limits.h"
#include "document/lines.h"
#include "document/loadresult.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The entries of the three output-heading lists, in list order. Each is the
// heading keyword, a blank and the value; the writer turns every blank into a
// tab and the heading check compares a line with its tabs turned into blanks.
inline constexpr std::array<std::string_view, 5> videoFormatEntries = {
    "VIDEO_FORMAT PAL", "VIDEO_FORMAT NTSC", "VIDEO_FORMAT 720", "VIDEO_FORMAT 1080",
    "VIDEO_FORMAT CUSTOM"};
inline constexpr std::array<std::string_view, 3> filmFormatEntries = {
    "FILM_FORMAT 35mm, 2 perf", "FILM_FORMAT 35mm, 3 perf", "FILM_FORMAT 35mm, 4 perf"};
inline constexpr std::array<std::string_view, 10> fpsEntries = {
    "FPS 23.976", "FPS 24", "FPS 25", "FPS 29.97", "FPS 30",
    "FPS 47.952", "FPS 48", "FPS 50", "FPS 59.94", "FPS 60"};

// Whether a text is one of the frame-rate entries, or one of the video or film
// format entries: the only headings the writer is meant to be given.
bool isFpsEntry(std::string_view text);
bool isFormatEntry(std::string_view text);

inline constexpr std::string_view decodeFailedMessage =
    "Failed to read the ALE, try another encoding";

// Reads a whole log file and decodes it strictly with `encoding` into `text`
// (UTF-8). Ends the load when the file cannot be read (the message names the
// file and the system's reason) or when a byte sequence is not defined in the
// encoding or the name is no usable encoding: decodeFailedMessage, then a line
// naming the file and the line of the first undefined byte.
LoadResult decodelog(const std::filesystem::path& path, const std::string& encoding,
                     std::string& text);
// The same for bytes already read; `path` only names the file in the message.
LoadResult decodeLogBytes(const std::filesystem::path& path, std::string_view bytes,
                          const std::string& encoding, std::string& text);

// Fills a fresh document from decoded ALE text: everything up to and including
// the line "Column" is the heading, the next line names the columns, and the
// lines after the "Data" line are rows. Rows are never dropped: a short row is
// padded with empty cells, and only lines that are blank or nothing but tabs
// are left out. Without a "Data" line the old rule holds: lines with fewer
// fields than columns are skipped. `path` only names the file in messages. A
// document that would pass `limits` ends the load, as does memory running out.
LoadResult readale(Ale& ale, std::string_view text, const std::filesystem::path& path = {},
                   const ReadLimits& limits = logLimits());

// The reader itself, over lines however they come, counting what it builds
// against `budget`; throws BudgetExceeded (and LineDecodeFailed from the
// cursor), so it runs inside guardedLoad.
LoadResult readAleLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget);

// The column names a line gives: its fields, trailing empty ones dropped,
// checked against the budget before any is made.
std::vector<std::string> namesOfLine(std::string_view line, ReadBudget& budget);

// How many lines the input still holds after the cursor, about: its line ends.
std::size_t estimateLines(const LineCursor& rest);

// Which lines of a tab-separated log are rows, given their fields (counted
// up to the columns): true to take the line as a row (padded where short).
using RowRule = bool (*)(std::string_view line, std::size_t fields, std::size_t columns);

// Appends the rows of the lines from `rest` on to the columns: the first field
// of a line to the first column and so on, fields beyond the columns never
// made and missing ones empty; every row counted against the budget. The
// columns get their room first, from the line ends still to come. A big input
// is read by two threads at once, each cutting every other stretch of its
// lines and filling half of the columns from all of them; the result, and
// the fault a bad input meets first, are those of one pass.
void fillRows(std::vector<Column>& columns, LineCursor rest, RowRule isRow, ReadBudget& budget);

// What the heading check found: the entry to select in each output list
// (nothing where no heading line matched) and the warning to show, empty when
// every heading line it looked at matched.
struct HeadingCheck {
    std::optional<std::string> fps;
    std::optional<std::string> videoFormat;
    std::optional<std::string> filmFormat;
    std::string warning;
};

// Compares the heading lines, up to the first empty one, with the entries of
// the output lists.
HeadingCheck syncheader(const std::vector<std::string>& header);

// The output heading a log carries: the entries its heading lines name, read
// as the heading check reads them. A line equal to a frame-rate entry gives
// the frame rate; a line equal to a video- or film-format entry gives the
// format, a later one winning over an earlier one (and a later frame-rate
// line likewise); a line that matches no entry changes nothing. Nothing where
// no line matched, as for logs read from CSV, XLSX or text.
struct OutputHeading {
    std::optional<std::string> format;
    std::optional<std::string> fps;
};
OutputHeading outputHeadingOf(const std::vector<std::string>& header);

// A cell as the ALE writer puts it: its first 255 code points, every CR turned
// into LF, then each pair of LFs made one in a single pass from the start.
std::string prepareAleCell(std::string_view cell);

// The whole ALE file as UTF-8 text with its CR line ends; only the
// AUDIO_FORMAT line ends in CR LF.
std::string aleText(const Ale& ale, std::string_view headingFormat, std::string_view headingFPS);

// aleText encoded with `encoding` ("?" for what it cannot represent) and
// written through a temporary file renamed over `path`.
WriteResult writeAle(const std::filesystem::path& path, const Ale& ale,
                     std::string_view headingFormat, std::string_view headingFPS,
                     const std::string& encoding);

} // namespace rowmend
