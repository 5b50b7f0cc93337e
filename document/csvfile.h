#pragma once

#include "document/ale.h"
#include "document/encoding.h"
#include "document/limits.h"
#include "document/loadresult.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// One row of a CSV file (or of a worksheet): its field texts in order. A blank
// line of a CSV file gives a row without fields.
using TableRows = std::vector<std::vector<std::string>>;

// How one CSV file is written. Only ASCII characters serve as delimiter, quote
// and escape, so parsing UTF-8 byte by byte never cuts a character.
struct CsvDialect {
    // 0: no delimiter at all, so every record is one field (a one-column file).
    char delimiter = ',';
    char quotechar = '"';
    // A doubled quote inside a quoted field stands for one quote. When false,
    // `escapechar` (if set) makes the next character literal inside quotes.
    bool doublequote = true;
    char escapechar = 0;
    // Blanks right after a delimiter are not part of the next field.
    bool skipinitialspace = false;

    bool operator==(const CsvDialect&) const = default;
};

// How many code points of a file the dialect detector looks at.
inline constexpr std::size_t csvSampleCodePoints = 10240;

// Detects the dialect from a sample of UTF-8 text with LF line ends. Unless
// `wholeText` says the sample is all of the text, it may be cut anywhere, and a
// record cut at its end is not judged. When the first record (the names) holds
// no delimiter outside double quotes, the text is one column: the dialect has
// no delimiter. The double quote is the quote unless the apostrophe reads the
// sample clearly better. Returns nothing when the sample holds no record, or
// when no candidate splits the records consistently into more than one field.
std::optional<CsvDialect> detectDialect(std::string_view sample, bool wholeText = false);

// Reads UTF-8 text with LF line ends into rows. Line breaks inside quoted fields
// stay in the field. A NUL character fails the read.
std::optional<TableRows> parseCsv(std::string_view text, const CsvDialect& dialect);

// The records of UTF-8 text with LF line ends as parseCsv reads them, each
// handed to record(bytes, ends): field k is bytes from ends[k-1] (0 for the
// first) up to ends[k]; returning false stops. Unless `last`, the text is a
// piece of a longer one and a record it leaves unfinished is not handed on:
// the offset where it starts is returned (text.size() when there is none),
// for the next piece to be read from there; where record() stopped the
// reading, the offset just past the last record handed on. Nothing at a NUL
// character.
using CsvRecordFn = std::function<bool(std::string_view, std::span<const std::size_t>)>;
std::optional<std::size_t> readCsvRecords(std::string_view text, const CsvDialect& dialect,
                                          bool last, const CsvRecordFn& record);

// Line ends as text-mode reading delivers them: CR LF and lone CR become LF,
// in place.
void normaliseLineEnds(std::string& text);

// How the bytes of a CSV file were decoded.
struct CsvDecoding {
    bool ok = false;
    // Bytes that were no UTF-8 in a file read as UTF-8, each read as U+FFFD,
    // and the line of the first of them.
    std::size_t replaced = 0;
    std::size_t firstReplacedLine = 0;
    // When not ok: the encoding tried last, and where it failed.
    std::string encoding;
    DecodeError error;

    explicit operator bool() const { return ok; }
};

// Decodes the bytes of a CSV file into UTF-8 text with LF line ends. A byte-order
// mark decides (and is dropped); then UTF-16 without a mark when the bytes look
// like it; then UTF-8, when the bytes hold no invalid UTF-8 or more well-formed
// multi-byte sequences than invalid bytes (each of those becoming U+FFFD): one
// stray byte must not turn every accented letter of a UTF-8 file into two
// wrong ones; else `inputEncoding`, strictly. Not ok when none of these
// decodes the bytes.
CsvDecoding decodeCsvBytes(std::string_view bytes, const std::string& inputEncoding,
                           std::string& text);

// What the user is told of bytes that were no UTF-8 in a file read as UTF-8
// (empty when there were none).
std::string replacedBytesNote(const std::filesystem::path& path, const CsvDecoding& decoding);

// The diagnostic line of a CSV file without rows: "No rowlist??? on:" and
// the path.
void writeNoRowsLine(std::ostream& diagnostics, const std::filesystem::path& path);

// Why a CSV file gave no rows.
struct CsvTrouble {
    // A whole message for the user, naming the file: it could not be read.
    // Empty otherwise.
    std::string message;
    // Else why, for the line after "Could not load:" and the path; empty for
    // an empty file, which has always been reported with those two lines only.
    std::string reason;
    // Rows or not, what the user should know of how the file was read (bytes
    // that were no UTF-8 read as U+FFFD); empty when it was read as it stands.
    std::string note;
};

// The rows of a CSV file: decoded, the dialect detected on its first
// csvSampleCodePoints code points, then read whole. A recorder's report gives
// the rows of its take list alone (see readcsv). Returns no rows, with
// *trouble saying why, when the file cannot be read or decoded, is empty, UTF-32,
// holds a NUL character or only blank lines, or has no dialect to be told.
TableRows detect_dialect_and_read(const std::filesystem::path& path,
                                  const std::string& inputEncoding, CsvTrouble* trouble = nullptr);

