#pragma once

#include "commands/operation.h"
#include "commands/runoperation.h"

#include <string>

namespace rowmend {

// What an operation that ran did, in one sentence for the user: "Tracks set
// on 43 rows.", "Start: 41 timecodes changed, 2 left as they were (not
// timecodes).", "Merged on TC with day14_sound.csv: 34 of 43 rows found a
// match; 9 did not." The window's preview line says it after every command;
// the notes and refusals of the commands themselves are said apart from it.
// Empty for a cell edited by hand, which the table shows where it is.
std::string outcomeSentence(const Operation& op, const OperationResult& result);

// The sentence of a merge alone, from what it found.
std::string mergeSentence(const MergeOp& op, const MergeReport& report);

} // namespace rowmend
