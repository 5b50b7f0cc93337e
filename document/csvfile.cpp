#include "document/csvfile.h"

#include "document/encoding.h"
#include "document/excerpt.h"
#include "document/savefile.h"
#include "document/utf8.h"

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <tuple>

namespace rowmend {
namespace {

// The delimiters the detector considers, in the order it prefers them on a tie.
// A colon or a blank is never taken: timecodes and names are full of them.
constexpr std::array<char, 4> delimiterCandidates = {',', ';', '\t', '|'};

// What one pass over the text saw, besides the rows; the detector judges a
// dialect by it.
struct ParseStats {
    std::size_t quoteErrors = 0;  // a closing quote followed by neither delimiter nor line end
    std::size_t quotedFields = 0; // fields that opened with the quote character
    std::size_t delimiters = 0;   // delimiters followed by more text on their line
    std::size_t delimitersBeforeBlank = 0;
    std::size_t spanningFields = 0;      // quoted fields that hold a line break
    std::size_t quotedWithDelimiter = 0; // quoted fields that hold the delimiter
    // Quoted fields that close right before a delimiter, a line end or the end
    // of the text with nothing but doubled quotes inside, and how many of
    // those hold a doubled quote: what a writer quoting with this character
    // leaves behind.
    std::size_t wellQuoted = 0;
    std::size_t wellQuotedDoubled = 0;
    bool unterminated = false; // the text ends inside a quoted field
    bool nul = false;
};

// The reading state machine shared by detection and reading. Returns false at a
// NUL character. Text after an unclosed quote stays in its field.
bool parseInto(std::string_view text, const CsvDialect& d, TableRows& rows, ParseStats& st) {
    enum class State { StartRecord, StartField, InField, InQuoted, EscapeInQuoted, QuoteInQuoted };
    State state = State::StartRecord;
    std::vector<std::string> record;
    std::string field;
    bool quotedBreak = false;
    bool quotedDelimiter = false;
    bool quotedDoubled = false;
    auto closeQuoted = [&] {
        ++st.wellQuoted;
        if (quotedDoubled)
            ++st.wellQuotedDoubled;
    };
    auto saveField = [&] {
        record.push_back(std::move(field));
        field.clear();
    };
    auto saveRecord = [&] {
        rows.push_back(std::move(record));
        record.clear();
        state = State::StartRecord;
    };
    auto delimiter = [&](std::size_t i) {
        saveField();
        state = State::StartField;
        if (i + 1 < text.size() && text[i + 1] != '\n') {
            ++st.delimiters;
            if (text[i + 1] == ' ')
                ++st.delimitersBeforeBlank;
        }
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            st.nul = true;
            return false;
        }
        switch (state) {
        case State::StartRecord:
            if (c == '\n') {
                rows.emplace_back();
                break;
            }
            state = State::StartField;
            [[fallthrough]];
        case State::StartField:
            if (c == '\n') {
                saveField();
                saveRecord();
            } else if (c == d.quotechar) {
                ++st.quotedFields;
                quotedBreak = false;
                quotedDelimiter = false;
                quotedDoubled = false;
                state = State::InQuoted;
            } else if (c == ' ' && d.skipinitialspace) {
            } else if (c == d.delimiter) {
                delimiter(i);
            } else {
                field += c;
                state = State::InField;
            }
            break;
        case State::InField:
            if (c == '\n') {
                saveField();
                saveRecord();
            } else if (c == d.delimiter) {
                delimiter(i);
            } else {
                field += c;
            }
            break;
        case State::InQuoted:
            if (c == d.quotechar) {
                state = State::QuoteInQuoted;
                break;
            }
            if (d.escapechar != 0 && c == d.escapechar) {
                state = State::EscapeInQuoted;
                break;
            }
            if (c == '\n' && !quotedBreak) {
                quotedBreak = true;
                ++st.spanningFields;
            } else if (c == d.delimiter && !quotedDelimiter) {
                quotedDelimiter = true;
                ++st.quotedWithDelimiter;
            }
            field += c;
            break;
        case State::EscapeInQuoted:
            field += c;
            state = State::InQuoted;
            break;
        case State::QuoteInQuoted:
            if (c == d.quotechar && d.doublequote) {
                field += c;
                quotedDoubled = true;
                state = State::InQuoted;
            } else if (c == d.delimiter) {
                closeQuoted();
                delimiter(i);
            } else if (c == '\n') {
                closeQuoted();
                saveField();
                saveRecord();
            } else {
                // Text after the closing quote is kept rather than lost.
                ++st.quoteErrors;
                field += c;
                state = State::InField;
            }
            break;
        }
    }
    st.unterminated = state == State::InQuoted || state == State::EscapeInQuoted;
    if (state == State::QuoteInQuoted)
        closeQuoted();
    if (state != State::StartRecord) {
        saveField();
        saveRecord();
    }
    return true;
}

// One dialect tried on the sample, with what makes it better or worse than
// another.
struct Trial {
    CsvDialect dialect;
    std::size_t order = 0;  // preference among otherwise equal trials, lower first
    bool usable = false;    // the most common field count is above one
    std::size_t faults = 0; // closing quotes followed by text; a quote the whole text leaves open
    double consistency = 0; // share of records with the most common field count
    std::size_t quotedFields = 0;
    std::size_t fields = 0;      // the most common field count
    std::size_t firstFields = 0; // fields of the first record that has any
    std::size_t spanningFields = 0;
    std::size_t quotedWithDelimiter = 0;
    std::size_t wellQuotedDoubled = 0;

