#include "document/savefile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace rowmend {
namespace {
std::string reason(const std::filesystem::path& file, const char* what, int err) {
    return std::string("Could not ") + what + " " + file.string() + ": " + std::strerror(err);
}

// What a file that is no regular file is, for a message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown kind";
}

// Only regular files are read and written: "not a regular file" otherwise,
// naming the file and what it is.
bool regularOrSay(const std::filesystem::path& file, mode_t mode, const char* what,
                  std::string* error) {
    if (S_ISREG(mode))
        return true;
    if (error)
        *error = std::string("Could not ") + what + " " + file.string() + ": not a regular file (" +
                 kindOf(mode) + ")";
    return false;
}

// The mode a new file gets: 0666 less the umask. The umask is read from the
// process status, since setting it to read it would change it for every
// thread for a moment.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (const std::exception&) {
                break;
            }
        }
    }
    return 0644;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& requested, bool durable)
    : durable_(durable) {
    // Saving over a link writes the file it points to and keeps the link.
    std::error_code linkEc;
    target_ = requested;
    if (std::filesystem::is_symlink(requested, linkEc)) {
        const auto resolved = std::filesystem::weakly_canonical(requested, linkEc);
        if (!linkEc)
            target_ = resolved;
    }
    // The temporary file sits beside the target so the rename stays on one file system.
    std::filesystem::path dir = target_.parent_path();
    if (dir.empty())
        dir = ".";
    temp_ = (dir / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0)
        fail(errno);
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

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0)
        return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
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
    // A replaced file keeps its permissions; a new one gets those an ordinary
    // new file would get (mkstemp makes it 0600).
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0) {
        // Not worth failing the save for; the file stays readable to its owner.
    }
    const bool synced = !durable_ || ::fsync(fd_) == 0;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!synced || closed != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        error_ = reason(target_, "write", err);
        return report();
    }
    return true;
}

bool saveFileAtomic(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                    bool durable) {
    AtomicFileWriter out(target, durable);
    out.write(bytes);
    return out.commit(error);
}

bool isRegularFile(const std::filesystem::path& file, std::string* error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (error)
            *error = reason(file, "open", errno);
        return false;
    }
    return regularOrSay(file, st.st_mode, "open", error);
}

bool readWholeFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    // Looked at before it is opened: opening a named pipe waits for a writer,
    // and opening a device can do something of its own.
    if (!isRegularFile(file, error))
        return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = reason(file, "open", errno);
        return false;
    }
    // What was opened is what counts: the name may point elsewhere by now.
    struct stat st {};
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked && error)
        *error = reason(file, "open", errno);
    if (!looked || !regularOrSay(file, st.st_mode, "open", error)) {
        ::close(fd);
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end whatever the size said: the file may have grown since.
    constexpr std::size_t chunk = std::size_t{1} << 20;
    for (;;) {
        const std::size_t done = out.size();
        out.resize(done + chunk);
        const ssize_t n = ::read(fd, out.data() + done, chunk);
        if (n < 0 && errno == EINTR) {
            out.resize(done);
            continue;
        }
        if (n <= 0) {
            const int err = errno;
            out.resize(done);
            ::close(fd);
            if (n == 0)
                return true;
            if (error)
                *error = reason(file, "read", err);
            return false;
        }
        out.resize(done + static_cast<std::size_t>(n));
    }
}

} // namespace rowmend
