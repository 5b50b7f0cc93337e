#include "document/logwriter.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/inorder.h"
#include "document/tabrows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <vector>

namespace rowmend {
namespace {

// Pieces of about a quarter of a megabyte: big enough that handing them over
// costs nothing, small enough to stay in the processor's cache.
constexpr std::size_t pieceBytes = std::size_t{256} << 10;

// Where the next comma and the next double quote stand in a text, for a
// writer that goes through it from the start asking whether a stretch of it
// holds either.
class QuotesAhead {
public:
    explicit QuotesAhead(std::string_view text)
        : end_(text.data() + text.size()), comma_(find(text.data(), ',')),
          quote_(find(text.data(), '"')) {}
    static bool within(std::string_view text, std::string_view part) {
        return part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size();
    }
    // Whether `part`, which lies after every part asked about before, holds
    // a comma or a double quote.
    bool holds(std::string_view part) {
        const char* const from = part.data();
        const char* const to = from + part.size();
        if (comma_ < from)
            comma_ = find(from, ',');
        if (quote_ < from)
            quote_ = find(from, '"');
        return comma_ < to || quote_ < to;
    }

private:
    const char* find(const char* from, char c) const {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
        return hit ? static_cast<const char*>(hit) : end_;
    }
    const char* end_;
    const char* comma_;
    const char* quote_;
};

} // namespace

std::size_t longestColumn(const Ale& ale) {
    std::size_t rows = 0;
    for (const auto& column : ale.body)
        rows = std::max(rows, column.size());
    return rows;
}

LogWriter::LogWriter(const LogFormat& format, std::function<bool(std::string_view)> sink)
    : format_(format), sink_(std::move(sink)) {
    if (format_.csv)
        return;
    encoders_[0] = std::make_unique<TextEncoder>(format_.encoding);
    if (!encoders_[0]->ok()) {
        error_ = encoders_[0]->error();
        ok_ = false;
        return;
    }
    // Pieces that encode alike wherever they stand are encoded on the thread
    // that makes them; the first encoder writes the byte-order mark with the
    // heading.
    apart_ = encoders_[0]->piecesStandAlone();
    if (apart_) {
        encoders_[1] = std::make_unique<TextEncoder>(format_.encoding);
        encoders_[1]->leaveOutMark();
    }
}

LogWriter::~LogWriter() = default;

bool LogWriter::fail() {
    for (const auto& encoder : encoders_)
        if (encoder && !encoder->ok() && error_.empty())
            error_ = encoder->error();
    ok_ = false;
    return false;
}

bool LogWriter::pass(std::string_view text) {
    if (format_.csv || apart_)
        return sink_(text) || fail();
    bytes_.clear();
    if (!encoders_[0]->encode(text, bytes_, false))
        return fail();
    return sink_(bytes_) || fail();
}

bool LogWriter::head(const Ale& ale) {
    if (!ok_)
        return false;
    std::string text;
    if (format_.csv) {
        appendCsvNames(text, ale);
        return pass(text);
    }
    appendAleHead(text, ale, format_.headingFormat, format_.headingFPS);
    if (!apart_)
        return pass(text);
    bytes_.clear();
    if (!encoders_[0]->encode(text, bytes_, false))
        return fail();
    return sink_(bytes_) || fail();
}

bool LogWriter::pieces(std::size_t count, std::size_t textBytes, const PieceText& text) {
    std::string* const scratch = scratch_;
    bool encoded = true;
    const auto make = [&](std::size_t i, std::string& out, int thread) {
        if (format_.csv || !apart_) {
            text(i, out, thread);
            return;
        }
        std::string& piece = scratch[thread];
        piece.clear();
        text(i, piece, thread);
        if (!encoders_[thread]->encode(piece, out, false))
            encoded = false;
    };
    const auto sink = [&](std::string_view bytes) { return encoded && pass(bytes); };
    // Below a megabyte of text a second thread costs more than it saves.
    const bool done = textBytes >= (std::size_t{1} << 20) ? makeInOrder(count, make, sink)
                                                          : makeInTurn(count, make, sink);
    return (done && encoded) || fail();
}

bool LogWriter::rows(const Ale& ale) {
    if (!ok_)
        return false;
    const std::size_t rows = longestColumn(ale);
    if (rows == 0)
        return true;
    std::size_t textBytes = 0;
    for (const Column& column : ale.body)
        textBytes += column.textBytes();
    const std::size_t rowBytes = textBytes / rows + ale.keys.size() + 2;
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, pieceBytes / rowBytes);
    const std::vector<char> asTheyStand =
        format_.csv ? csvColumnsAsTheyStand(ale) : aleColumnsAsTheyStand(ale);
    return pieces((rows + rowsPerPiece - 1) / rowsPerPiece, textBytes,
                  [&](std::size_t i, std::string& out, int) {
                      const std::size_t from = i * rowsPerPiece;
                      const std::size_t to = std::min(rows, from + rowsPerPiece);
                      if (format_.csv)
                          appendCsvRows(out, ale, from, to, asTheyStand);
                      else
                          appendAleRows(out, ale, from, to, asTheyStand);
                  });
}

