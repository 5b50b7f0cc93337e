#include "document/savefile.h"

#include "document/fileio.h"

#include "document/limits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rowmend {
namespace {

using fileio::reason;
using fileio::regularOrSay;
using fileio::retrying;

// When this process started: a leftover temporary file older than that
// cannot be one the process is still writing.
const std::time_t processStart = std::time(nullptr);

constexpr std::string_view kTemporaryMark = ".rowmend-";

int syncFile(int fd) {
    return retrying([fd] { return ::fsync(fd); });
}

// An interrupted close has still closed the file on this system; only a
// real failure counts.
int closeFile(int fd) {
    return ::close(fd) == 0 || errno == EINTR ? 0 : -1;
}

// The mode a new file gets: 0666 less the umask. The umask is read from the
// process status, since setting it to read it would change it for every
// thread for a moment.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            try {
                return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (const std::exception&) {
                break;
            }
        }
    }
    return 0644;
}

// Writes all bytes, at `offset` or (when it is negative) where the file
// stands; false with errno set when the system takes fewer.
bool writeAll(int fd, const char* p, std::size_t left, off_t offset) {
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

// The path at the end of a chain of links: each link's target, read against
// the link's folder when relative, until a name that is no link (which need
// not exist yet). Sets err (ELOOP for a chain too long) when it cannot say.
std::filesystem::path finalPath(std::filesystem::path path, int& err) {
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) {
            err = ec.value();
            return {};
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    err = ELOOP;
    return {};
}

bool isTemplateChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "." NAME MARK and six letters or digits, as mkstemp fills them in.
bool hasTemporaryForm(std::string_view name, std::string_view mark) {
    if (name.size() < 1 + 1 + mark.size() + 6 || name.front() != '.')
        return false;
    const std::string_view tail = name.substr(name.size() - 6);
    if (!std::all_of(tail.begin(), tail.end(), isTemplateChar))
        return false;
    return name.substr(name.size() - 6 - mark.size(), mark.size()) == mark;
}

// The temporary files a killed save left in `dir`: ".NAME.rowmend-XXXXXX",
// and ".TARGET.XXXXXX" of `target` as earlier versions named them (those only
// with the mode mkstemp gives). Each must be a regular file of this user's,
// older than the process and locked by no writer, which every live save
// holds on its file. Each folder is looked through once a process: later
// leftovers could only come from saves of this very process, which remove
// their own.
void sweepLeftovers(const std::filesystem::path& dir, const std::string& target) {
    {
        // By name: a folder made after another was removed may get its
        // number, and must be looked through all the same.
        static std::mutex mutex;
        static std::set<std::string> swept;
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
        std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert((ec ? dir : absolute).lexically_normal().string()).second)
            return;
    }
    const int dirFd =
        retrying([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirFd < 0)
        return;
    const int listFd = ::dup(dirFd);
    DIR* list = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!list) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(dirFd);
        return;
    }
    const std::string legacyPrefix = "." + target + ".";
    while (const dirent* entry = ::readdir(list)) {
        const std::string_view name = entry->d_name;
        const bool ours = hasTemporaryForm(name, kTemporaryMark);
        const bool legacy = !ours && name.size() == legacyPrefix.size() + 6 &&
                            name.starts_with(legacyPrefix) && hasTemporaryForm(name, ".");
        if (!ours && !legacy)
            continue;
        const int fd = retrying([&] {
            return ::openat(dirFd, entry->d_name,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        });
        if (fd < 0)
            continue;
        struct stat st {};
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                           st.st_uid == ::geteuid() && st.st_mtime < processStart &&
                           (!legacy || (st.st_mode & 07777) == 0600) &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(list);
    ::close(dirFd);
}

// Makes the names in a folder reach the disk; a system that cannot is let be.
void syncFolder(const std::filesystem::path& dir) {
    const int fd =
        retrying([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    syncFile(fd);
    ::close(fd);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

} // namespace

std::filesystem::path recoveryFileOf(const std::filesystem::path& file) {
    std::filesystem::path copy = file;
    copy += std::string(kRecoveryEnding);
    return copy;
}

std::filesystem::path recoveryCopyOf(const std::filesystem::path& file) {
    const std::filesystem::path copy = recoveryFileOf(file);
    struct stat st {};
    if (::stat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return copy;
    return {};
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& requested, bool durable)
    : durable_(durable) {
    // Saving over a link writes the file at the end of its chain and keeps the
    // links; a link to nothing yet gets its target made.
    int err = 0;
    target_ = finalPath(requested, err);
    if (err != 0) {
        target_ = requested;
        fail(err);
        return;
    }
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && !regularOrSay(target_, st.st_mode, "write", &error_))
        return;
    // The temporary file sits beside the target so the rename stays on one file system.
    const std::filesystem::path dir = folderOf(target_);
    const std::string targetName = target_.filename().string();
    sweepLeftovers(dir, targetName);
    // Built piece by piece: GCC 12 at -O3 sees an overlap in "." + name.
    std::string name = ".";
    name += targetName;
    name += kTemporaryMark;
    name += "XXXXXX";
    const std::string pattern = (dir / name).string();
    fd_ = retrying([&] {
        temp_ = pattern;
        return ::mkostemp(temp_.data(), O_CLOEXEC);
    });
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    // Held until the file is closed: a sweep of another process leaves it be.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void AtomicFileWriter::fail(int err) {
    if (error_.empty())
        error_ = reason(target_, "write", err);
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
        fd_ = -1;
    }
}

bool writeAllTo(int fd, std::string_view bytes) {
    return writeAll(fd, bytes.data(), bytes.size(), -1);
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0)
        return false;
    if (!writeAll(fd_, bytes.data(), bytes.size(), -1)) {
        fail(errno);
        return false;
    }
    written_ += bytes.size();
#ifdef SYNC_FILE_RANGE_WRITE
    // A file that must reach the disk goes there while the rest is still
    // being made: the disk is asked to start on every few megabytes written,
    // and the sync at the commit waits only for the last of them. A request
    // that fails changes nothing; the sync still says whether all arrived.
    constexpr std::uint64_t sendEvery = std::uint64_t{4} << 20;
    if (durable_ && written_ - sent_ >= sendEvery) {
        ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_),
                          SYNC_FILE_RANGE_WRITE);
        sent_ = written_;
    }
