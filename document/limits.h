#pragma once

#include "document/loadresult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace rowmend {

class Ale;

// How large a document one load may build, whatever reader builds it. A file
// of a few kilobytes can otherwise describe a table of billions of cells (one
// long row that widens every row above it, or one long shared string that
// thousands of workbook cells name); each reader counts what it adds and
// ends the load as soon as one figure passes its limit. For scale: a feature
// film's log is 100,000 clips in 60 columns, 6 million cells and 50 to 75 MB
// of text; with a long note in every clip it stays below 250 MB.
struct ReadLimits {
    // Columns, the most a worksheet can have (XFD).
    std::size_t maxColumns = 16384;
    // Cells, empty ones included: what the cell records cost whatever the text.
    std::uint64_t maxCells = 30'000'000;
    // Bytes of cell text, names and heading lines together.
    std::uint64_t maxTextBytes = std::uint64_t{1} << 30;
};

// The limits every log lives within for its whole life: what a read may build,
// and what a command may make of it afterwards, so the program never holds
// (nor writes) a log it could not read back. One set for the process;
// setLogLimits is for tests, which reach the limits with small logs.
const ReadLimits& logLimits();
void setLogLimits(const ReadLimits& limits);

// "1 GiB", "16 MiB" or "1000 bytes".
std::string bytesText(std::uint64_t bytes);

// The longest line the timecode commands of rowmend-cli take from standard
// input; a longer one is reported and skipped, so endless input without a
// line break cannot take endless memory.
inline constexpr std::size_t maxInputLineBytes = std::size_t{1} << 20;

// Thrown by ReadBudget while a reader fills a document; guardedLoad turns it
// into the message of a load that ends.
struct BudgetExceeded {
    std::string reason;
};

// What one load has built so far, against its limits.
class ReadBudget {
public:
    explicit ReadBudget(const ReadLimits& limits = logLimits()) : limits_(limits) {}

    const ReadLimits& limits() const { return limits_; }

    // A document that is to have this many columns.
    void columns(std::size_t count) const {
        if (count > limits_.maxColumns)
            throw BudgetExceeded{"It has more than " + std::to_string(limits_.maxColumns) +
                                 " columns, the most a log may have."};
    }
    // Cells and bytes of text added to the document.
    void add(std::uint64_t cells, std::uint64_t bytes) {
        cells_ += cells;
        bytes_ += bytes;
        check();
    }
    // Whether that much more would still fit, without counting it.
    void wouldAdd(std::uint64_t cells, std::uint64_t bytes) const {
        ReadBudget probe = *this;
        probe.add(cells, bytes);
    }
    std::uint64_t cells() const { return cells_; }
    std::uint64_t bytes() const { return bytes_; }

private:
    void check() const {
        if (cells_ > limits_.maxCells)
            throw BudgetExceeded{"It makes more than " + std::to_string(limits_.maxCells) +
                                 " cells, the most a log may have."};
        if (bytes_ > limits_.maxTextBytes)
            throw BudgetExceeded{"Its cells hold more than " + bytesText(limits_.maxTextBytes) +
                                 " of text, the most a log may have."};
    }

    ReadLimits limits_;
    std::uint64_t cells_ = 0;
    std::uint64_t bytes_ = 0;
};

// Runs a reader at the boundary of a load: a document that would pass the
// budget, or memory that runs out on the way, ends the load with a message
// naming the file, and what was built so far is let go at once.
template <class Document, class Read>
LoadResult guardedLoad(Document& doc, const std::filesystem::path& file, Read&& read) {
    try {
        return read();
    } catch (const BudgetExceeded& e) {
        doc = Document{};
        return loadEnds(file, e.reason);
    } catch (const std::bad_alloc&) {
        doc = Document{};
        return loadEnds(file, "There is not enough memory to load it.");
    }
}

// What a command does to the size of a log: the columns, cells and bytes of
// text (cells and names) it adds; negative for what it takes away.
struct LogGrowth {
    std::int64_t columns = 0;
    std::int64_t cells = 0;
    std::int64_t bytes = 0;
};

// The budget of one command over a log: the log as it stands, and what the
// command is about to add, against logLimits(). A command counts what it
// will add before it changes anything (as it works out its result, where
// that is the only way to know), and gives up once a limit would be passed.
class CommandBudget {
public:
    // `command` names the command in the refusal: "Replace".
    CommandBudget(const Ale& ale, std::string_view command);

    // Counts more growth; false once the log would be past a limit.
    bool add(const LogGrowth& growth);
    // Why not, once add() said no: "Replace would make the log larger than
    // 1 GiB of text; nothing was changed."
    const std::string& refusal() const { return refusal_; }

private:
    std::string command_;
    ReadLimits limits_;
    std::int64_t columns_;
    std::int64_t cells_;
    std::int64_t bytes_;
    std::string refusal_;
};

// The one check every command makes before it changes a log: empty when the
// log, grown so, stays within logLimits(); else the refusal naming the command.
std::optional<std::string> budgetRefusal(const Ale& ale, std::string_view command,
                                         const LogGrowth& growth);

// "There is not enough memory for Replace; nothing was changed."
std::string memoryRefusal(std::string_view command);

// Runs a command that changes the log only once it has everything it needs:
// memory that runs out on the way (or a column that would pass what one may
// hold) ends it with refuse(memoryRefusal(command)), and the log is as it was.
template <class Run, class Refuse>
auto guardedCommand(std::string_view command, Run&& run, Refuse&& refuse) -> decltype(run()) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return refuse(memoryRefusal(command));
    } catch (const std::length_error&) {
        return refuse(memoryRefusal(command));
    }
}

} // namespace rowmend
