// The readers of ALE, tab-separated text and CSV, a stretch of rows at a
// time. What a line or a record means stays with the readers themselves
// (readAleHead, readTxtHead, fillRows, readCsvRecords); this is only the
// walk through the file, which lets each stretch's pages go behind it.
#include "document/logstream.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/encoding.h"
#include "document/fileread.h"
#include "document/lines.h"
#include "document/tabrows.h"
#include "document/txtfile.h"
#include "document/utf8.h"

#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

namespace rowmend {
namespace {

// The pages of a stretch go as soon as a megabyte of them has gathered.
constexpr std::size_t releaseStep = std::size_t{1} << 20;

// The pieces of the bytes one after another, each ending at a line start
// (or the end) after about `size` bytes, so that no piece cuts a character
// of an encoding that keeps ASCII, nor a CR LF. Each piece's pages are let go
// once `each` is done with it; `each` returns false to stop there.
template <class Each>
void forEachPiece(MappedFile& file, std::string_view bytes, std::size_t size, Each&& each) {
    const std::size_t base = static_cast<std::size_t>(bytes.data() - file.bytes().data());
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t to =
            bytes.size() - from <= size ? bytes.size() : nextLineStart(bytes, from + size);
        const bool goOn = each(bytes.substr(from, to - from));
        file.release(base + to, releaseStep);
        if (!goOn)
            return;
        from = to;
    }
}

constexpr std::size_t lookBytes = std::size_t{1} << 20;

// Whether any byte lies outside ASCII.
bool holdsOtherThanAscii(std::string_view bytes) {
    return asciiRunLength(bytes) < bytes.size();
}

// ownEncoding of a whole file, its pages let go as the look passes them.
OwnEncoding ownEncodingOf(MappedFile& file) {
    const std::string_view bytes = file.bytes();
    const OwnEncoding marked = ownEncoding(bytes.substr(0, 4));
    if (marked == OwnEncoding::Utf16LeMark || marked == OwnEncoding::Utf16BeMark)
        return marked;
    // A UTF-8 mark counts where the bytes after it are UTF-8; bytes without a
    // mark are UTF-8 where they are well-formed and not all ASCII.
    const bool mark = marked == OwnEncoding::Utf8Mark;
    bool valid = true;
    bool other = false;
    forEachPiece(file, bytes.substr(mark ? markLength(marked) : 0), lookBytes,
                 [&](std::string_view piece) {
                     valid = isValidUtf8(piece);
                     other = other || holdsOtherThanAscii(piece);
                     return valid;
                 });
    if (mark)
        return valid ? marked : OwnEncoding::None;
    return valid && other ? OwnEncoding::Utf8 : OwnEncoding::None;
}

} // namespace

struct LogStream::Reader {
    using Step = LogStream::Step;
    virtual ~Reader() = default;

    virtual Step next(Ale& rows) = 0;
    virtual void rewind() = 0;
    virtual Step nextLines(std::optional<LineCursor>&, RowRule&, ReadBudget&) {
        return Step::Whole;
    }

    ReadBudget headBudget() const {
        ReadBudget budget(limits);
        budget.add(headCells, headBytes);
        return budget;
    }
    // What every stretch starts from: the heading and names, no rows, and a
    // budget that has counted them.
    ReadBudget startStretch(Ale& rows) {
        rows.header = head.header;
        rows.keys = head.keys;
        rows.body.resize(head.keys.size());
        for (Column& column : rows.body)
            column.clearKeepingRoom();
        firstRow += lastRows;
        lastRows = 0;
        return headBudget();
    }
    void countHead(const ReadBudget& budget) {
        headCells = budget.cells();
        headBytes = budget.bytes();
    }
    // Changed once the file is no longer the one opened.
    bool changedNow() {
        if (!file.changed())
            return false;
        if (csv)
            writeNoRowsLine(*diagnostics, path);
        result = loadEnds(path, changedWhileRead(path));
        return true;
    }
    void restart() {
        firstRow = 0;
        lastRows = 0;
    }

    MappedFile file;
    std::filesystem::path path;
    ReadLimits limits;
    std::ostream* diagnostics = nullptr;
    bool csv = false;
    std::size_t stretch = 0;
    Ale head;
    std::uint64_t headCells = 0;
    std::uint64_t headBytes = 0;
    LoadResult result{true, {}};
    std::size_t firstRow = 0;
    std::size_t lastRows = 0;
};