    // Fewer quoting faults first, then records that agree on their field
    // count, then quoted fields recognised as such, then more fields.
    bool betterThan(const Trial& o) const {
        return std::make_tuple(usable, -static_cast<double>(faults), consistency, quotedFields,
                               fields, -static_cast<double>(order)) >
               std::make_tuple(o.usable, -static_cast<double>(o.faults), o.consistency,
                               o.quotedFields, o.fields, -static_cast<double>(o.order));
    }
};

Trial tryDialect(std::string_view sample, bool wholeText, const CsvDialect& d, std::size_t order) {
    Trial t{d, order};
    TableRows rows;
    ParseStats st;
    if (!parseInto(sample, d, rows, st))
        return t;
    // A sample cut from a longer text may end in the middle of a record, which
    // then looks short or leaves a quote open; such a record is not judged.
    const bool cut = !wholeText && (st.unterminated || (!sample.empty() && sample.back() != '\n'));
    if (rows.size() > 1 && cut)
        rows.pop_back();
    std::map<std::size_t, std::size_t> counts;
    std::size_t records = 0;
    for (const auto& r : rows) {
        if (r.empty())
            continue;
        if (records == 0)
            t.firstFields = r.size();
        ++counts[r.size()];
        ++records;
    }
    if (records == 0)
        return t;
    std::size_t best = 0;
    for (const auto& [fields, freq] : counts) {
        if (freq >= best) { // on a tie the larger count wins
            best = freq;
            t.fields = fields;
        }
    }
    t.consistency = static_cast<double>(best) / static_cast<double>(records);
    t.usable = t.fields > 1;
    t.faults = st.quoteErrors + (st.unterminated && wholeText ? 1 : 0);
    t.quotedFields = st.quotedFields;
    t.spanningFields = st.spanningFields;
    t.quotedWithDelimiter = st.quotedWithDelimiter;
    t.wellQuotedDoubled = st.wellQuotedDoubled;
    // Skipping blanks is only this file's way when every delimiter has one after it.
    if (d.skipinitialspace && (st.delimiters == 0 || st.delimitersBeforeBlank != st.delimiters))
        t.usable = false;
    return t;
}

// Whether the apostrophe as quote reads the sample clearly better than the
// double quote. Apostrophes are common in notes ("Director's cut", "'s
// morning"), so the double quote holds unless the apostrophe gives usable,
// less faulty or more consistent records, or equally good ones with quoted
// delimiters. Never when apostrophe quoting runs fields across lines that the
// double-quote reading keeps as records at least as consistent: that is
// apostrophes in text swallowing whole rows.
//
// When both readings split the records alike, a file quoted with apostrophes
// whose quoted cells hold no delimiter still shows itself: fields that open
// and close at their edges with doubled apostrophes inside ('O''Brien'),
// while not one field opens with a double quote. Notes with stray apostrophes
// rarely close a field cleanly, and never double them.
bool apostropheReadsBetter(const Trial& apostrophe, const Trial& dq) {
    if (apostrophe.spanningFields > 0 && dq.spanningFields == 0 &&
        dq.consistency >= apostrophe.consistency)
        return false;
    const auto weight = [](const Trial& t, const Trial& other) {
        return std::make_tuple(t.usable, -static_cast<double>(t.faults), t.consistency,
                               t.quotedWithDelimiter > 0,
                               t.wellQuotedDoubled > 0 && other.quotedFields == 0);
    };
    return weight(apostrophe, dq) > weight(dq, apostrophe);
}

// Line ends as text-mode reading delivers them: CR LF and lone CR become LF.
std::string normaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// UTF-16 without a byte-order mark: NUL bytes, nearly all on one side of each
// byte pair, as the high bytes of Latin text are.
const char* utf16WithoutMark(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return nullptr;
    std::size_t evenNul = 0;
    std::size_t oddNul = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? evenNul : oddNul);
    const std::size_t pairs = bytes.size() / 2;
    if (oddNul * 4 >= pairs && evenNul * 8 < oddNul)
        return "UTF-16LE";
    if (evenNul * 4 >= pairs && oddNul * 8 < evenNul)
        return "UTF-16BE";
    return nullptr;
}

