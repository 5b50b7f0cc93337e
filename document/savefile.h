#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace rowmend {

// Whether a saved file is made to reach the disk before its save counts as
// done. A durable save asks the disk to start on every few megabytes as they
// are written and waits, once, at the end, for the last of them: on the
// machines users run that makes a big file durable in less time than one sync
// of the whole file at the end (the disk works while the text is made).
enum class SaveSync {
    AsWritten, // the window's saves, and rowmend-cli's
    None,      // scratch files, which never outlive what made them (--no-sync)
};

// Writes bytes to a temporary file beside the target and renames it over the
// target, so a failed write never leaves a half-written file or destroys the
// old one. Returns false with a reason (naming the file) in *error. `durable`
// waits until the bytes are on the disk; scratch files such as undo snapshots,
// which never outlive the program, skip that wait.
//
// A target that is a link is followed to the end of its chain, and the file
// there is written (a link to nothing gets its target made); a folder, named
// pipe or device there is refused. A replaced file keeps its permissions, and
// its owner and group where the process may set them. A file of several hard
// links is written in place once the temporary copy is complete and synced,
// so all its names see the new content; while that copy runs, the whole new
// content stands beside the file as its recovery copy (recoveryFileOf), so
// that a save cut off there leaves it for the next open to find. Should the
// copy fail, the message names the recovery copy.
//
// The temporary file is named ".NAME.rowmend-XXXXXX" and locked while it is
// written; the first save of a process into a folder removes those that a
// killed save left there (ours by name and owner, older than the process,
// locked by no one).
bool saveFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                    std::string* error = nullptr, bool durable = true);

// The same for text made piece by piece: nothing reaches the target until
// commit() renames the finished file over it; destroyed without a commit, the
// temporary file is removed.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& target, bool durable = true);
    AtomicFileWriter(const std::filesystem::path& target, SaveSync sync)
        : AtomicFileWriter(target, sync == SaveSync::AsWritten) {}
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed; later writes do nothing.
    bool write(std::string_view bytes);
    bool commit(std::string* error = nullptr);

private:
    void fail(int err);
    bool writeInPlace(const struct stat& old);
    // Once the target holds the whole new content, a recovery copy an
    // earlier save left beside it is out of date.
    void dropOldRecoveryCopy() const;

    std::filesystem::path target_;
    std::string temp_;
    int fd_ = -1;
    bool durable_;
    // Bytes written so far, and how many of them the disk was asked to take.
    std::uint64_t written_ = 0;
    std::uint64_t sent_ = 0;
    std::string error_;
};

// Takes full blocks of text off a writer's hands on a second thread, in the
// order they come, one block at a time: one core gathers the next block while
// the other encodes or writes the last. The thread starts with the first block,
// so text of less than one block costs no thread.
class BlockHandoff {
public:
    // `take` gets each block in turn (it may empty it) and says whether it
    // could be taken; once it could not, later blocks are dropped.
    explicit BlockHandoff(std::function<bool(std::string&)> take);
    ~BlockHandoff();
    BlockHandoff(const BlockHandoff&) = delete;
    BlockHandoff& operator=(const BlockHandoff&) = delete;

    // Hands `block` over and gives back an empty one with room; waits while
    // the block before is still being taken. False once a take failed.
    bool hand(std::string& block);
    // Waits until every block handed over has been taken. False when one could
    // not be; what a take threw is thrown here.
    bool finish();

private:
    void run();
    void waitIdle(std::unique_lock<std::mutex>& lock);

    std::function<bool(std::string&)> take_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::string pending_;
    bool busy_ = false;
    bool closing_ = false;
    bool failed_ = false;
    std::exception_ptr thrown_;
    std::thread thread_;
};

// The recovery copy of a file: "NAME.rowmend-recovery" beside it. One stands
// there only while, or because, a save into a file of several hard links was
// cut off: the file may then hold part old, part new, and the copy holds the
// whole new content.
std::filesystem::path recoveryFileOf(const std::filesystem::path& file);
inline constexpr std::string_view kRecoveryEnding = ".rowmend-recovery";
// The recovery copy of `file` when there is one (a regular file), else empty.
std::filesystem::path recoveryCopyOf(const std::filesystem::path& file);

// Writes all of `bytes` where the open file `fd` stands, going on after
// interrupted and partial writes; false with errno set when the system takes
// fewer. For files the caller made for itself; others go through
// AtomicFileWriter.
bool writeAllTo(int fd, std::string_view bytes);

// Puts a file that could not be read aside, as "NAME.damaged-DATE" beside it,
// so that what replaces it loses nothing of it; the one put aside before is
// removed. The new path, or empty with a reason in *error.
std::filesystem::path keepAside(const std::filesystem::path& file, std::string* error = nullptr);

} // namespace rowmend
