/*
 * Holds the process-wide limits on the size of a log and checks whether a command's growth would
 * pass them. A budget starts from the totals of the log as it stands, adds each reported growth,
 * and turns the first total past its limit into a message for the user. From then on it refuses
 * everything.
 */
#include "document/limits.h"

#include "document/ale.h"

namespace rowmend {
namespace {

// One object for the process, made at the first call, so that reading and setting the limits reach
// the same values.
ReadLimits& processLimits() {
    static ReadLimits limits;
    return limits;
}

// Values past INT64_MAX are clamped, since a plain cast would make a huge limit negative and every
// growth would exceed it.
std::int64_t signedOf(std::uint64_t n) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX));
}

} // namespace

const ReadLimits& logLimits() {
    return processLimits();
}

void setLogLimits(const ReadLimits& limits) {
    processLimits() = limits;
}

std::string bytesText(std::uint64_t bytes) {
    constexpr std::uint64_t mib = std::uint64_t{1} << 20;
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    // Only exact multiples get the larger unit: 2^30 gives "1 GiB", 1536 * 2^20 gives "1536 MiB"
    // and 1000 gives "1000 bytes". The size test keeps 0 from becoming "0 GiB".
    if (bytes >= gib && bytes % gib == 0)
        return std::to_string(bytes / gib) + " GiB";
    if (bytes >= mib && bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

CommandBudget::CommandBudget(const Ale& ale, std::string_view command)
    : command_(command), limits_(logLimits()),
      columns_(static_cast<std::int64_t>(ale.columnCount())),
      cells_(static_cast<std::int64_t>(ale.columnCount() * ale.rowCount())), bytes_(0) {
    // Counted as a read counts them: cell texts, names and heading lines.
    std::uint64_t bytes = 0;
    for (const Column& column : ale.body)
        bytes += column.textBytes();
    for (const std::string& name : ale.keys)
        bytes += name.size();
    for (const std::string& line : ale.header)
        bytes += line.size();
    bytes_ = signedOf(bytes);
}

bool CommandBudget::add(const LogGrowth& growth) {
    // A refusal is final: later growth, even negative, is not counted and the first message stays.
    if (!refusal_.empty())
        return false;
    columns_ += growth.columns;
    cells_ += growth.cells;
    bytes_ += growth.bytes;
    // Growth within what the log holds already never refuses: a log read
    // under other limits may shrink, and change without growing.
    const auto past = [](std::int64_t now, std::int64_t added, std::uint64_t limit) {
        // With a limit of 100 and a log of 120 columns, adding -5 or 0 passes, while adding 1 is
        // refused.
        return added > 0 && now > signedOf(limit);
    };
    if (past(columns_, growth.columns, limits_.maxColumns))
        refusal_ = command_ + " would give the log more than " +
                   std::to_string(limits_.maxColumns) +
                   " columns, the most a log may have; nothing was changed.";
    else if (past(cells_, growth.cells, limits_.maxCells))
        refusal_ = command_ + " would give the log more than " + std::to_string(limits_.maxCells) +
                   " cells, the most a log may have; nothing was changed.";
    else if (past(bytes_, growth.bytes, limits_.maxTextBytes))
        refusal_ = command_ + " would make the log larger than " + bytesText(limits_.maxTextBytes) +
                   " of text; nothing was changed.";
    return refusal_.empty();
}

std::optional<std::string> budgetRefusal(const Ale& ale, std::string_view command,
                                         const LogGrowth& growth) {
    // The budget is new on each call, so growth is measured against the log as it is now and does
    // not add up between calls.
    CommandBudget budget(ale, command);
    if (budget.add(growth))
        return std::nullopt;
    return budget.refusal();
}

std::string memoryRefusal(std::string_view command) {
    std::string text = "There is not enough memory for ";
    text.append(command);
    text += "; nothing was changed.";
    return text;
}

} // namespace rowmend
