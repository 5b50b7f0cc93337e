#pragma once

#include "document/busguard.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace rowmend {

// Reading files as the readers of logs, snapshots and settings need them:
// regular files only, whole, mapped where the system allows, and told when
// another program changed them meanwhile.

// Whether `file` is a regular file (or a link to one). A folder, a named pipe
// or a device is refused with "not a regular file" in *error, naming the file,
// and so is a path that cannot be looked at, with the system's reason.
bool isRegularFile(const std::filesystem::path& file, std::string* error = nullptr);

// Reads a whole regular file; false with a reason in *error, naming the file.
// Anything else is refused as isRegularFile says, without being opened, so a
// named pipe never keeps the reader waiting. A file of more than `maxBytes`
// is refused without being read.
bool readWholeFile(const std::filesystem::path& file, std::string& out,
                   std::string* error = nullptr, std::size_t maxBytes = SIZE_MAX);

// A whole regular file to read, mapped into memory rather than copied where
// the system allows (an empty file, or one that cannot be mapped, is read
// into memory instead). Refused as readWholeFile refuses. The bytes stay
// valid as long as the object lives.
//
// Another program may rewrite the file meanwhile. A file that gets shorter
// reads as zeros past its new end instead of raising a signal (BusGuard);
// once the bytes are read, changed() says whether the file is still the one
// that was opened, and a reader that is told otherwise must drop what it
// read (changedWhileRead gives its message).
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // `populate` maps every page at once (quicker for a file read whole while
    // it is held); without it pages come as they are read, and release() can
    // let those read already go again.
    bool open(const std::filesystem::path& file, std::string* error = nullptr,
              bool populate = true);
    std::string_view bytes() const { return map_ ? std::string_view(map_, size_) : copy_; }
    // Whether the file got shorter, grew, was written or was removed since
    // it was opened: what was read from it may then be a mix of two files.
    bool changed() const;
    // The pages before byte `upTo` are no longer needed in memory; reading
    // them again would bring them back from the file. They go once at least
    // `step` bytes of them have gathered.
    void release(std::size_t upTo, std::size_t step = std::size_t{4} << 20);

private:
    void close();

    const char* map_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
    std::string copy_;
    int fd_ = -1;
    struct stat opened_ {};
    BusGuard guard_;
};

// "day03.ale changed while it was read; nothing was loaded.", naming the file.
std::string changedWhileRead(const std::filesystem::path& file);

} // namespace rowmend
