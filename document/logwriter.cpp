#include "document/logwriter.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/inorder.h"

#include <algorithm>
#include <vector>

namespace rowmend {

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

bool LogWriter::rows(const Ale& ale) {
    if (!ok_)
        return false;
    const std::size_t rows = longestColumn(ale);
    if (rows == 0)
        return true;
    std::size_t textBytes = 0;
    for (const Column& column : ale.body)
        textBytes += column.textBytes();
    // Pieces of about a quarter of a megabyte: big enough that handing them
    // over costs nothing, small enough to stay in the processor's cache.
    constexpr std::size_t pieceBytes = std::size_t{256} << 10;
    const std::size_t rowBytes = textBytes / rows + ale.keys.size() + 2;
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, pieceBytes / rowBytes);
    const std::size_t pieces = (rows + rowsPerPiece - 1) / rowsPerPiece;
    const std::vector<char> asTheyStand =
        format_.csv ? csvColumnsAsTheyStand(ale) : aleColumnsAsTheyStand(ale);
    std::string scratch[2];
    bool encoded = true;
    const auto make = [&](std::size_t i, std::string& out, int thread) {
        const std::size_t from = i * rowsPerPiece;
        const std::size_t to = std::min(rows, from + rowsPerPiece);
        if (format_.csv) {
            appendCsvRows(out, ale, from, to, asTheyStand);
            return;
        }
        if (!apart_) {
            appendAleRows(out, ale, from, to, asTheyStand);
            return;
        }
        std::string& text = scratch[thread];
        text.clear();
        appendAleRows(text, ale, from, to, asTheyStand);
        if (!encoders_[thread]->encode(text, out, false))
            encoded = false;
    };
    const auto sink = [&](std::string_view text) { return encoded && pass(text); };
    // Below a megabyte of text a second thread costs more than it saves.
    const bool done = textBytes >= (std::size_t{1} << 20) ? makeInOrder(pieces, make, sink)
                                                          : makeInTurn(pieces, make, sink);
    return (done && encoded) || fail();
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
