#pragma once

#include "document/ale.h"
#include "document/aleheading.h"
#include "document/encoding.h"
#include "document/limits.h"
#include "document/lines.h"
#include "document/loadresult.h"
#include "document/savefile.h"
#include "document/tabrows.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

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
// the line "Column" is the heading, the next line names the columns (empty
// lines right after "Column" passed over; should "Data" come after them, the
// log names no columns), and the lines after the "Data" line are rows. Rows are never dropped: a
// short row is padded with empty cells, and only lines that are blank or nothing but tabs are left
// out. Without a "Data" line the old rule holds: lines with fewer fields than columns are skipped.
// `path` only names the file in messages. A document that would pass `limits` ends the load, as
// does memory running out.
LoadResult readale(Ale& ale, std::string_view text, const std::filesystem::path& path = {},
                   const ReadLimits& limits = logLimits());

// The reader itself, over lines however they come, counting what it builds
// against `budget`; throws BudgetExceeded (and LineDecodeFailed from the
// cursor), so it runs inside guardedLoad.
LoadResult readAleLines(Ale& ale, LineCursor lines, const std::filesystem::path& path,
                        ReadBudget& budget);
// Its first part: everything before the rows (heading and names), after
// which `lines` stands at the first line that may be a row, and `rule` says
// which lines are rows.
LoadResult readAleHead(Ale& ale, LineCursor& lines, const std::filesystem::path& path,
                       ReadBudget& budget, RowRule& rule);

// The most code points of a cell the ALE writer writes; the rest is cut.
inline constexpr std::size_t maxCellCodePoints = 255;

// A cell as the ALE writer puts it: its first 255 code points, every CR turned
// into LF, then each pair of LFs made one in a single pass from the start.
std::string prepareAleCell(std::string_view cell);

// The whole ALE file as UTF-8 text with its CR line ends; only the
// AUDIO_FORMAT line ends in CR LF. The heading is appendAleHeading's: the
// entries given, then those of the log's own heading that they do not set.
std::string aleText(const Ale& ale, std::string_view headingFormat, std::string_view headingFPS);

// The pieces of aleText, for writers that make it a stretch of rows at a time
// (logwriter.h): the heading, the names and the "Data" line; which columns
// hold no cell that needs preparing (aleColumnsAsTheyStand); and the rows
// [from, to) of the document, the longest column setting how many there are.
void appendAleHead(std::string& out, const Ale& ale, std::string_view headingFormat,
                   std::string_view headingFPS);
std::vector<char> aleColumnsAsTheyStand(const Ale& ale);
void appendAleRows(std::string& out, const Ale& ale, std::size_t from, std::size_t to,
                   const std::vector<char>& asTheyStand);
// One row of fields however they come; without `asTheyStand` they are the
// fields of a line, which hold no line break.
void appendAleFields(std::string& out, std::span<const std::string_view> fields,
                     const std::vector<char>* asTheyStand);
// The row of a tab-separated line's first `count` fields (`fields`: the line
// up to the end of the last of them, `longest` the longest of them) in a log
// of `columns` columns, the fields it lacks empty.
void appendAleLine(std::string& out, std::string_view fields, std::size_t count,
                   std::size_t longest, std::size_t columns);

// aleText encoded with `encoding` ("?" for what it cannot represent) and
// written through a temporary file renamed over `path`, which reaches the
// disk as `sync` says.
WriteResult writeAle(const std::filesystem::path& path, const Ale& ale,
                     std::string_view headingFormat, std::string_view headingFPS,
                     const std::string& encoding, SaveSync sync = SaveSync::AsWritten);

// The bytes writeAle would write, handed to `sink` a block at a time instead
// of going to a file (standard output, a pipe). A sink that returns false
// ends the writing: the result is not ok and its `error` empty, as the sink
// knows why; an unusable encoding is refused before anything is handed over.
WriteResult writeAleTo(const std::function<bool(std::string_view)>& sink, const Ale& ale,
                       std::string_view headingFormat, std::string_view headingFPS,
                       const std::string& encoding);

} // namespace rowmend
