#pragma once

#include "cli/logio.h"
#include "commands/operation.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rowmend::cli {

class StandardInput;

// convert, apply and dump a stretch of rows at a time (document/logstream.h),
// in memory of a few megabytes whatever the log's size, with the bytes and
// the messages a whole read gives. Nothing is written anywhere until every
// row has been read: a file through the atomic writer, standard output from
// a copy kept in the temporary folder (dump: its columns kept there).
//
// Whole: the run did not stream and has printed and written nothing; the
// caller reads the log whole as it always did (from `input` for standard
// input, which is read once). That is the way of a workbook, of an
// operation that needs the whole log, and of every log a whole read would
// refuse or say something of that a stream cannot (a line that does not
// decode, a stretch past the budget, ...), so that it says it; and of a
// temporary folder without room for what is kept there.
enum class Streamed { Done, Failed, Whole };

// Standard input made a file the stream and the readers can open, when `in`
// names it ("-"); false, the reason said, when it cannot be.
bool openStandardInput(const std::string& in, StandardInput& input);

// The exit status of a run that streamed (Done: 0, Failed: 1), or nothing
// when the caller is to read the log whole (Whole).
std::optional<int> exitStatusOf(Streamed streamed);

// Whether the operation changes each row from that row alone, so that it can
// run on the rows a stretch at a time: the column commands, the join and the
// timecode conversion on every row, renaming, adding and deleting a column.
// Not: sorting, appends and merges, pastes and edits, and anything given
// rows of its own.
bool goesRowByRow(const Operation& op);

// convert (no operations) and apply. `labels` name the operations in notes.
Streamed convertStreamed(const std::string& in, const InputOptions& input, StandardInput* stdinput,
                         const std::string& out, const OutputOptions& output,
                         const std::vector<Operation>& operations,
                         const std::vector<std::string>& labels, std::size_t stretchBytes = 0);

// dump: the snapshot JSON and a line feed on standard output.
Streamed dumpStreamed(const std::string& in, const InputOptions& input, StandardInput* stdinput,
                      std::size_t stretchBytes = 0);

} // namespace rowmend::cli