// What became of filling a document from rows.
enum class FillOutcome {
    Filled,   // columns and at least one row
    NoRows,   // no row at all, not even blank ones with names
    NoNames,  // the first non-blank row names no columns: the document has none
    NamesOnly // columns, but no row after the names
};

// Fills a fresh document from rows whose first non-blank one names the columns.
// Rows without fields (blank lines) are passed over; a short row is padded with
// empty cells. A row with a non-empty field beyond the named columns gets
// columns without a name for it (earlier rows padded), so no cell is lost; empty
// fields there (a trailing delimiter) are ignored.
FillOutcome fillFromRows(Ale& ale, TableRows rows);

// Whether a CSV text starts with a recorder's report block above its table,
// as readcsv tells it (see below): `sample` is the text's first
// csvSampleCodePoints code points and `detected` the dialect detected on it.
// `text` is the whole text, or enough of it for a second such sample from
// anywhere in the first (128 KiB of text does).
bool hasReportBlock(std::string_view text, std::string_view sample,
                    const std::optional<CsvDialect>& detected);

// Fills a fresh document from a CSV file. `inputEncoding` (the "Input:"
// setting) decodes a file that is neither marked nor valid UTF-8.
//
// A recorder's report starts with a block about the day (project, roll,
// date, ... on lines of one or two fields) above its take list. When, within
// the sample, a line below the first has more fields than every line above
// it, two more lines of as many fields follow it, and it reads as column
// names (three or more, none empty, none repeated, not all numbers or
// timecodes), that line names the columns, the dialect is detected on the
// lines from it on, and the lines above it go into Ale::report as they stand;
// the load's note says "Report block of N lines above the table kept apart".
// Any other file reads with its first line as the names. The
// diagnostic line of a file without rows ("No rowlist??? on:" and the path) goes
// to `diagnostics`: the window's console, or standard error for a program
// whose standard output carries its results.
// The rows are parsed straight into the columns within `limits`; a file that
// passes them, or memory that runs out, ends the load with a message.
LoadResult readcsv(Ale& ale, const std::filesystem::path& path, const std::string& inputEncoding,
                   std::ostream& diagnostics, const ReadLimits& limits = logLimits());

// The document as CSV text: keys, then the rows, all columns in document order
// (as many rows as the longest column has; a shorter one gives empty fields);
// comma-separated, a field quoted only when it holds a comma, a double quote, CR
// or LF (quotes doubled), CR LF after every record, and a record of one empty
// field written as "" so it differs from a blank line.
std::string csvText(const Ale& ale);

// One record of delimited text with minimal quoting, as spreadsheets exchange
// it: fields joined by `delimiter`; a field for which `needsQuotes` holds put
// in double quotes with its quotes doubled; a record of one empty field
// written as "" so it differs from an empty line; CR LF after it.
void appendDelimitedRecord(std::string& out, std::span<const std::string_view> fields,
                           char delimiter, bool (*needsQuotes)(std::string_view));

// The pieces of csvText, for writers that make it a stretch of rows at a
// time (logwriter.h): the names record; which columns hold no field that
// needs quotes (csvColumnsAsTheyStand); and the records of rows [from, to).
void appendCsvNames(std::string& out, const Ale& ale);
std::vector<char> csvColumnsAsTheyStand(const Ale& ale);
void appendCsvRows(std::string& out, const Ale& ale, std::size_t from, std::size_t to,
                   const std::vector<char>& asTheyStand);
// One record of fields however they come; without `asTheyStand` every field
// is looked at, unless `cutFrom`, the text they were all cut from (a line),
// holds nothing to quote.
void appendCsvFields(std::string& out, std::span<const std::string_view> fields,
                     const std::vector<char>* asTheyStand, std::string_view cutFrom = {});
// Whether the text holds a comma, a double quote, CR or LF: what makes a
// field need quotes.
bool needsCsvQuotes(std::string_view text);

// The record of a tab-separated line's first `count` fields (`fields`: the
// line up to the end of the last of them) in a table of `columns` columns,
// the fields it lacks empty; `plain` that needsCsvQuotes(fields) is false.
void appendCsvLine(std::string& out, std::string_view fields, std::size_t count,
                   std::size_t columns, bool plain);

// Writes csvText as UTF-8 through a temporary file renamed over `path`, which
// reaches the disk as `sync` says. On failure the reason names the file, and
// the old file is untouched.
WriteResult writeCsv(const std::filesystem::path& path, const Ale& ale,
                     SaveSync sync = SaveSync::AsWritten);

// The bytes writeCsv would write, handed to `sink` a block at a time instead
// of going to a file. A sink that returns false ends the writing: the result
// is not ok and its `error` empty, as the sink knows why.
WriteResult writeCsvTo(const std::function<bool(std::string_view)>& sink, const Ale& ale);

} // namespace rowmend
