#include "cli/streamed.h"

#include "cli/pipes.h"
#include "commands/runoperation.h"
#include "commands/tccolumn.h"
#include "document/inorder.h"
#include "document/lines.h"
#include "document/logstream.h"
#include "document/logwriter.h"
#include "document/savefile.h"
#include "document/snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <unistd.h>

namespace rowmend::cli {

bool openStandardInput(const std::string& in, StandardInput& input) {
    std::string why;
    if (!isStdio(in) || input.open(why))
        return true;
    error(why);
    return false;
}

std::optional<int> exitStatusOf(Streamed streamed) {
    switch (streamed) {
    case Streamed::Done:
        return 0;
    case Streamed::Failed:
        return kFailed;
    case Streamed::Whole:
        break;
    }
    return std::nullopt;
}

bool goesRowByRow(const Operation& operation) {
    return std::visit(
        [](const auto& op) {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, SetTextOp> || std::is_same_v<Op, CaseOp> ||
                          std::is_same_v<Op, ReplaceOp> || std::is_same_v<Op, RemovePathOp> ||
                          std::is_same_v<Op, CharsOp> || std::is_same_v<Op, TracksOp> ||
                          std::is_same_v<Op, ConcatOp> || std::is_same_v<Op, TimecodeOp>)
                return !op.rows;
            else
                return std::is_same_v<Op, RenameColumnOp> || std::is_same_v<Op, AddColumnOp> ||
                       std::is_same_v<Op, DeleteColumnOp>;
        },
        operation);
}

namespace {

// The stretch size: ROWMEND_STRETCH_BYTES, where the tests set it to put
// the edges of stretches everywhere ("whole" reads every log whole, as a
// run without streaming would), else LogStream's own.
std::optional<std::size_t> stretchSize(std::size_t given) {
    if (given)
        return given;
    const char* set = std::getenv("ROWMEND_STRETCH_BYTES");
    if (!set || !*set)
        return LogStream::defaultStretchBytes;
    if (std::string_view(set) == "whole")
        return std::nullopt;
    const long long bytes = std::atoll(set);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : LogStream::defaultStretchBytes;
}

// Bytes kept in a file of the temporary folder that has no name (it goes
// with the run however the run ends), to be handed on once all are there.
class Spool {
public:
    ~Spool() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool open(std::string& why) {
        const std::string folder = temporaryFolder();
        std::string name = folder + "/rowmend-spool-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) {
            why = "cannot keep the output in " + folder + ": " + std::strerror(errno);
            return false;
        }
        ::unlink(name.c_str());
        folder_ = folder;
        return true;
    }
    std::uint64_t size() const { return size_; }
    bool append(std::string_view bytes) {
        if (!writeAllTo(fd_, bytes)) {
            if (why_.empty())
                why_ = "cannot keep the output in " + folder_ + ": " + std::strerror(errno);
            return false;
        }
        size_ += bytes.size();
        return true;
    }
    // Bytes [from, from + length) to `sink`.
    bool copy(std::uint64_t from, std::uint64_t length,
              const std::function<bool(std::string_view)>& sink) {
        buffer_.resize(std::size_t{1} << 20);
        while (length > 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer_.size()));
            const ssize_t got = ::pread(fd_, buffer_.data(), want, static_cast<off_t>(from));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                why_ = "cannot read back the output kept in " + folder_ + ": " +
                       std::strerror(got == 0 ? EIO : errno);
                return false;
            }
            if (!sink(std::string_view(buffer_.data(), static_cast<std::size_t>(got))))
                return false;
            from += static_cast<std::uint64_t>(got);
            length -= static_cast<std::uint64_t>(got);
        }
        return true;
    }
    const std::string& why() const { return why_; }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string folder_;
    std::string why_;
    std::string buffer_;
};

// The log as a stream, opened the way readLog opens it: from the file, or
// from standard input; messages name standard input as such.
struct Source {
    LogStream stream;
    std::filesystem::path path;
    std::string standardPath; // the path the readers know standard input by
    std::ostringstream diagnostics;

    explicit Source(std::size_t stretch) : stream(stretch) {}

