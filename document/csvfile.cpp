#include "document/csvfile.h"

#include "document/encoding.h"
#include "document/excerpt.h"
#include "document/fileread.h"
#include "document/lines.h"
#include "document/logwriter.h"
#include "document/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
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

// One record as the parser hands it on: its fields as views into one
// buffer that serves every record, so no field costs an allocation.
class CsvRecord {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }
    std::vector<std::string> toStrings() const {
        std::vector<std::string> out;
        out.reserve(size());
        for (std::size_t i = 0; i < size(); ++i)
            out.emplace_back((*this)[i]);
        return out;
    }
    // Where the record starts in the text parsed.
    std::size_t start() const { return start_; }

    // The parser's own: the fields' bytes one after another, and where each
    // field ends.
    std::string bytes_;
    std::vector<std::size_t> ends_;
    std::size_t start_ = 0;
};

// The reading state machine shared by detection and reading. Hands each
// record to sink(record), which returns false to stop. Returns false at a
// NUL character. Text after an unclosed quote stays in its field.
//
// Unless `last`, the text is one piece of a longer one: a record it leaves
// unfinished is not handed on, and *unfinished says where it starts.
template <class Sink>
bool parseInto(std::string_view text, const CsvDialect& d, Sink& sink, ParseStats& st,
               bool last = true, std::size_t* unfinished = nullptr) {
    enum class State { StartRecord, StartField, InField, InQuoted, EscapeInQuoted, QuoteInQuoted };
    State state = State::StartRecord;
    std::size_t i = 0;
    std::size_t recordEnd = 0; // where the record after the last one handed on starts
    CsvRecord record;
    std::string& field = record.bytes_;
    bool quotedBreak = false;
    bool quotedDelimiter = false;
    bool quotedDoubled = false;
    bool stop = false;
    auto closeQuoted = [&] {
        ++st.wellQuoted;
        if (quotedDoubled)
            ++st.wellQuotedDoubled;
    };
    auto saveField = [&] { record.ends_.push_back(field.size()); };
    auto saveRecord = [&] {
        recordEnd = i + 1;
        stop = !sink(record);
        field.clear();
        record.ends_.clear();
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

    for (; i < text.size() && !stop; ++i) {
        const char c = text[i];
        if (c == '\0') {
            st.nul = true;
            return false;
        }
        switch (state) {
        case State::StartRecord:
            record.start_ = i;
            if (c == '\n') {
                saveRecord();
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
        case State::InField: {
            // Plain text up to the next delimiter or line end goes in whole.
            std::size_t j = i;
            while (j < text.size() && text[j] != '\n' && text[j] != d.delimiter && text[j] != '\0')
                ++j;
            field.append(text.data() + i, j - i);
            i = j - 1;
            if (j < text.size() && text[j] != '\0') {
                ++i;
                if (text[j] == '\n') {
                    saveField();
                    saveRecord();
                } else {
                    delimiter(j);
                }
            }
            break;
        }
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
    if (stop) {
        if (unfinished)
            *unfinished = recordEnd;
        return true;
    }
    if (!last) {
        *unfinished = recordEnd;
        return true;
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

// Collects every record as strings: for the sample the detector judges and
// for callers that want rows.
struct RowCollector {
    TableRows& rows;
    bool operator()(const CsvRecord& record) {
        rows.push_back(record.toStrings());
        return true;
    }
};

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
    RowCollector collect{rows};
    if (!parseInto(sample, d, collect, st))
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

} // namespace

void normaliseLineEnds(std::string& text) {
    const std::size_t first = text.find('\r');
    if (first == std::string::npos)
        return;
    std::size_t out = first;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

namespace {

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

} // namespace

void writeNoRowsLine(std::ostream& diagnostics, const std::filesystem::path& path) {
    diagnostics << "No rowlist??? on: " << path.string() << std::endl;
}

namespace {

// Where the first comma, quote or line break at or after `from` stands, or
// text.size(). Eight bytes at a time: fields are looked at for every record
// written.
std::size_t nextToQuote(std::string_view text, std::size_t from) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto holds = [](std::uint64_t w, char c) {
        const std::uint64_t x = w ^ (ones * static_cast<unsigned char>(c));
        return (x - ones) & ~x & highs;
    };
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if (holds(w, ',') | holds(w, '"') | holds(w, '\r') | holds(w, '\n'))
            break;
    }
    static constexpr ByteSet special(",\"\r\n");
    const std::size_t at = special.findIn(text, i);
    return at == std::string_view::npos ? text.size() : at;
}

bool needsQuotes(std::string_view field) {
    return nextToQuote(field, 0) < field.size();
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
    RowCollector collect{rows};
    if (!parseInto(text, dialect, collect, st))
        return std::nullopt;
    return rows;
}

std::optional<std::size_t> readCsvRecords(std::string_view text, const CsvDialect& dialect,
                                          bool last, const CsvRecordFn& record) {
    const auto each = [&](const CsvRecord& r) { return record(r.bytes_, r.ends_); };
    ParseStats st;
    std::size_t unfinished = text.size();
    if (!parseInto(text, dialect, each, st, last, &unfinished))
        return std::nullopt;
    return unfinished;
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
    // The rule of every text reader first (ownEncoding); then what only CSV
    // files get: UTF-16 told without a mark, and UTF-8 with a few stray bytes.
    const OwnEncoding own = ownEncoding(bytes);
    if (own == OwnEncoding::Utf8Mark) {
        // The mark says UTF-8, whatever bytes follow it.
        const std::string_view rest = bytes.substr(markLength(own));
        result.ok = asUtf8(rest, utf8Census(rest));
    } else if (own == OwnEncoding::Utf16LeMark || own == OwnEncoding::Utf16BeMark) {
        result.encoding = "UTF-16";
        result.ok = decodeBytes(bytes, "utf-16", decoded, &result.error);
    } else {
        const char* utf16 =
            bytes.find('\0') != std::string_view::npos ? utf16WithoutMark(bytes) : nullptr;
        if (utf16 && decodeBytes(bytes, utf16, decoded)) {
            result.ok = true;
        } else if (own == OwnEncoding::Utf8) {
            result.ok = asUtf8(bytes, Utf8Census{});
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
    if (result.ok) {
        normaliseLineEnds(decoded);
        text = std::move(decoded);
    }
    return result;
}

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

namespace {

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

namespace {

// ---- a report's block above its table ------------------------------------------

// One record of a sample: where it starts, and its fields.
struct PlacedRecord {
    std::size_t start;
    std::vector<std::string> fields;
};

struct PlacedCollector {
    std::vector<PlacedRecord>& records;
    bool operator()(const CsvRecord& record) {
        records.push_back({record.start(), record.toStrings()});
        return true;
    }
};

// A number, a timecode or a date rather than a name: digits and the signs
// that stand between them.
bool isNumberLike(std::string_view field) {
    static constexpr ByteSet between(":;.,-+/ ");
    bool digit = false;
    for (char c : field) {
        if (isAsciiDigit(c))
            digit = true;
        else if (!between.contains(c))
            return false;
    }
    return digit;
}

// The fields of a record up to its last non-empty one.
std::size_t usedFields(const std::vector<std::string>& fields) {
    std::size_t used = fields.size();
    while (used > 0 && fields[used - 1].empty())
        --used;
    return used;
}

// Whether a record reads as the column names of a take list: three or more
// (a report's block has lines of one or two fields, and a one-column log of
// values with a comma in each has two), none empty (empty ones after the last
// name aside, as a trailing delimiter leaves them), none repeated, and not
// all of them numbers or timecodes.
bool looksLikeNames(const std::vector<std::string>& fields) {
    const std::size_t used = usedFields(fields);
    std::set<std::string_view> seen;
    bool named = false;
    for (std::size_t i = 0; i < used; ++i) {
        if (fields[i].empty() || !seen.insert(fields[i]).second)
            return false;
        named = named || !isNumberLike(fields[i]);
    }
    return used > 2 && named;
}

struct TableStart {
    std::size_t offset = 0; // of the names record in the text
    double consistency = 0; // share of the records from it on with its field count
    std::size_t names = 0;
    bool operator<(const TableStart& o) const {
        return std::tie(consistency, names) < std::tie(o.consistency, o.names);
    }
};

// The names record of a table below a report's block, with this delimiter: a
// record below another one, with more fields than each record above it, that
// two more records of as many fields follow, and that reads as names. (A
// block padded with delimiters to the table's width is no block by this rule:
// its lines have as many fields as the table.) Of
// several, the one whose field count the records below agree on best, then the
// widest, then the first. Blank records stand anywhere and count for nothing.
std::optional<TableStart> tableStartWith(std::string_view sample, bool wholeText, char delimiter) {
    CsvDialect d;
    d.delimiter = delimiter;
    std::vector<PlacedRecord> records;
    ParseStats st;
    PlacedCollector collect{records};
    if (!parseInto(sample, d, collect, st))
        return std::nullopt;
    // A record the sample's end cuts is not judged.
    if (!wholeText && !records.empty() && (st.unterminated || sample.back() != '\n'))
        records.pop_back();
    std::vector<const PlacedRecord*> lines;
    for (const PlacedRecord& r : records)
        if (!r.fields.empty())
            lines.push_back(&r);
    std::optional<TableStart> best;
    // The most fields of a record above, and the most up to its last
    // non-empty one: the names have more of both, so neither a names line
    // with an unnamed last column nor rows with a trailing delimiter start a
    // table.
    std::size_t widest = 0, widestUsed = 0;
    for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
        const std::size_t fields = lines[k]->fields.size();
        const std::size_t names = usedFields(lines[k]->fields);
        if (k > 0 && fields > widest && names > widestUsed &&
            lines[k + 1]->fields.size() == fields && lines[k + 2]->fields.size() == fields &&
            looksLikeNames(lines[k]->fields)) {
            std::size_t alike = 0;
            for (std::size_t j = k; j < lines.size(); ++j)
                alike += lines[j]->fields.size() == fields;
            const TableStart start{
                lines[k]->start, static_cast<double>(alike) / static_cast<double>(lines.size() - k),
                names};
            if (!best || *best < start)
                best = start;
        }
        widest = std::max(widest, fields);
        widestUsed = std::max(widestUsed, names);
    }
    return best;
}

// Where a CSV text's table starts, and the dialect of the table.
struct CsvLayout {
    std::size_t tableStart = 0;
    std::vector<std::string> report; // the lines above the table
};

// A report's table below its block, told with each delimiter in turn (only
// the one the whole sample reads with, where it reads with one); the dialect
// is then detected on the table's lines alone and must agree. Of the
// tables the delimiters find, the one tableStartWith would prefer counts.
// Nothing when the text's first record starts its table, or no delimiter
// finds one.
std::optional<std::pair<CsvLayout, CsvDialect>>
reportLayout(std::string_view text, std::string_view sample,
             const std::optional<CsvDialect>& whole) {
    std::optional<TableStart> best;
    CsvDialect bestDialect;
    for (char delimiter : delimiterCandidates) {
        // Where the whole text reads with a delimiter (not as one column), no
        // other one finds a table in it: lines that hold another only now and
        // then would.
        if (whole && whole->delimiter != 0 && whole->delimiter != delimiter)
            continue;
        const auto start = tableStartWith(sample, sample.size() == text.size(), delimiter);
        if (!start || (best && !(*best < *start)))
            continue;
        const std::string_view table = text.substr(start->offset);
        const std::string_view tableSample = cutAfterCodePoints(table, csvSampleCodePoints);
        const auto dialect = detectDialect(tableSample, tableSample.size() == table.size());
        if (!dialect || dialect->delimiter != delimiter)
            continue;
        best = start;
        bestDialect = *dialect;
    }
    if (!best)
        return std::nullopt;
    CsvLayout layout;
    layout.tableStart = best->offset;
    // The block ends with the line break before the names.
    const std::string_view block = text.substr(0, best->offset - 1);
    for (std::size_t from = 0;;) {
        const std::size_t end = block.find('\n', from);
        layout.report.emplace_back(block.substr(from, end - from));
        if (end == std::string_view::npos)
            break;
        from = end + 1;
    }
    return std::pair{std::move(layout), bestDialect};
}

} // namespace

bool hasReportBlock(std::string_view text, std::string_view sample,
                    const std::optional<CsvDialect>& detected) {
    return reportLayout(text, sample, detected).has_value();
}

namespace {

// What the user is told of a report's block.
std::string reportBlockNote(const CsvLayout& layout) {
    if (layout.report.empty())
        return {};
    const std::size_t lines = layout.report.size();
    return "Report block of " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           " above the table kept apart";
}

// The decoded text of a CSV file, where its table starts and its dialect;
// false with `found` saying why there are no rows.
bool prepareCsv(const std::filesystem::path& path, const std::string& inputEncoding,
                CsvTrouble& found, std::string& text, CsvLayout& layout, CsvDialect& dialect) {
    const auto fail = [&](std::string message, std::string reason) {
        found.message = std::move(message);
        found.reason = std::move(reason);
        return false;
    };
    CsvDecoding decoding;
    {
        MappedFile file;
        std::string error;
        if (!file.open(path, &error))
            return fail(std::move(error), {});
        const std::string_view bytes = file.bytes();
        // UTF-32 marks start like UTF-16 ones; decoded as UTF-16 they would give
        // text full of NUL characters.
        if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
            bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
            return fail({},
                        "The file is UTF-32 text, which is not read; save it as UTF-8 or UTF-16.");
        decoding = decodeCsvBytes(bytes, inputEncoding, text);
        // A file that changed meanwhile may have given a mix of two files,
        // or zeros where it got shorter.
        if (file.changed()) {
            text.clear();
            return fail({}, changedWhileRead(path));
        }
    }
    if (!decoding)
        return fail({}, undecodableReason(decoding));
    found.note = replacedBytesNote(path, decoding);
    if (text.empty())
        return fail({}, {});
    if (text.find('\0') != std::string::npos)
        return fail({},
                    "The file holds a NUL character; it may be UTF-16/32 text or no text at all.");
    if (text.find_first_not_of('\n') == std::string::npos)
        return fail({}, "The file holds only blank lines.");
    const std::string_view sample = cutAfterCodePoints(text, csvSampleCodePoints);
    const std::optional<CsvDialect> detected = detectDialect(sample, sample.size() == text.size());
    if (auto report = reportLayout(text, sample, detected)) {
        layout = std::move(report->first);
        dialect = report->second;
        return true;
    }
    if (!detected)
        return fail({}, "The separator and quoting of the file could not be told.");
    dialect = *detected;
    return true;
}

// Fills a fresh document record by record: the first record with fields
// names the columns, and every later one is a row, padded where short; a
// non-empty field beyond the named columns gets a column without a name
// (earlier rows padded), so no cell is lost. Blank records are passed over.
class CsvFiller {
public:
    CsvFiller(Ale& ale, ReadBudget& budget) : ale_(ale), budget_(budget) {}

    // A record: a CsvRecord, or a row of strings.
    template <class Record> bool operator()(const Record& record) {
        if (record.empty())
            return true;
        if (!named_) {
            named_ = true;
            std::size_t kept = record.size();
            while (kept > 0 && record[kept - 1].empty())
                --kept;
            budget_.columns(kept);
            std::vector<std::string> names;
            names.reserve(kept);
            for (std::size_t i = 0; i < kept; ++i) {
                const std::string_view name = record[i];
                budget_.add(0, name.size());
                names.emplace_back(name);
            }
            ale_.initcontent(std::move(names));
            return !ale_.keys.empty();
        }
        // Empty fields past the named columns (a trailing delimiter) carry
        // nothing; any other field gets a column so no cell is lost.
        std::size_t used = record.size();
        while (used > ale_.keys.size() && record[used - 1].empty())
            --used;
        if (ale_.keys.size() < used) {
            const std::size_t rows = ale_.rowCount();
            budget_.columns(used);
            budget_.add(static_cast<std::uint64_t>(used - ale_.keys.size()) * rows, 0);
            while (ale_.keys.size() < used) {
                ale_.keys.emplace_back();
                ale_.body.emplace_back(rows);
            }
        }
        const std::size_t columns = ale_.keys.size();
        std::size_t bytes = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string_view field =
                c < record.size() ? std::string_view(record[c]) : std::string_view();
            ale_.body[c].push_back(field);
            bytes += field.size();
        }
        budget_.add(columns, bytes);
        anyRow_ = true;
        return true;
    }

    FillOutcome outcome() const {
        if (!named_)
            return FillOutcome::NoRows;
        if (ale_.keys.empty())
            return FillOutcome::NoNames;
        return anyRow_ ? FillOutcome::Filled : FillOutcome::NamesOnly;
    }

private:
    Ale& ale_;
    ReadBudget& budget_;
    bool named_ = false;
    bool anyRow_ = false;
};

} // namespace

TableRows detect_dialect_and_read(const std::filesystem::path& path,
                                  const std::string& inputEncoding, CsvTrouble* trouble) {
    CsvTrouble found;
    std::string text;
    CsvLayout layout;
    CsvDialect dialect;
    const bool ok = prepareCsv(path, inputEncoding, found, text, layout, dialect);
    if (trouble)
        *trouble = std::move(found);
    if (!ok)
        return {};
    return parseCsv(std::string_view(text).substr(layout.tableStart), dialect)
        .value_or(TableRows{});
}

FillOutcome fillFromRows(Ale& ale, TableRows rows) {
    ReadBudget budget;
    CsvFiller fill(ale, budget);
    for (const auto& row : rows)
        if (!fill(row))
            break;
    return fill.outcome();
}

LoadResult readcsv(Ale& ale, const std::filesystem::path& path, const std::string& inputEncoding,
                   std::ostream& diagnostics, const ReadLimits& limits) {
    CsvTrouble trouble;
    FillOutcome outcome = FillOutcome::NoRows;
    std::string reportNote;
    LoadResult result = guardedLoad(ale, path, [&]() -> LoadResult {
        std::string text;
        CsvLayout layout;
        CsvDialect dialect;
        if (!prepareCsv(path, inputEncoding, trouble, text, layout, dialect)) {
            writeNoRowsLine(diagnostics, path);
            if (!trouble.message.empty())
                return {false, trouble.message};
            return loadEnds(path, trouble.reason);
        }
        ReadBudget budget(limits);
        CsvFiller fill(ale, budget);
        ParseStats st;
        parseInto(std::string_view(text).substr(layout.tableStart), dialect, fill, st);
        outcome = fill.outcome();
        reportNote = reportBlockNote(layout);
        ale.report = std::move(layout.report);
        return {true, {}};
    });
    if (!result.goesOn)
        return result;
    switch (outcome) {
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
    // Bytes read as U+FFFD are worth a warning; the block, a word in passing.
    return {true, std::move(trouble.note), std::move(reportNote)};
}

void appendCsvNames(std::string& out, const Ale& ale) {
    const std::vector<std::string_view> fields(ale.keys.begin(), ale.keys.end());
    appendRecord(out, fields);
}

std::vector<char> csvColumnsAsTheyStand(const Ale& ale) {
    // A column none of whose text holds a comma, a quote or a line break
    // has no field to quote: known at once for most columns of a log.
    std::vector<char> asTheyStand(ale.body.size(), 0);
    for (std::size_t c = 0; c < ale.body.size(); ++c)
        asTheyStand[c] = !ale.body[c].mayHoldAnyOf(",\"\r\n");
    return asTheyStand;
}

void appendCsvFields(std::string& out, std::span<const std::string_view> fields,
                     const std::vector<char>* asTheyStand, std::string_view cutFrom) {
    const std::size_t n = fields.size();
    if (n < 2) {
        appendDelimitedRecord(out, fields, ',', needsQuotes); // "" for one empty field
        return;
    }
    // Which fields need quotes: only those of columns that may hold a comma,
    // a quote or a line break are looked at; or where the fields were all cut
    // from one text, the few places in it that hold one are found at once.
    thread_local std::vector<char> quoted;
    quoted.assign(n, 0);
    std::size_t bytes = n + 1; // the commas and CR LF
    bool any = false;
    if (!cutFrom.empty()) {
        const char* const base = cutFrom.data();
        std::size_t next = nextToQuote(cutFrom, 0);
        for (std::size_t c = 0; c < n && next < cutFrom.size(); ++c) {
            const std::string_view f = fields[c];
            if (f.data() == nullptr || f.data() < base || f.data() > base + cutFrom.size())
                continue; // an empty field the line did not have
            const std::size_t start = static_cast<std::size_t>(f.data() - base);
            if (next < start)
                next = nextToQuote(cutFrom, start);
            if (next < start + f.size()) {
                quoted[c] = 1;
                any = true;
                next = nextToQuote(cutFrom, start + f.size());
            }
        }
    } else {
        for (std::size_t c = 0; c < n; ++c)
            if (!(asTheyStand && (*asTheyStand)[c]) && needsQuotes(fields[c])) {
                quoted[c] = 1;
                any = true;
            }
    }
    for (std::size_t c = 0; c < n; ++c)
        bytes += fields[c].size();
    if (any) {
        // Quoted as appendDelimitedRecord quotes.
        for (std::size_t c = 0; c < n; ++c) {
            if (c)
                out += ',';
            const std::string_view f = fields[c];
            if (!quoted[c]) {
                out += f;
                continue;
            }
            out += '"';
            for (char ch : f) {
                if (ch == '"')
                    out += '"';
                out += ch;
            }
            out += '"';
        }
        out += "\r\n";
        return;
    }
    std::size_t at = out.size();
    out.resize(at + bytes);
    char* const o = out.data();
    for (std::size_t c = 0; c < n; ++c) {
        if (c)
            o[at++] = ',';
        std::memcpy(o + at, fields[c].data(), fields[c].size());
        at += fields[c].size();
    }
    o[at++] = '\r';
    o[at] = '\n';
}

bool needsCsvQuotes(std::string_view text) {
    return needsQuotes(text);
}

void appendCsvLine(std::string& out, std::string_view fields, std::size_t count,
                   std::size_t columns, bool plain) {
    if (columns > 1 && plain) {
        // Nothing to quote: the line itself, its tabs made commas, and a
        // comma for each field it lacks.
        std::size_t at = out.size();
        out.resize(at + fields.size() + (columns - count) + 2);
        char* o = out.data() + at;
        for (const char c : fields)
            *o++ = c == '\t' ? ',' : c;
        for (std::size_t k = count; k < columns; ++k)
            *o++ = ',';
        *o++ = '\r';
        *o = '\n';
        return;
    }
    std::vector<std::string_view> cells(columns);
    forEachField(fields, columns, [&](std::size_t c, std::string_view field) { cells[c] = field; });
    appendCsvFields(out, cells, nullptr, fields);
}

void appendCsvRows(std::string& out, const Ale& ale, std::size_t from, std::size_t to,
                   const std::vector<char>& asTheyStand) {
    // Columns should all be as long as each other; should one be shorter, its
    // missing cells are written empty rather than read past its end.
    std::vector<std::string_view> fields(ale.body.size());
    for (std::size_t r = from; r < to; ++r) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            fields[c] = r < ale.body[c].size() ? ale.body[c][r] : std::string_view();
        appendCsvFields(out, fields, &asTheyStand);
    }
}

std::string csvText(const Ale& ale) {
    std::string out;
    appendCsvNames(out, ale);
    appendCsvRows(out, ale, 0, longestColumn(ale), csvColumnsAsTheyStand(ale));
    return out;
}

} // namespace rowmend
