#pragma once

#include "commands/tccolumn.h"
#include "document/ale.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The check of a log before it goes into an edit: what an editing system
// importing it as an ALE would refuse or drop (a clip whose End comes before
// its Start, a timecode it cannot read, a missing column), and what Save ALE
// will change without a word in the table (cells cut, line breaks folded,
// characters written as "?"). The window's "Check log", the question before
// Save ALE and `rowmend-cli check` all show what checkLog finds.

enum class Severity { Error, Warning };

// The rules, in the order they run and findings of one cell are listed.
enum class CheckRule {
    MissingColumn,
    DuplicateColumn,
    BadTimecode,
    DropFrameMark,
    EndBeforeStart,
    DurationMismatch,
    EmptyName,
    DuplicateClip,
    BadTracks,
    TapeCharacters,
    Heading,
    CellCut,
    LineBreak,
    NotEncodable,
};

struct RuleInfo {
    CheckRule rule;
    // The id scripts match on: "missing-column", "bad-timecode", ...
    std::string_view id;
    Severity severity;
};
inline constexpr std::size_t kCheckRuleCount = 14;
// Every rule, in the order of CheckRule.
const std::array<RuleInfo, kCheckRuleCount>& checkRules();
const RuleInfo& ruleInfo(CheckRule rule);
// "error" or "warning".
std::string_view severityName(Severity severity);

struct Finding {
    CheckRule rule = CheckRule::MissingColumn;
    // The document row (from 0) and column it is about; nothing for the whole
    // log (or the whole column).
    std::optional<std::size_t> row;
    std::optional<std::size_t> column;
    // In the program's words, one line.
    std::string message;

    std::string_view id() const { return ruleInfo(rule).id; }
    Severity severity() const { return ruleInfo(rule).severity; }
    bool operator==(const Finding&) const = default;
};

struct CheckOptions {
    // The frame rate of the timecodes, a setting as the timecode commands
    // take it: "25", "29.97d", ..., or kRateFromAle for the rate of the
    // heading's FPS entry (drop-frame as the Start column writes it). When it
    // names no rate the timecode rules are skipped, and a `heading` finding
    // says so.
    std::string rate = std::string(kRateFromAle);
    // The encoding Save ALE will write in. Nothing when the log is not about
    // to be written as ALE: the rules of the ALE file itself (heading,
    // cell-cut, line-break, not-encodable) are then skipped.
    std::optional<std::string> encoding = std::string("cp1255");
    // The heading lines the written file will carry, where not the log's own
    // (a log written with other heading entries): the heading rule and the
    // rate From ALE read these instead.
    std::optional<std::vector<std::string>> heading;
};

// Every finding of every rule, sorted by row: the whole log's first, then
// row by row, within a row by column and then by rule. A rule that needs a
// column the log lacks is skipped (missing-column says enough), and a cell
// whose timecode is unreadable is not checked against the other timecodes of
// its row.
std::vector<Finding> checkLog(const Ale& ale, const CheckOptions& options = {});

struct FindingCount {
    std::size_t errors = 0;
    std::size_t warnings = 0;
};
FindingCount countFindings(const std::vector<Finding>& findings);

// "1 error", "3 errors", "0 warnings": a count with its noun.
std::string countedNoun(std::size_t count, std::string_view noun);

} // namespace rowmend