    LogStream::Step open(const std::string& in, const InputOptions& options, StandardInput* input) {
        if (cutOffSaveRefusal(in))
            return LogStream::Step::Whole; // readLog says why
        LogKind kind;
        if (isStdio(in)) {
            if (!input)
                return LogStream::Step::Whole;
            path = input->path();
            standardPath = input->path();
            kind = options.from.value_or(sniffLogKind(input->head()));
        } else {
            path = in;
            kind = options.from.value_or(logKindOf(path));
        }
        return stream.open(path, kind, options.encoding, diagnostics);
    }
    std::string named(std::string text) const {
        if (standardPath.empty())
            return text;
        for (std::size_t at = 0; (at = text.find(standardPath, at)) != std::string::npos;
             at += kStdinName.size())
            text.replace(at, standardPath.size(), kStdinName);
        return text;
    }
    // A file that changed while it was read: the message of a load that
    // ends, as readLog reports it.
    void reportChanged() {
        const std::string lines = named(diagnostics.str());
        std::fwrite(lines.data(), 1, lines.size(), stderr);
        error(named(stream.result().message));
    }
    void reportRead() {
        LoadResult result = stream.result();
        result.message = named(std::move(result.message));
        result.note = named(std::move(result.note));
        reportLoad(result);
    }
};

// Opens the log as a stream: nothing when its rows follow, else what the
// run comes to (a file changed while it was opened fails; anything else a
// stream does not read goes the whole way).
std::optional<Streamed> openSource(Source& source, const std::string& in, const InputOptions& input,
                                   StandardInput* stdinput) {
    const LogStream::Step step = source.open(in, input, stdinput);
    if (step == LogStream::Step::Changed) {
        source.reportChanged();
        return Streamed::Failed;
    }
    if (step != LogStream::Step::Rows)
        return Streamed::Whole;
    return std::nullopt;
}

// The operations of one run on every stretch, with what a run on the whole
// log would say of them.
class RowOperations {
public:
    RowOperations(std::vector<Operation> operations, const std::vector<std::string>& labels)
        : ops_(std::move(operations)), labels_(labels), leftOut_(ops_.size(), 0),
          firstLeft_(ops_.size()) {}

    // "From ALE" at 29.97 or 59.94 is drop-frame as the first non-empty
    // cell of the source column has it, in the whole log as the operations
    // before leave it: looked for stretch by stretch, from the start, and
    // each such operation given the rate it stands for. False: the log goes
    // the whole way.
    bool settleRates(LogStream& stream, Ale& rows) {
        for (std::size_t k = 0; k < ops_.size(); ++k) {
            auto* timecode = std::get_if<TimecodeOp>(&ops_[k]);
            if (!timecode || timecode->request.rate != kRateFromAle)
                continue;
            Ale head = stream.head();
            if (!runOn(head, k, 0))
                return false;
            const RateResult rate =
                timecodeRate(head, timecode->request.rate, timecode->request.source);
            if (!rate.ok)
                return false; // refused: the whole run says so, in its turn
            std::string settled = rate.rate;
            if (settled == "29.97" || settled == "59.94") {
                stream.rewind();
                std::optional<bool> dropFrame;
                for (LogStream::Step step; !dropFrame;) {
                    step = stream.next(rows);
                    if (step == LogStream::Step::End)
                        break;
                    if (step != LogStream::Step::Rows || !runOn(rows, k, 0))
                        return false;
                    if (const int source = chosenColumn(rows, timecode->request.source);
                        source >= 0)
                        dropFrame = writesDropFrame(rows.cells(static_cast<std::size_t>(source)));
                    else
                        break;
                }
                if (dropFrame.value_or(false))
                    settled += 'd';
                stream.rewind();
            }
            timecode->request.rate = settled;
        }
        // Counted from here on, by the run itself.
        std::fill(leftOut_.begin(), leftOut_.end(), 0);
        std::fill(firstLeft_.begin(), firstLeft_.end(), std::nullopt);
        return true;
    }

    // Runs the first `count` operations on a stretch whose first row is row
    // `firstRow` of the log; false for anything the whole run would have to
    // say (a refusal, a note of a kind only it knows).
    bool runOn(Ale& rows, std::size_t count, std::size_t firstRow) {
        static const Ale noSecondLog;
        for (std::size_t k = 0; k < count; ++k) {
            const Operation& op = ops_[k];
            if (!checkOperation(rows, noSecondLog, op).ok)
                return false;
            const OperationResult result = runOperation(rows, noSecondLog, op);
            if (!result.ok)
                return false;
            if (std::holds_alternative<TimecodeOp>(op)) {
                if (result.leftOut > 0) {
                    leftOut_[k] += result.leftOut;
                    if (!firstLeft_[k])
                        firstLeft_[k] = firstRow + result.firstLeftRow.value_or(0);
                }
            } else if (!result.message.empty()) {
                return false;
            }
        }
        return true;
    }
    bool runAll(Ale& rows, std::size_t firstRow) { return runOn(rows, ops_.size(), firstRow); }