namespace {

// Whatever a stretch meets that a whole read reports (a line that does not
// decode, the budget, memory) sends the log the whole way.
template <class Read> LogStream::Step orWhole(Read&& read) {
    try {
        return read();
    } catch (const BudgetExceeded&) {
    } catch (const LineDecodeFailed&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return LogStream::Step::Whole;
}

// ALE and tab-separated text: the lines as readTabSeparated cuts them.
struct TabReader : LogStream::Reader {
    Step open(const std::string& inputEncoding, bool isAle) {
        const OwnEncoding own = ownEncodingOf(file);
        std::string_view text = file.bytes();
        if (own == OwnEncoding::Utf16LeMark || own == OwnEncoding::Utf16BeMark)
            return Step::Whole; // decoded whole, as readTabSeparated does
        std::optional<LineCursor> lines;
        if (own == OwnEncoding::Utf8Mark || own == OwnEncoding::Utf8) {
            text = text.substr(markLength(own));
            lines.emplace(text);
            if (!isOwnEncoding(inputEncoding, own)) {
                const std::string name(ownEncodingName(own));
                result.note =
                    "Read as " + name + ": the file is " + name + ", not " + inputEncoding + ".";
            }
        } else {
            decoder.emplace(inputEncoding);
            if (decoder->kind() == InPlace::No)
                return Step::Whole;
            lines.emplace(text, *decoder);
        }
        return orWhole([&] {
            ReadBudget budget(limits);
            const LoadResult read = isAle ? readAleHead(head, *lines, path, budget, rule)
                                          : readTxtHead(head, *lines, path, budget, rule);
            // A load that ends, or lines of a decoded piece still pending
            // where the rows start: the whole read says what follows.
            if (!read.goesOn || !lines->part(0, 0))
                return Step::Whole;
            countHead(budget);
            rowsAt.emplace(*lines);
            rowsText = rowsAt->remaining();
            base = static_cast<std::size_t>(rowsText.data() - file.bytes().data());
            return Step::Rows;
        });
    }

    Step next(Ale& rows) override {
        if (changedNow())
            return Step::Changed;
        if (pos >= rowsText.size())
            return Step::End;
        ReadBudget budget = startStretch(rows);
        const std::size_t from = pos;
        const std::size_t to = rowsText.size() - from <= stretch
                                   ? rowsText.size()
                                   : nextLineStart(rowsText, from + stretch);
        const Step step = orWhole([&] {
            // The same room filled again and again: two threads pay off on a
            // stretch of a megabyte.
            fillRows(rows.body, *rowsAt->part(from, to), rule, budget, std::size_t{1} << 20);
            return Step::Rows;
        });
        if (step != Step::Rows)
            return step;
        lastRows = rows.rowCount();
        pos = to;
        file.release(base + to, releaseStep);
        return Step::Rows;
    }

    Step nextLines(std::optional<LineCursor>& lines, RowRule& rowRule,
                   ReadBudget& budget) override {
        // The lines given last are done with now.
        file.release(base + pos, releaseStep);
        if (changedNow())
            return Step::Changed;
        if (pos >= rowsText.size())
            return Step::End;
        const std::size_t from = pos;
        pos = rowsText.size() - from <= stretch ? rowsText.size()
                                                : nextLineStart(rowsText, from + stretch);
        lines = rowsAt->part(from, pos);
        rowRule = rule;
        budget = headBudget();
        return Step::Rows;
    }

    void rewind() override {
        restart();
        pos = 0;
    }

    std::optional<PieceDecoder> decoder;
    std::optional<LineCursor> rowsAt;
    std::string_view rowsText;
    std::size_t base = 0;
    std::size_t pos = 0;
    RowRule rule = nullptr;
};

// CSV: the bytes decoded a piece at a time as decodeCsvBytes decodes them
// whole, and parsed into records that never end at a piece's edge.
struct CsvReader : LogStream::Reader {
    Step open(const std::string& inputEncoding) {
        const std::string_view bytes = file.bytes();
        // What prepareCsv tells a load that ends by, and decodings only a
        // whole read makes (UTF-16, UTF-32), are the whole read's.
        const OwnEncoding marked = ownEncoding(bytes.substr(0, 4));
        if (bytes.empty() || bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
            bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)) ||
            marked == OwnEncoding::Utf16LeMark || marked == OwnEncoding::Utf16BeMark)
            return Step::Whole;
        raw = bytes.substr(marked == OwnEncoding::Utf8Mark ? markLength(marked) : 0);
        base = static_cast<std::size_t>(raw.data() - bytes.data());
        // The whole file looked at first, as its decoding depends on all of
        // it: a NUL anywhere, and the bytes that are no UTF-8.
        bool nul = false;
        CsvDecoding decoding;
        Utf8Census census;
        std::size_t linesBefore = 0;
        std::size_t at = 0;
        forEachPiece(file, raw, lookBytes, [&](std::string_view piece) {
            nul = std::memchr(piece.data(), '\0', piece.size()) != nullptr;
            const Utf8Census here = utf8Census(piece);
            if (here.invalid > 0 && census.invalid == 0) {
                census.firstInvalid = at + here.firstInvalid;
                decoding.firstReplacedLine = linesBefore + lineOfOffset(piece, here.firstInvalid);
            }
            census.invalid += here.invalid;
            census.multiByte += here.multiByte;
            linesBefore += lineOfOffset(piece, piece.size()) - 1;
            at += piece.size();
            return !nul;
        });
        if (nul)
            return Step::Whole;
        if (marked == OwnEncoding::Utf8Mark || census.invalid == 0 ||
            census.multiByte > census.invalid) {
            replacing = census.invalid > 0;
            decoding.replaced = census.invalid;
            // As readcsv has it: what goes on is said as its message.
            result.message = replacedBytesNote(path, decoding);
        } else {
            decoder.emplace(inputEncoding);
            if (decoder->kind() != InPlace::CodePage)
                return Step::Whole;
        }
        return orWhole([&] { return readNames(); });
    }

