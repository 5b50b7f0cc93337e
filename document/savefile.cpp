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

bool readWholeFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error)
            *error = reason(file, "open", errno ? errno : ENOENT);
        return false;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        if (error)
            *error = reason(file, "open", EISDIR);
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    out.clear();
    if (size > 0) {
        out.resize(static_cast<std::size_t>(size));
        in.read(out.data(), size);
        out.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        // Files that report no size (pipes, /proc) are read to their end.
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        if (error)
            *error = reason(file, "read", errno ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace rowmend