bool LogWriter::lineRows(const LineCursor& lines, RowRule rule, std::size_t columns,
                         ReadBudget& budget) {
    if (!ok_)
        return false;
    const std::string_view text = lines.remaining();
    std::vector<std::size_t> starts{0};
    while (starts.back() < text.size())
        starts.push_back(text.size() - starts.back() <= pieceBytes
                             ? text.size()
                             : nextLineStart(text, starts.back() + pieceBytes));
    const std::size_t count = starts.size() - 1;
    // A decoder is no thing to share between threads: the second has its own.
    if (lines.decoder() && (!decoder_ || decoder_->encoding() != lines.decoder()->encoding()))
        decoder_.emplace(lines.decoder()->encoding());
    std::vector<std::uint64_t> bytes(count, 0);
    std::vector<std::size_t> rows(count, 0);
    std::vector<std::exception_ptr> faults(count);
    const bool written =
        pieces(count, text.size(), [&](std::size_t i, std::string& out, int thread) {
            LineCursor part = lines.part(starts[i], starts[i + 1]).value();
            if (thread == 1 && part.decoder())
                part.setDecoder(*decoder_);
            // Each line as it comes, its fields looked at where they stand.
            // What CSV quotes is rare in a log: where it stands in the piece
            // is found once (a line of the piece holds no line break), and
            // only the lines decoded on their own are looked at again.
            const std::string_view raw = text.substr(starts[i], starts[i + 1] - starts[i]);
            QuotesAhead ahead(raw);
            std::string_view line;
            try {
                while (part.next(line)) {
                    const LineFields shape = fieldsOfLine(line, columns);
                    if (!rule(line, shape.count, columns))
                        continue;
                    const std::string_view fields = line.substr(0, shape.end);
                    if (format_.csv)
                        appendCsvLine(out, fields, shape.count, columns,
                                      ahead.within(raw, fields) ? !ahead.holds(fields)
                                                                : !needsCsvQuotes(fields));
                    else
                        appendAleLine(out, fields, shape.count, shape.longest, columns);
                    ++rows[i];
                    bytes[i] += shape.end - (shape.count - 1); // the tabs are no text
                }
            } catch (...) {
                faults[i] = std::current_exception();
            }
        });
    // What a whole read meets first is met here first.
    for (std::size_t i = 0; i < count; ++i) {
        budget.add(static_cast<std::uint64_t>(rows[i]) * columns, bytes[i]);
        if (faults[i])
            std::rethrow_exception(faults[i]);
    }
    return written;
}

bool LogWriter::finish() {
    if (!ok_)
        return false;
    if (format_.csv || apart_)
        return true;
    bytes_.clear();
    if (!encoders_[0]->encode({}, bytes_, true))
        return fail();
    return bytes_.empty() || sink_(bytes_) || fail();
}

std::size_t LogWriter::replaced() const {
    std::size_t replaced = 0;
    for (const auto& encoder : encoders_)
        if (encoder)
            replaced += encoder->replaced();
    return replaced;
}

WriteResult writeLogFile(const std::filesystem::path& path, const Ale& ale, const LogFormat& format,
                         SaveSync sync) {
    WriteResult result;
    std::unique_ptr<AtomicFileWriter> out;
    LogWriter writer(format, [&](std::string_view bytes) { return out->write(bytes); });
    // The encoding is tried first, so a bad one leaves any old file untouched.
    if (!writer.ok()) {
        result.error = "Could not write " + path.string() + ": " + writer.error();
        return result;
    }
    out = std::make_unique<AtomicFileWriter>(path, sync);
    const bool written = writer.head(ale) && writer.rows(ale) && writer.finish();
    if (!written && !writer.error().empty()) {
        result.error = "Could not write " + path.string() + ": " + writer.error();
        return result;
    }
    result.replaced = writer.replaced();
    result.ok = out->commit(&result.error);
    return result;
}

WriteResult writeLogTo(const std::function<bool(std::string_view)>& sink, const Ale& ale,
                       const LogFormat& format) {
    WriteResult result;
    LogWriter writer(format, sink);
    result.ok = writer.head(ale) && writer.rows(ale) && writer.finish();
    if (!result.ok && !writer.error().empty())
        result.error = "Could not write: " + writer.error();
    result.replaced = writer.replaced();
    return result;
}

WriteResult writeAle(const std::filesystem::path& path, const Ale& ale,
                     std::string_view headingFormat, std::string_view headingFPS,
                     const std::string& encoding, SaveSync sync) {
    return writeLogFile(
        path, ale, LogFormat::ale(std::string(headingFormat), std::string(headingFPS), encoding),
        sync);
}

WriteResult writeAleTo(const std::function<bool(std::string_view)>& sink, const Ale& ale,
                       std::string_view headingFormat, std::string_view headingFPS,
                       const std::string& encoding) {
    return writeLogTo(
        sink, ale, LogFormat::ale(std::string(headingFormat), std::string(headingFPS), encoding));
}

WriteResult writeCsv(const std::filesystem::path& path, const Ale& ale, SaveSync sync) {
    return writeLogFile(path, ale, LogFormat::csvFile(), sync);
}

WriteResult writeCsvTo(const std::function<bool(std::string_view)>& sink, const Ale& ale) {
    return writeLogTo(sink, ale, LogFormat::csvFile());
}

} // namespace rowmend
