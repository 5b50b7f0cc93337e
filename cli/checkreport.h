#pragma once

#include "cli/logio.h"
#include "commands/check.h"
#include "document/ale.h"

#include <string>
#include <string_view>
#include <vector>

namespace rowmend::cli {

// How rowmend-cli tells what checkLog found, the same for `check` and for the
// --check of `apply` and `convert`. The forms are for scripts, and stay.

// One line a finding: "LOG:ROW:COLUMN: SEVERITY: ID: MESSAGE", ROW counted
// from 1 as the table shows rows, COLUMN the column's name, "-" for either
// where the finding has none; each line ends in a line feed.
std::string findingLines(std::string_view log, const Ale& ale,
                         const std::vector<Finding>& findings);

// "LOG: 2 errors, 1 warning", with its line feed.
std::string countLine(std::string_view log, FindingCount count);

// One JSON array of objects {"row", "column", "severity", "id", "message"}:
// row a number from 1 or null, column a name or null.
std::string findingsJson(const Ale& ale, const std::vector<Finding>& findings);

// The --check of apply and convert: the log checked as it is about to be
// written to `out` (with the heading and encoding it gets there; a CSV only
// by the rules of the clips), its findings on standard error. False, after
// saying that `out` was not written, when there are errors.
bool passesCheck(const std::string& out, const Ale& ale, const OutputOptions& options);

} // namespace rowmend::cli
