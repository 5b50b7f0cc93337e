#pragma once

#include "document/openlog.h"

#include <optional>
#include <string>
#include <string_view>

namespace rowmend::cli {

// Standard input and output as the places of logs, the same for every
// subcommand: "-" as a log to read is standard input, as a log to write
// standard output. Everything a subcommand prints for its result goes through
// writeOutput, and every message goes to standard error, so a log on standard
// output is never mixed with words. A reader that goes away before the output
// is all written (`| head`) ends the run quietly with kPipeClosed.

inline bool isStdio(std::string_view arg) {
    return arg == "-";
}

// The status a shell shows for a program that SIGPIPE ended: a run whose
// output was cut short by its reader is no success.
constexpr int kPipeClosed = 141;

// Called first thing: a write to a pipe nobody reads then fails with EPIPE
// instead of ending the program on the spot, so that the run can end through
// finishRun, its files closed and the status set.
void takeBrokenPipes();

// Writes all of `bytes` to standard output. False when they could not all go:
// the reason is on standard error, unless the reader went away, which is no
// fault to report (outputClosed() holds from then on and later writes do
// nothing).
bool writeOutput(std::string_view bytes);
bool outputClosed();

// The exit status of a run whose subcommand returned `status`: kPipeClosed
// when its output's reader went away, whatever the subcommand returned.
int finishRun(int status);

// The formats --from names: "ale", "csv", "txt" and "xlsx".
std::optional<LogKind> logKindNamed(std::string_view name);

// What the first bytes of a log without a name make it: a workbook when they
// begin a zip archive, an ALE when its first line is "Heading" or one of its
// lines is "Column" (blanks after either word aside), otherwise CSV (whose
// reader finds its own delimiter).
LogKind sniffLogKind(std::string_view head);

// How much of the input sniffLogKind is given.
constexpr std::size_t kSniffBytes = std::size_t{64} << 10;

// Standard input made a file the readers can open by a path: standard input
// itself when it is a regular file read from its start (`< log.ale`), else a
// copy of all of it in the temporary folder. The copy's name is removed as
// soon as it is made, so nothing is left behind however the run ends.
class StandardInput {
public:
    StandardInput() = default;
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    // False with the reason in `why`.
    bool open(std::string& why);
    // A path that opens the input (/proc/self/fd/N), valid while this lives.
    const std::string& path() const { return path_; }
    // Its first kSniffBytes bytes, or all of it when shorter.
    const std::string& head() const { return head_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    std::string path_;
    std::string head_;
};

// The folder for files a run keeps only while it runs: TMPDIR, else /tmp.
std::string temporaryFolder();

// How messages name standard input.
inline constexpr std::string_view kStdinName = "standard input";

// A log's argument as messages name it.
inline std::string placeName(const std::string& arg) {
    return isStdio(arg) ? std::string(kStdinName) : arg;
}

} // namespace rowmend::cli
