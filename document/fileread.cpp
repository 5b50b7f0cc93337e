#include "document/fileread.h"

#include "document/fileio.h"
#include "document/limits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rowmend {

using fileio::reason;
using fileio::regularOrSay;
using fileio::retrying;

namespace {

std::string tooLarge(const std::filesystem::path& file, std::size_t maxBytes) {
    return "Could not read " + file.string() + ": it is larger than " + bytesText(maxBytes);
}

} // namespace

bool isRegularFile(const std::filesystem::path& file, std::string* error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (error)
            *error = reason(file, "open", errno);
        return false;
    }
    return regularOrSay(file, st.st_mode, "open", error);
}

namespace {

// Opens a regular file for reading; -1 with a reason otherwise. Looked at
// before it is opened (opening a named pipe waits for a writer, and opening a
// device can do something of its own) and again once open, since the name may
// point elsewhere by now.
int openRegular(const std::filesystem::path& file, struct stat& st, std::string* error) {
    if (!isRegularFile(file, error))
        return -1;
    const int fd = retrying(
        [&] { return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) {
        if (error)
            *error = reason(file, "open", errno);
        return -1;
    }
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked && error)
        *error = reason(file, "open", errno);
    if (!looked || !regularOrSay(file, st.st_mode, "open", error)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads from fd to its end into `out`; the file may have grown since its
// size was taken. Steps no larger than the size asks for, so that a small
// file does not zero a megabyte of buffer; past it, a small step finds the
// end, and the steps grow while the file goes on.
bool readToEnd(int fd, const std::filesystem::path& file, std::size_t sizeHint, std::string& out,
               std::string* error, std::size_t maxBytes = SIZE_MAX) {
    const std::size_t expected = sizeHint;
    constexpr std::size_t chunk = std::size_t{1} << 20;
    constexpr std::size_t probe = 4096;
    out.clear();
    out.reserve(expected + probe);
    for (;;) {
        const std::size_t done = out.size();
        const std::size_t step = done < expected ? std::min(chunk, expected - done)
                                                 : std::clamp(done - expected, probe, chunk);
        out.resize(done + step);
        const ssize_t n = ::read(fd, out.data() + done, step);
        if (n < 0 && errno == EINTR) {
            out.resize(done);
            continue;
        }
        if (n <= 0) {
            const int err = errno;
            out.resize(done);
            if (n == 0)
                return true;
            if (error)
                *error = reason(file, "read", err);
            return false;
        }
        out.resize(done + static_cast<std::size_t>(n));
        if (out.size() > maxBytes) {
            out.clear();
            if (error)
                *error = tooLarge(file, maxBytes);
            return false;
        }
    }
}

} // namespace

bool readWholeFile(const std::filesystem::path& file, std::string& out, std::string* error,
                   std::size_t maxBytes) {
    struct stat st {};
    const int fd = openRegular(file, st, error);
    if (fd < 0)
        return false;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        if (error)
            *error = tooLarge(file, maxBytes);
        return false;
    }
    const bool ok = readToEnd(fd, file, static_cast<std::size_t>(st.st_size), out, error, maxBytes);
    ::close(fd);
    return ok;
}

MappedFile::~MappedFile() {
    close();
}

void MappedFile::close() {
    guard_.release();
    if (map_)
        ::munmap(const_cast<char*>(map_), size_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    map_ = nullptr;
    size_ = 0;
    released_ = 0;
    copy_.clear();
}

void MappedFile::release(std::size_t upTo, std::size_t step) {
    if (!map_)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(upTo, size_) / page * page;
    if (end <= released_ + step)
        return;
    ::madvise(const_cast<char*>(map_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

bool MappedFile::open(const std::filesystem::path& file, std::string* error, bool populate) {
    close();
    const int fd = openRegular(file, opened_, error);
    if (fd < 0)
        return false;
    fd_ = fd;
    if (opened_.st_size > 0) {
        const auto size = static_cast<std::size_t>(opened_.st_size);
        // Populated at once: one pass of the kernel over the pages beats a
        // fault for each of them.
        void* p =
            ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0), fd, 0);
        if (p != MAP_FAILED) {
            // Only a guarded mapping is read: one that a shorter file could
            // turn into a signal is given up for a copy.
            if (guard_.watch(p, size)) {
                map_ = static_cast<const char*>(p);
                size_ = size;
                ::madvise(p, size_, MADV_SEQUENTIAL);
            } else {
                ::munmap(p, size);
            }
        }
    }
    if (!map_)
        return readToEnd(fd, file, static_cast<std::size_t>(opened_.st_size), copy_, error);
    return true;
}

bool MappedFile::changed() const {
    if (fd_ < 0)
        return false;
    if (guard_.faulted())
        return true;
    struct stat now {};
    if (::fstat(fd_, &now) != 0)
        return true;
    // A file removed meanwhile has lost its last name; one that had none when
    // it was opened (a copy of standard input) has lost nothing.
    if ((now.st_nlink == 0 && opened_.st_nlink > 0) || now.st_size != opened_.st_size)
        return true;
    if (now.st_mtim.tv_sec != opened_.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec)
        return true;
    // A copy read to its end may have found more than the size said.
    return !map_ && copy_.size() != static_cast<std::size_t>(opened_.st_size);
}

std::string changedWhileRead(const std::filesystem::path& file) {
    return file.filename().string() + " changed while it was read; nothing was loaded.";
}

} // namespace rowmend