    // The notes of the whole run, as apply prints them.
    void report() const {
        for (std::size_t k = 0; k < ops_.size(); ++k)
            if (leftOut_[k] > 0)
                std::fprintf(stderr, "note: %s: %s\n", labels_[k].c_str(),
                             leftUnchangedMessage(leftOut_[k], *firstLeft_[k]).c_str());
    }

private:
    std::vector<Operation> ops_;
    const std::vector<std::string>& labels_;
    std::vector<std::size_t> leftOut_;
    std::vector<std::optional<std::size_t>> firstLeft_;
};

} // namespace

Streamed convertStreamed(const std::string& in, const InputOptions& input, StandardInput* stdinput,
                         const std::string& out, const OutputOptions& output,
                         const std::vector<Operation>& operations,
                         const std::vector<std::string>& labels, std::size_t stretchBytes) {
    const std::optional<std::size_t> stretch = stretchSize(stretchBytes);
    if (!stretch)
        return Streamed::Whole;
    for (const Operation& op : operations)
        if (!goesRowByRow(op))
            return Streamed::Whole;
    Source source(*stretch);
    if (const auto ended = openSource(source, in, input, stdinput))
        return *ended;
    LogStream::Step step = LogStream::Step::Rows;
    Ale rows;
    RowOperations ops(operations, labels);
    if (!ops.settleRates(source.stream, rows))
        return Streamed::Whole;

    // Where the bytes go: the file's temporary copy, or a spool for standard
    // output, which gets them only once every row has been read.
    std::unique_ptr<AtomicFileWriter> file;
    Spool spool;
    std::function<bool(std::string_view)> sink;
    std::string why;
    // As a whole run would, the log's own messages come before the fault.
    const auto failed = [&](const std::string& message) {
        source.reportRead();
        if (!message.empty())
            error(message);
        return Streamed::Failed;
    };
    // A temporary folder without room for the spool leaves standard output
    // to the whole read, which writes it as it goes.
    if (isStdio(out)) {
        if (!spool.open(why))
            return Streamed::Whole;
        sink = [&](std::string_view bytes) { return spool.append(bytes); };
    }
    std::optional<LogWriter> writer;
    const auto writeError = [&] {
        return isStdio(out) ? "Could not write: " + writer->error()
                            : "Could not write " + out + ": " + writer->error();
    };
    // The writer is made for the heading and names the log has once the
    // operations have run: the first stretch's.
    const auto begin = [&](const Ale& head) {
        writer.emplace(logFormatOf(out, head, output),
                       [&](std::string_view bytes) { return sink(bytes); });
        if (!writer->ok())
            return false;
        if (!isStdio(out)) {
            file = std::make_unique<AtomicFileWriter>(out, output.sync ? SaveSync::AsWritten
                                                                       : SaveSync::None);
            sink = [&](std::string_view bytes) { return file->write(bytes); };
        }
        return true;
    };
    if (operations.empty() && source.stream.givesLines()) {
        // Nothing to run: the rows go from the lines to the writer as they
        // stand, without columns.
        if (!begin(source.stream.head()))
            return failed(writeError());
        bool written = writer->head(source.stream.head());
        std::optional<LineCursor> lines;
        RowRule rule = nullptr;
        ReadBudget budget;
        while (written) {
            step = source.stream.nextLines(lines, rule, budget);
            if (step == LogStream::Step::Changed) {
                source.reportChanged();
                return Streamed::Failed;
            }
            if (step != LogStream::Step::Rows)
                break;
            try {
                written = writer->lineRows(*lines, rule, source.stream.head().keys.size(), budget);
            } catch (const BudgetExceeded&) {
                return Streamed::Whole;
            } catch (const LineDecodeFailed&) {
                return Streamed::Whole;
            } catch (const std::bad_alloc&) {
                return Streamed::Whole;
            } catch (const std::length_error&) {
                return Streamed::Whole;
            }
        }
        if (step == LogStream::Step::Whole)
            return Streamed::Whole;
    } else {
        for (bool headWritten = false;;) {
            step = source.stream.next(rows);
            if (step == LogStream::Step::Changed) {
                source.reportChanged();
                return Streamed::Failed;
            }
            if (step == LogStream::Step::Whole)
                return Streamed::Whole;
            if (step == LogStream::Step::End) {
                if (headWritten)
                    break;
                // A log without rows: its heading and names, as the
                // operations leave them.
                rows = source.stream.head();
            }
            if (!ops.runAll(rows, source.stream.firstRow()))
                return Streamed::Whole;
            if (!headWritten) {
                if (!begin(rows))
                    return failed(writeError());
                headWritten = true;
                if (!writer->head(rows))
                    break;
            }
            if (step == LogStream::Step::End || !writer->rows(rows))
                break;
        }
    }
    if (writer->ok())
        writer->finish();
    if (!writer->ok()) {
        if (!writer->error().empty())
            return failed(writeError());
        if (isStdio(out))
            return Streamed::Whole; // the spool is full
    }
    if (isStdio(out)) {
        source.reportRead();
        ops.report();
        if (!spool.copy(0, spool.size(), writeOutput))
            return failed(outputClosed() ? std::string() : spool.why());
    } else {
        std::string error;
        if (!file->commit(&error))
            return failed(error);
        source.reportRead();
        ops.report();
    }
    reportReplaced(writer->replaced());
    return Streamed::Done;
}

