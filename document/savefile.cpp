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

bool saveFileAtomic(const std::filesystem::path& requested, std::string_view bytes,
                    std::string* error, bool durable) {
    // Saving over a link writes the file it points to and keeps the link.
    std::error_code linkEc;
    std::filesystem::path target = requested;
    if (std::filesystem::is_symlink(requested, linkEc)) {
        const auto resolved = std::filesystem::weakly_canonical(requested, linkEc);
        if (!linkEc)
            target = resolved;
    }
    // The temporary file sits beside the target so the rename stays on one file system.
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        if (error)
            *error = reason(target, "write", errno);
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            ::unlink(tmpl.c_str());
            if (error)
                *error = reason(target, "write", err);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A replaced file keeps its permissions; a new one gets those an ordinary
    // new file would get (mkstemp makes it 0600).
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (::fchmod(fd, mode) != 0) {
        // Not worth failing the save for; the file stays readable to its owner.
    }
    if ((durable && ::fsync(fd) != 0) || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        if (error)
            *error = reason(target, "write", err);
        return false;
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        if (error)
            *error = reason(target, "write", err);
        return false;
    }
    return true;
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