void writeNoRowsLine(std::ostream& diagnostics, const std::filesystem::path& path) {
    diagnostics << "No rowlist??? on: " << path.string() << std::endl;
}

bool needsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string::npos;
}

void appendRecord(std::string& out, const std::vector<std::string_view>& fields) {
    appendDelimitedRecord(out, fields, ',', needsQuotes);
}

} // namespace

void appendDelimitedRecord(std::string& out, std::span<const std::string_view> fields,
                           char delimiter, bool (*needsQuotes)(std::string_view)) {
    if (fields.size() == 1 && fields.front().empty()) {
        out += "\"\"\r\n";
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delimiter;
        const std::string_view f = fields[i];
        if (!needsQuotes(f)) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::optional<CsvDialect> detectDialect(std::string_view sample, bool wholeText) {
    std::optional<Trial> best[2]; // by quote: double quote, apostrophe
    constexpr std::array<char, 2> quotes = {'"', '\''};
    bool firstRecordSplits = false;
    bool anyRecord = false;
    std::size_t order = 0;
    for (std::size_t q = 0; q < quotes.size(); ++q) {
        for (char delimiter : delimiterCandidates) {
            for (bool skip : {true, false}) {
                for (bool doubled : {true, false}) {
                    CsvDialect d;
                    d.delimiter = delimiter;
                    d.quotechar = quotes[q];
                    d.skipinitialspace = skip;
                    d.doublequote = doubled;
                    d.escapechar = doubled ? 0 : '\\';
                    const Trial t = tryDialect(sample, wholeText, d, order++);
                    anyRecord = anyRecord || t.firstFields > 0;
                    if (quotes[q] == '"')
                        firstRecordSplits = firstRecordSplits || t.firstFields > 1;
                    if (!best[q] || t.betterThan(*best[q]))
                        best[q] = t;
                }
            }
        }
    }
    if (!anyRecord)
        return std::nullopt;
    // A names record without any delimiter outside quotes names one column;
    // every record is then one field, whatever commas its text holds.
    if (!firstRecordSplits) {
        CsvDialect single;
        single.delimiter = 0;
        return single;
    }
    const Trial& chosen = apostropheReadsBetter(*best[1], *best[0]) ? *best[1] : *best[0];
    if (!chosen.usable)
        return std::nullopt; // delimiters show, but nothing splits the records alike
    return chosen.dialect;
}

std::optional<TableRows> parseCsv(std::string_view text, const CsvDialect& dialect) {
    TableRows rows;
    ParseStats st;
    if (!parseInto(text, dialect, rows, st))
        return std::nullopt;
    return rows;
}

CsvDecoding decodeCsvBytes(std::string_view bytes, const std::string& inputEncoding,
                           std::string& text) {
    CsvDecoding result;
    std::string decoded;
    // UTF-8 as it stands, or with the bytes that are no UTF-8 read as U+FFFD.
    const auto asUtf8 = [&](std::string_view utf8, const Utf8Census& census) {
        if (census.invalid == 0) {
            decoded.assign(utf8);
        } else {
            decoded = replaceInvalidUtf8(utf8);
            result.replaced = census.invalid;
            result.firstReplacedLine = lineOfOffset(utf8, census.firstInvalid);
        }
        return true;
    };
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        // The mark says UTF-8, whatever bytes follow it.
        result.ok = asUtf8(bytes.substr(3), utf8Census(bytes.substr(3)));
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        result.encoding = "UTF-16";
        result.ok = decodeBytes(bytes, "utf-16", decoded, &result.error);
    } else {
        const char* utf16 =
            bytes.find('\0') != std::string_view::npos ? utf16WithoutMark(bytes) : nullptr;
        if (utf16 && decodeBytes(bytes, utf16, decoded)) {
            result.ok = true;
        } else {
            // Text in a legacy encoding forms a well-formed multi-byte UTF-8
            // sequence only by rare chance, and has many bytes that do not.
            const Utf8Census census = utf8Census(bytes);
            if (census.invalid == 0 || census.multiByte > census.invalid) {
                result.ok = asUtf8(bytes, census);
            } else {
                result.encoding = inputEncoding;
                result.ok = decodeBytes(bytes, inputEncoding, decoded, &result.error);
            }
        }
    }
    if (result.ok)
        text = normaliseLineEnds(decoded);
    return result;
}

namespace {

// What the user is told of bytes that were no UTF-8 in a file read as UTF-8.
std::string replacedBytesNote(const std::filesystem::path& path, const CsvDecoding& decoding) {
    if (decoding.replaced == 0)
        return {};
    const std::string line = std::to_string(decoding.firstReplacedLine);
    const std::string what =
        decoding.replaced == 1
            ? "1 byte is not UTF-8 and was read as the replacement character U+FFFD; it is on "
              "line " +
                  line
            : std::to_string(decoding.replaced) +
                  " bytes are not UTF-8 and were read as the replacement character U+FFFD; the "
                  "first is on line " +
                  line;
    return "Read as UTF-8:\n" + path.string() + "\n" + what + ".";
}

// Why a CSV file could not be decoded: the encoding, and the line of the first
// byte it does not define.
std::string undecodableReason(const CsvDecoding& decoding) {
    const std::string line = std::to_string(decoding.error.line);
    if (decoding.encoding == "UTF-16")
        return "The file is marked as UTF-16, but line " + line +
               " holds bytes that are no UTF-16 text.";
    if (decoding.error.line == 0)
        return "The file is not UTF-8, and " + quotedExcerpt(decoding.encoding) +
               " is no text encoding to read it with.";
    return "The file is not UTF-8, and line " + line + " holds bytes that are not defined in " +
           decoding.encoding + "; open it again with the encoding it was written in.";
}

} // namespace

TableRows detect_dialect_and_read(const std::filesystem::path& path,
                                  const std::string& inputEncoding, CsvTrouble* trouble) {
    CsvTrouble found;
    // No rows: a whole message, or the reason after "Could not load:".
    const auto fail = [&](std::string message, std::string reason) {
        found.message = std::move(message);
        found.reason = std::move(reason);
        if (trouble)
            *trouble = std::move(found);
        return TableRows{};
    };
    std::string bytes;
    std::string error;
    if (!readWholeFile(path, bytes, &error))
        return fail(std::move(error), {});
    // UTF-32 marks start like UTF-16 ones; decoded as UTF-16 they would give
    // text full of NUL characters.
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return fail({}, "The file is UTF-32 text, which is not read; save it as UTF-8 or UTF-16.");
    std::string text;
    const CsvDecoding decoding = decodeCsvBytes(bytes, inputEncoding, text);
    if (!decoding)
        return fail({}, undecodableReason(decoding));
    found.note = replacedBytesNote(path, decoding);
    bytes = std::string(); // the text is all that is needed from here on
    if (text.empty())
        return fail({}, {});
    if (text.find('\0') != std::string::npos)
        return fail({},
                    "The file holds a NUL character; it may be UTF-16/32 text or no text at all.");
    if (text.find_first_not_of('\n') == std::string::npos)
        return fail({}, "The file holds only blank lines.");
    const std::string_view sample = cutAfterCodePoints(text, csvSampleCodePoints);
    const std::optional<CsvDialect> dialect = detectDialect(sample, sample.size() == text.size());
    if (!dialect)
        return fail({}, "The separator and quoting of the file could not be told.");
    if (trouble)
        *trouble = std::move(found);
    return parseCsv(text, *dialect).value_or(TableRows{});
}

FillOutcome fillFromRows(Ale& ale, TableRows rows) {
    auto it = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return !r.empty(); });
    if (it == rows.end())
        return FillOutcome::NoRows;
    ale.initcontent(std::move(*it));
    if (ale.keys.empty())
        return FillOutcome::NoNames;
    bool anyRow = false;
    for (++it; it != rows.end(); ++it) {
        std::vector<std::string>& row = *it;
        if (row.empty())
            continue;
        // Empty fields past the named columns (a trailing delimiter) carry
        // nothing; any other field gets a column so no cell is lost.
        std::size_t used = row.size();
        while (used > ale.keys.size() && row[used - 1].empty())
            --used;
        while (ale.keys.size() < used) {
            ale.keys.emplace_back();
            ale.body.emplace_back(ale.rowCount());
        }
        row.resize(ale.keys.size());
        for (std::size_t c = 0; c < row.size(); ++c)
            ale.body[c].push_back(std::move(row[c]));
        anyRow = true;
    }
    return anyRow ? FillOutcome::Filled : FillOutcome::NamesOnly;
}