    // The decoded text of the next piece of bytes, appended to `text`; false
    // when it does not decode (the whole read says where).
    bool decodeNext(std::string& text, std::size_t size) {
        const std::size_t from = rawPos;
        const std::size_t to =
            raw.size() - from <= size ? raw.size() : nextLineStart(raw, from + size);
        const std::string_view piece = raw.substr(from, to - from);
        if (decoder) {
            if (!decoder->decode(piece, scratch))
                return false;
        } else if (replacing) {
            scratch = replaceInvalidUtf8(piece);
        } else {
            scratch.assign(piece);
        }
        normaliseLineEnds(scratch);
        text += scratch;
        rawPos = to;
        file.release(base + to, releaseStep);
        return true;
    }

    // The dialect from the file's first code points, then the records up to
    // the one that names the columns.
    Step readNames() {
        std::string sampleText;
        // Enough bytes for two samples of csvSampleCodePoints in any encoding
        // read here: the file's, and the table's below a report's block.
        if (!decodeNext(sampleText, std::max<std::size_t>(stretch, 128 << 10)))
            return Step::Whole;
        const bool wholeText = rawPos == raw.size();
        const std::string_view sample = cutAfterCodePoints(sampleText, csvSampleCodePoints);
        const std::optional<CsvDialect> detected =
            detectDialect(sample, wholeText && sample.size() == sampleText.size());
        // A recorder's report keeps its block apart and says so: the whole
        // read's to do (such a report is small).
        if (!detected || hasReportBlock(sampleText, sample, detected))
            return Step::Whole;
        dialect = *detected;
        rawPos = 0;
        ReadBudget budget(limits);
        bool named = false;
        while (!named) {
            if (rawPos == raw.size())
                return Step::Whole; // only blank records: the whole read says so
            if (!decodeNext(carry, stretch))
                return Step::Whole;
            const auto parsed = readCsvRecords(
                carry, dialect, rawPos == raw.size(),
                [&](std::string_view fields, std::span<const std::size_t> ends) {
                    if (ends.empty())
                        return true;
                    std::size_t kept = ends.size();
                    while (kept > 0 && ends[kept - 1] == (kept > 1 ? ends[kept - 2] : 0))
                        --kept;
                    budget.columns(kept);
                    std::vector<std::string> names;
                    names.reserve(kept);
                    for (std::size_t i = 0; i < kept; ++i) {
                        const std::size_t start = i == 0 ? 0 : ends[i - 1];
                        names.emplace_back(fields.substr(start, ends[i] - start));
                        budget.add(0, names.back().size());
                    }
                    head.initcontent(std::move(names));
                    named = true;
                    return false;
                });
            if (!parsed)
                return Step::Whole;
            carry.erase(0, *parsed);
        }
        if (head.keys.empty())
            return Step::Whole; // a names record of empty names
        countHead(budget);
        afterNamesPos = rawPos;
        afterNamesCarry = carry;
        return Step::Rows;
    }

