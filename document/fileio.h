#pragma once

// What the file reader (fileread.*) and the atomic writer (savefile.*) share:
// calls made again when a signal interrupts them, and the messages naming a
// file. Only their own sources include it.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace rowmend::fileio {

// A call made again for as long as a signal interrupts it.
template <typename Call> auto retrying(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

inline std::string reason(const std::filesystem::path& file, const char* what, int err) {
    return std::string("Could not ") + what + " " + file.string() + ": " + std::strerror(err);
}

// What a file that is no regular file is, for a message.
inline const char* kindOf(mode_t mode) {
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
inline bool regularOrSay(const std::filesystem::path& file, mode_t mode, const char* what,
                         std::string* error) {
    if (S_ISREG(mode))
        return true;
    if (error)
        *error = std::string("Could not ") + what + " " + file.string() + ": not a regular file (" +
                 kindOf(mode) + ")";
    return false;
}

} // namespace rowmend::fileio