LoadResult readcsv(Ale& ale, const std::filesystem::path& path, const std::string& inputEncoding,
                   std::ostream& diagnostics) {
    CsvTrouble trouble;
    TableRows rows = detect_dialect_and_read(path, inputEncoding, &trouble);
    if (rows.empty()) {
        writeNoRowsLine(diagnostics, path);
        if (!trouble.message.empty())
            return {false, trouble.message};
        return loadEnds(path, trouble.reason);
    }
    switch (fillFromRows(ale, std::move(rows))) {
    case FillOutcome::NoRows:
        writeNoRowsLine(diagnostics, path);
        return loadEnds(path, "The file holds only blank lines.");
    case FillOutcome::NoNames:
        writeNoRowsLine(diagnostics, path);
        return loadEnds(path, "The first row holds no column names.");
    case FillOutcome::NamesOnly: {
        // One long line with no line break in it ends here too: saying so
        // tells the user why nothing was loaded.
        const std::size_t names = ale.keys.size();
        return loadEnds(path, "The file holds only the row of column names (" +
                                  std::to_string(names) + (names == 1 ? " name" : " names") +
                                  ") and no rows below it.");
    }
    case FillOutcome::Filled:
        break;
    }
    return {true, std::move(trouble.note)};
}

std::string csvText(const Ale& ale) {
    std::string out;
    std::vector<std::string_view> fields(ale.keys.begin(), ale.keys.end());
    appendRecord(out, fields);
    // Columns should all be as long as each other; should one be shorter, its
    // missing cells are written empty rather than read past its end.
    std::size_t rows = 0;
    for (const auto& column : ale.body)
        rows = std::max(rows, column.size());
    for (std::size_t r = 0; r < rows; ++r) {
        fields.clear();
        for (const auto& column : ale.body)
            fields.push_back(r < column.size() ? column[r] : std::string_view());
        appendRecord(out, fields);
    }
    return out;
}

WriteResult writeCsv(const std::filesystem::path& path, const Ale& ale) {
    WriteResult result;
    result.ok = saveFileAtomic(path, csvText(ale), &result.error);
    return result;
}

} // namespace rowmend