Streamed dumpStreamed(const std::string& in, const InputOptions& input, StandardInput* stdinput,
                      std::size_t stretchBytes) {
    const std::optional<std::size_t> stretch = stretchSize(stretchBytes);
    if (!stretch)
        return Streamed::Whole;
    Source source(*stretch);
    if (const auto ended = openSource(source, in, input, stdinput))
        return *ended;
    LogStream::Step step = LogStream::Step::Rows;
    // Each column's cells go to the spool a stretch at a time; the text is
    // put together from there once every row is read, a column's pieces in
    // their order, the mirror members copying them again.
    Spool spool;
    std::string why;
    if (!spool.open(why))
        return Streamed::Whole; // no room: the whole read needs none
    const std::size_t columns = source.stream.head().keys.size();
    struct Piece {
        std::uint64_t at;
        std::uint64_t length;
    };
    std::vector<std::vector<Piece>> pieces(columns);
    std::vector<std::size_t> lengths(columns);
    std::size_t rowCount = 0;
    Ale rows;
    for (;;) {
        step = source.stream.next(rows);
        if (step == LogStream::Step::Changed) {
            source.reportChanged();
            return Streamed::Failed;
        }
        if (step == LogStream::Step::Whole)
            return Streamed::Whole;
        if (step == LogStream::Step::End)
            break;
        const std::size_t count = rows.rowCount();
        if (count == 0)
            continue;
        // Groups of columns of about a quarter megabyte each, made on two
        // threads.
        std::vector<std::size_t> groups{0};
        std::size_t bytes = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            bytes += rows.body[c].textBytes() + 4 * count;
            if (bytes >= (std::size_t{256} << 10) && c + 1 < columns) {
                groups.push_back(c + 1);
                bytes = 0;
            }
        }
        groups.push_back(columns);
        const bool first = rowCount == 0;
        const auto make = [&](std::size_t g, std::string& out, int) {
            for (std::size_t c = groups[g]; c < groups[g + 1]; ++c) {
                const std::size_t before = out.size();
                if (!first)
                    out += ", ";
                appendSnapshotCells(out, rows.body[c], 0, count, snapshotCellsPlain(rows.body[c]));
                lengths[c] = out.size() - before;
            }
        };
        const std::uint64_t start = spool.size();
        const auto keep = [&](std::string_view text) { return spool.append(text); };
        const bool kept = rows.rowCount() * columns >= (std::size_t{64} << 10)
                              ? makeInOrder(groups.size() - 1, make, keep)
                              : makeInTurn(groups.size() - 1, make, keep);
        if (!kept)
            return Streamed::Whole;
        std::uint64_t at = start;
        for (std::size_t c = 0; c < columns; ++c) {
            pieces[c].push_back({at, lengths[c]});
            at += lengths[c];
        }
        rowCount += count;
    }
    Ale layoutOf = source.stream.head();
    if (rowCount > 0)
        for (Column& column : layoutOf.body)
            column.resize(1); // a column with cells has a part of its own
    std::string pending;
    const auto flush = [&] {
        const bool ok = pending.empty() || writeOutput(pending);
        pending.clear();
        return ok;
    };
    source.reportRead();
    for (const SnapshotPart& part : snapshotLayout(layoutOf)) {
        if (!part.column) {
            pending += part.text;
            continue;
        }
        if (!flush())
            return Streamed::Failed;
        for (const Piece& piece : pieces[*part.column])
            if (!spool.copy(piece.at, piece.length, writeOutput)) {
                if (!outputClosed())
                    error(spool.why());
                return Streamed::Failed;
            }
    }
    pending += '\n';
    return flush() ? Streamed::Done : Streamed::Failed;
}

} // namespace rowmend::cli