#endif
    return true;
}

bool AtomicFileWriter::commit(std::string* error) {
    auto report = [&] {
        if (error)
            *error = error_;
        return false;
    };
    if (fd_ < 0)
        return report();
    // Looked at again: what stands at the target now decides how it is replaced.
    struct stat old {};
    const bool exists = ::lstat(target_.c_str(), &old) == 0;
    if (exists && !regularOrSay(target_, old.st_mode, "write", &error_)) {
        fail(0);
        return report();
    }
    if (exists && old.st_nlink > 1)
        return writeInPlace(old) || report();
    // A replaced file keeps its owner, group and permissions where the process
    // may give them; a new one gets the permissions an ordinary new file would
    // get (mkstemp makes it 0600). The owner goes first: changing it can clear
    // set-id bits.
    if (exists && ::fchown(fd_, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not worth failing the save for: the file is then the writer's own.
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0) {
        // Not worth failing the save for; the file stays readable to its owner.
    }
    const bool synced = !durable_ || syncFile(fd_) == 0;
    const int closed = closeFile(fd_);
    fd_ = -1;
    if (!synced || closed != 0 ||
        retrying([&] { return ::rename(temp_.c_str(), target_.c_str()); }) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        error_ = reason(target_, "write", err);
        return report();
    }
    dropOldRecoveryCopy();
    return true;
}

void AtomicFileWriter::dropOldRecoveryCopy() const {
    const std::filesystem::path copy = recoveryFileOf(target_);
    struct stat st {};
    if (::lstat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        ::unlink(copy.c_str());
}

bool AtomicFileWriter::writeInPlace(const struct stat& old) {
    // A rename would give this name a new file and leave the other names of
    // the old one behind. So the finished temporary copy is written over the
    // file itself. While that runs the file holds part old, part new: the
    // synced copy waits beside it as the recovery copy until the file is
    // synced too, so a save cut off there leaves the whole new content where
    // the next open looks. Should the copy fail, the recovery copy stays and
    // the message says where.
    const auto keepCopy = [&](int err) {
        error_ = reason(target_, "write", err) + "; the whole new content is kept in " + temp_;
        closeFile(fd_);
        fd_ = -1;
        return false;
    };
    struct stat copy {};
    if ((durable_ && syncFile(fd_) != 0) || ::fstat(fd_, &copy) != 0) {
        fail(errno);
        return false;
    }
    const int out = retrying(
        [&] { return ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); });
    if (out < 0) {
        fail(errno);
        return false;
    }
    const auto leave = [&](int err) {
        ::close(out);
        fail(err);
        return false;
    };
    struct stat now {};
    if (::fstat(out, &now) != 0)
        return leave(errno);
    if (now.st_dev != old.st_dev || now.st_ino != old.st_ino)
        return leave(EAGAIN); // something else took the name meanwhile
    const auto size = copy.st_size;
    // Room for the longer content first, so a full disk stops the save before
    // a byte of the file has changed.
    if (size > now.st_size &&
        retrying([&] { return ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size); }) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return leave(errno);
    // The temporary file becomes the recovery copy, and its name is made to
    // reach the disk before the first byte of the file changes.
    const std::string recovery = recoveryFileOf(target_).string();
    if (retrying([&] { return ::rename(temp_.c_str(), recovery.c_str()); }) != 0)
        return leave(errno);
    temp_ = recovery;
    if (durable_)
        syncFolder(folderOf(target_));
    std::string buffer(std::size_t{1} << 20, '\0');
    off_t at = 0;
    while (at < size) {
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writeAll(out, buffer.data(), static_cast<std::size_t>(n), at)) {
            const int err = n == 0 ? EIO : errno;
            ::close(out);
            return keepCopy(err);
        }
        at += n;
    }
    if (retrying([&] { return ::ftruncate(out, size); }) != 0 || (durable_ && syncFile(out) != 0)) {
        const int err = errno;
        ::close(out);
        return keepCopy(err);
    }
    if (closeFile(out) != 0)
        return keepCopy(errno);
    closeFile(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
    return true;
}

bool saveFileAtomic(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                    bool durable) {
    AtomicFileWriter out(target, durable);
    out.write(bytes);
    return out.commit(error);
}

std::filesystem::path keepAside(const std::filesystem::path& file, std::string* error) {
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    const std::string mark = file.filename().string() + ".damaged-";
    std::filesystem::path aside = file;
    aside.replace_filename(mark + date);
    if (retrying([&] { return ::rename(file.c_str(), aside.c_str()); }) != 0) {
        if (error)
            *error = reason(file, "put aside", errno);
        return {};
    }
    // One is kept: the one just put aside.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folderOf(file), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code gone;
        if (name.starts_with(mark) && it->path() != aside && it->is_regular_file(gone))
            std::filesystem::remove(it->path(), gone);
    }
    return aside;
}

BlockHandoff::BlockHandoff(std::function<bool(std::string&)> take) : take_(std::move(take)) {}

BlockHandoff::~BlockHandoff() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void BlockHandoff::waitIdle(std::unique_lock<std::mutex>& lock) {
    idle_.wait(lock, [&] { return !busy_; });
}

bool BlockHandoff::hand(std::string& block) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        waitIdle(lock);
        if (failed_)
            return false;
        // The block the thread took last comes back, emptied, with its room.
        pending_.clear();
        std::swap(block, pending_);
        block.reserve(pending_.capacity());
        busy_ = true;
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    work_.notify_one();
    return true;
}

void BlockHandoff::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return busy_ || closing_; });
        if (!busy_)
            return;
        lock.unlock();
        bool ok = false;
        std::exception_ptr thrown;
        try {
            ok = take_(pending_);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        if (!ok) {
            failed_ = true;
            if (!thrown_)
                thrown_ = thrown;
        }
        busy_ = false;
        idle_.notify_all();
    }
}

bool BlockHandoff::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    waitIdle(lock);
    if (thrown_)
        std::rethrow_exception(std::exchange(thrown_, nullptr));
    return !failed_;
}

} // namespace rowmend
