#pragma once

#include "document/ale.h"
#include "document/limits.h"
#include "document/lines.h"
#include "document/loadresult.h"
#include "document/openlog.h"
#include "document/tabrows.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace rowmend {

// A log read a stretch of rows at a time, for work that goes row by row
// (converting, dumping, column commands in batch): memory holds the heading,
// the names and one stretch, whatever the log's size, and the pages of the
// file already read are let go. The rows are those readLogFile reads, cut
// the same way: a stretch ends at a line end, and a CSV record is never cut.
//
// The read budget holds for what is kept: the heading, the names and each
// stretch on its own. Anything a whole read would report or stop at (a line
// that does not decode, a stretch past the budget, a log without rows to
// speak of, a CSV row wider than its names) makes the stream give up with
// Whole: the log is then to be read whole by readLogFile, which says what a
// load says. Only a file that changed while it was read ends the stream
// with a message of its own (Changed).
class LogStream {
public:
    // How many bytes of the file a stretch takes, about; tests make it small
    // to put the edges of stretches everywhere.
    static constexpr std::size_t defaultStretchBytes = std::size_t{2} << 20;

    explicit LogStream(std::size_t stretchBytes = defaultStretchBytes);
    ~LogStream();
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    enum class Step {
        Rows,    // a stretch was given (it may hold no row)
        End,     // every row has been given
        Whole,   // read the log whole instead
        Changed, // the file changed while it was read: result() says so
    };

    // Opens a log as readLogFile reads it with the reader of `kind` (ALE,
    // CSV and tab-separated text stream; a workbook is Whole). The diagnostic
    // line of a CSV file that changed goes to `diagnostics`, as readcsv's do.
    Step open(const std::filesystem::path& path, LogKind kind, const std::string& inputEncoding,
              std::ostream& diagnostics, const ReadLimits& limits = logLimits());
    // The heading and the names, without rows.
    const Ale& head() const;
    // The next stretch into `rows`, which gets the heading and names of
    // head() and the stretch's rows alone (room a caller's earlier stretch
    // left is reused).
    Step next(Ale& rows);
    // For an ALE or text log (givesLines): the next stretch's lines as they
    // stand instead of its rows, for a writer that takes the rows straight
    // from them (LogWriter::lineRows) by `rule`, counting them into `budget`,
    // which has counted the heading and names. The lines are valid until
    // the next call. Steps as next() has them; a fault the writer meets in
    // the lines (LineDecodeFailed, BudgetExceeded) is the caller's to turn
    // into Whole.
    bool givesLines() const;
    Step nextLines(std::optional<LineCursor>& lines, RowRule& rule, ReadBudget& budget);

    // Back to the first row, to read the rows again.
    void rewind();
    // Where the rows of the stretch given last stand in the whole log.
    std::size_t firstRow() const;
    // Once End: what the load says (its message and note, as readLogFile
    // has them for a load that goes on).
    // Once Changed: the message of the load that ends.
    const LoadResult& result() const;

    struct Reader;

private:
    std::size_t stretchBytes_;
    std::unique_ptr<Reader> reader_;
};

} // namespace rowmend
