#pragma once

#include "document/ale.h"
#include "document/encoding.h"
#include "document/limits.h"
#include "document/lines.h"
#include "document/savefile.h"
#include "document/tabrows.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rowmend {

// The rows a document's writers write: as many as its longest column has
// (a shorter one gives empty cells), so a document that lost its equal
// lengths still loses no cell.
std::size_t longestColumn(const Ale& ale);

// How a log is written: CSV (UTF-8), or ALE with its heading entries in an
// encoding ("?" for every character it cannot represent).
struct LogFormat {
    bool csv = false;
    std::string headingFormat;
    std::string headingFPS;
    std::string encoding;

    static LogFormat ale(std::string format, std::string fps, std::string encoding) {
        return {false, std::move(format), std::move(fps), std::move(encoding)};
    }
    static LogFormat csvFile() { return {true, {}, {}, "utf-8"}; }
};

// The ALE and CSV writers' bytes, made a stretch of rows at a time: the
// heading and names once (head), then the rows of one document after
// another (rows), each document's rows in pieces of a few hundred kilobytes
// made on two threads and handed to the sink in order, encoded on the way.
// A whole log is one head and one rows; a log read a stretch at a time
// gives the same bytes.
class LogWriter {
public:
    LogWriter(const LogFormat& format, std::function<bool(std::string_view)> sink);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // False for an encoding that cannot be used (error() says why), and once
    // encoding failed or the sink said no.
    bool ok() const { return ok_; }
    // Why encoding failed; empty when the sink said no.
    const std::string& error() const { return error_; }

    bool head(const Ale& ale);
    bool rows(const Ale& ale);
    // The rows of tab-separated lines (a stretch of an ALE or text file, see
    // LogStream::nextLines) written straight from the lines, without
    // columns: cut into pieces at line starts, each cut into rows of
    // `columns` fields by the thread that writes it, and counted against the
    // budget. What stopped the cutting (a line that does not decode, the
    // budget) is thrown once the pieces are written.
    bool lineRows(const LineCursor& lines, RowRule rule, std::size_t columns, ReadBudget& budget);
    // Ends a stateful encoding; the last bytes go to the sink.
    bool finish();
    // Characters written as "?".
    std::size_t replaced() const;

private:
    using PieceText = std::function<void(std::size_t, std::string&, int)>;
    // `count` pieces of about `textBytes` in all, text(i, out, thread)
    // appending piece i's text, encoded and handed on in order.
    bool pieces(std::size_t count, std::size_t textBytes, const PieceText& text);
    bool pass(std::string_view text);
    bool fail();

    LogFormat format_;
    std::function<bool(std::string_view)> sink_;
    // The encoders of an ALE: [0] encodes in order on the sink's side, or,
    // where pieces stand alone, each thread has its own ([0] and [1]).
    std::unique_ptr<TextEncoder> encoders_[2];
    bool apart_ = false;
    std::string bytes_;
    std::optional<PieceDecoder> decoder_; // the second thread's, for lineRows
    // Each thread's room, kept from one stretch to the next.
    std::string scratch_[2];
    std::string error_;
    bool ok_ = true;
};

// A whole document written through the atomic writer (which reaches the disk
// as `sync` says), or handed to a sink: what writeAle, writeCsv, writeAleTo
// and writeCsvTo do. An unusable encoding is refused before the file is
// touched, with a message naming it.
WriteResult writeLogFile(const std::filesystem::path& path, const Ale& ale, const LogFormat& format,
                         SaveSync sync);
WriteResult writeLogTo(const std::function<bool(std::string_view)>& sink, const Ale& ale,
                       const LogFormat& format);

} // namespace rowmend