    Step next(Ale& rows) override {
        if (changedNow())
            return Step::Changed;
        if (carry.empty() && rawPos == raw.size()) {
            // A file that holds the names and no row is a load that ends.
            return firstRow + lastRows == 0 ? Step::Whole : Step::End;
        }
        ReadBudget budget = startStretch(rows);
        return orWhole([&] {
            if (rawPos < raw.size() && !decodeNext(carry, stretch))
                return Step::Whole;
            const std::size_t columns = head.keys.size();
            bool wider = false;
            const auto parsed =
                readCsvRecords(carry, dialect, rawPos == raw.size(),
                               [&](std::string_view fields, std::span<const std::size_t> ends) {
                                   if (ends.empty())
                                       return true;
                                   // A non-empty field past the names widens every row
                                   // before it: only a whole read knows how far.
                                   for (std::size_t i = columns; i < ends.size(); ++i)
                                       if (ends[i] != ends[i - 1]) {
                                           wider = true;
                                           return false;
                                       }
                                   std::size_t bytes = 0;
                                   for (std::size_t c = 0; c < columns; ++c) {
                                       std::string_view field;
                                       if (c < ends.size()) {
                                           const std::size_t start = c == 0 ? 0 : ends[c - 1];
                                           field = fields.substr(start, ends[c] - start);
                                       }
                                       rows.body[c].push_back(field);
                                       bytes += field.size();
                                   }
                                   budget.add(columns, bytes);
                                   return true;
                               });
            if (!parsed || wider)
                return Step::Whole;
            carry.erase(0, *parsed);
            // A quoted field that runs on and on is a whole read's to judge.
            if (carry.size() > (std::size_t{64} << 20))
                return Step::Whole;
            lastRows = rows.rowCount();
            return Step::Rows;
        });
    }

    void rewind() override {
        restart();
        rawPos = afterNamesPos;
        carry = afterNamesCarry;
    }

    std::string_view raw;
    std::size_t base = 0;
    std::size_t rawPos = 0;
    std::optional<PieceDecoder> decoder;
    bool replacing = false;
    CsvDialect dialect;
    std::string scratch;
    // Decoded text not yet read into records: the start of a record that a
    // piece left unfinished.
    std::string carry;
    std::size_t afterNamesPos = 0;
    std::string afterNamesCarry;
};

} // namespace

LogStream::LogStream(std::size_t stretchBytes)
    : stretchBytes_(std::max<std::size_t>(1, stretchBytes)) {}

LogStream::~LogStream() = default;

LogStream::Step LogStream::open(const std::filesystem::path& path, LogKind kind,
                                const std::string& inputEncoding, std::ostream& diagnostics,
                                const ReadLimits& limits) {
    reader_.reset();
    if (kind == LogKind::Xlsx)
        return Step::Whole;
    std::unique_ptr<Reader> reader;
    TabReader* tab = nullptr;
    CsvReader* csv = nullptr;
    if (kind == LogKind::Csv)
        reader.reset(csv = new CsvReader);
    else
        reader.reset(tab = new TabReader);
    reader->path = path;
    reader->limits = limits;
    reader->diagnostics = &diagnostics;
    reader->csv = csv != nullptr;
    reader->stretch = stretchBytes_;
    // Pages come as they are read, and go once their stretch is done.
    if (!reader->file.open(path, nullptr, false))
        return Step::Whole; // the whole read says why
    const Step step =
        csv ? csv->open(inputEncoding) : tab->open(inputEncoding, kind == LogKind::Ale);
    if (step != Step::Rows)
        return step;
    if (reader->changedNow()) {
        reader_ = std::move(reader);
        return Step::Changed;
    }
    reader_ = std::move(reader);
    return Step::Rows;
}

const Ale& LogStream::head() const {
    return reader_->head;
}

LogStream::Step LogStream::next(Ale& rows) {
    return reader_->next(rows);
}

void LogStream::rewind() {
    reader_->rewind();
}

std::size_t LogStream::firstRow() const {
    return reader_->firstRow;
}

bool LogStream::givesLines() const {
    return reader_ && !reader_->csv;
}

LogStream::Step LogStream::nextLines(std::optional<LineCursor>& lines, RowRule& rule,
                                     ReadBudget& budget) {
    return reader_->nextLines(lines, rule, budget);
}

const LoadResult& LogStream::result() const {
    return reader_->result;
}

} // namespace rowmend
