/*
 * Carries bytes between the process's standard streams and the rest of the program. Output goes
 * through writeOutput, which remembers the first failure in outputState; later writes then return
 * false at once, and finishRun reads the same state for the exit status. Input goes the other way
 * through StandardInput::open, which makes standard input readable by path and keeps its first
 * bytes, the kind of text sniffLogKind judges. takeBrokenPipes has to run before the first write,
 * or a closed pipe ends the process before any of this can react.
 */
#include "cli/pipes.h"

#include "document/limits.h"
#include "document/savefile.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rowmend::cli {
namespace {

// The state leaves Open at most once and never returns to it. Closed is kept apart from Failed
// because it is silent and changes the exit status, while Failed has already been reported.
enum class OutputState { Open, Closed, Failed };
OutputState outputState = OutputState::Open;

void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string systemReason(int err) {
    return std::strerror(err);
}

// All of `bytes` to `fd`, going on after interrupted and partial writes, and
// waiting where the descriptor was handed over non-blocking; false with
// errno set.
bool writeAllWaiting(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Waits without a time limit rather than spinning on write. poll also returns when the
            // reader has gone, and the next write then gives the real error.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        // A write that takes nothing sets no errno, so a stale value, perhaps EPIPE, would
        // otherwise be reported.
        if (n == 0)
            errno = EIO;
        return false;
    }
    return true;
}

// The longest standard input kept for reading: more than the largest log the
// readers take could fill in any encoding (every byte of its text four bytes
// long, every cell in quotes), so endless input cannot fill the disk.
constexpr std::uint64_t maxInputBytes() {
    constexpr ReadLimits limits;
    return 4 * limits.maxTextBytes + 16 * limits.maxCells;
}

} // namespace

std::string temporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// With the signal ignored, writing to a closed pipe fails with EPIPE, which writeOutput can tell
// from other errors.
void takeBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool writeOutput(std::string_view bytes) {
    if (outputState != OutputState::Open)
        return false;
    if (writeAllWaiting(STDOUT_FILENO, bytes))
        return true;
    if (errno == EPIPE) {
        outputState = OutputState::Closed;
        return false;
    }
    outputState = OutputState::Failed;
    say("error: cannot write standard output: " + systemReason(errno) + "\n");
    return false;
}

bool outputClosed() {
    return outputState == OutputState::Closed;
}

// A closed pipe wins over whatever status the subcommand returned, 0 or not.
int finishRun(int status) {
    return outputClosed() ? kPipeClosed : status;
}

std::optional<LogKind> logKindNamed(std::string_view name) {
    if (name == "ale")
        return LogKind::Ale;
    if (name == "csv")
        return LogKind::Csv;
    if (name == "txt")
        return LogKind::Txt;
    if (name == "xlsx")
        return LogKind::Xlsx;
    return std::nullopt;
}

// Looks for the marks of a ZIP archive, which an XLSX file is, then for the section lines of an
// ALE. What matches neither, empty input included, is taken as CSV.
LogKind sniffLogKind(std::string_view head) {
    if (head.starts_with(std::string_view("PK\3\4", 4)))
        return LogKind::Xlsx;
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    bool first = true;
    while (!head.empty()) {
        const std::size_t end = head.find_first_of("\r\n");
        std::string_view line = head.substr(0, end);
        // Blanks an editor or a spreadsheet left at the end do not count.
        line = line.substr(0, line.find_last_not_of(" \t") + 1);
        // "Heading" counts on the very first line alone, "Column" on any line. With CRLF the break
        // is cut at the CR, which leaves an empty line before the next; that does no harm, as it
        // matches neither word.
        if ((first && line == "Heading") || line == "Column")
            return LogKind::Ale;
        if (end == std::string_view::npos)
            break;
        first = false;
        head.remove_prefix(end + 1);
    }
    return LogKind::Csv;
}

// Standard input itself is never closed here, just the temporary copy, whose disk space is freed
// with its last descriptor.
StandardInput::~StandardInput() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
}

bool StandardInput::open(std::string& why) {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0) {
        why = "cannot read standard input: " + systemReason(errno);
        return false;
    }
    // Opening the path again starts at byte 0, so the file is used directly just when nothing has
    // been read from it. At any other offset the readers would see bytes already consumed, so the
    // remainder is copied instead, as it is for a pipe.
    if (S_ISREG(st.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0) {
        fd_ = STDIN_FILENO; // `< log.ale`: the file itself, nothing copied
    } else {
        const std::string folder = temporaryFolder();
        std::string name = folder + "/rowmend-stdin-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) {
            why = "cannot keep standard input in " + folder + ": " + systemReason(errno);
            return false;
        }
        // Set before anything below can fail, so the destructor closes the copy on each early
        // return. The name is removed at once; the file lives on through fd_, and nothing stays
        // behind if the run is cut short.
        owned_ = true;
        ::unlink(name.c_str());
        std::vector<char> chunk(std::size_t{1} << 20);
        std::uint64_t kept = 0;
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                why = "cannot read standard input: " + systemReason(errno);
                return false;
            }
            if (got == 0)
                break;
            kept += static_cast<std::uint64_t>(got);
            // Checked before the chunk is written, so the copy never grows past the limit.
            if (kept > maxInputBytes()) {
                why = "standard input is longer than any log may be (" +
                      std::to_string(maxInputBytes() >> 20) + " MiB)";
                return false;
            }
            if (!writeAllTo(fd_, std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
                why = "cannot keep standard input in " + folder + ": " + systemReason(errno);
                return false;
            }
        }
    }
    // The path stands for the descriptor, so it works for a file without a name, but only as long
    // as this object keeps fd_ open.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    if (::access(path_.c_str(), R_OK) != 0) {
        why = "cannot read standard input as a file: " + path_ + ": " + systemReason(errno);
        return false;
    }
    // pread takes its own offset and leaves the descriptor's position alone. Input shorter than
    // kSniffBytes ends the loop early, and the head is cut to what was read.
    head_.resize(kSniffBytes);
    std::size_t have = 0;
    while (have < head_.size()) {
        const ssize_t got =
            ::pread(fd_, head_.data() + have, head_.size() - have, static_cast<off_t>(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    head_.resize(have);
    return true;
}

} // namespace rowmend::cli
