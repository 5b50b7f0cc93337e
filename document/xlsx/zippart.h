#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rowmend::xlsx {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The workbook's archive, opened for reading; a file that is none ends the load
// with a message the user can act on.
Zip openZip(const std::filesystem::path& path);

// The unpacked bytes of one part, read as they are wanted. The size the archive
// claims is checked first, and the bytes are counted while reading too, since a
// hostile archive may claim any size it likes.
class PartStream {
public:
    // Nothing when the archive has no part of that name.
    static std::optional<PartStream> open(zip_t* zip, const std::string& name, std::uint64_t limit);

    const std::string& name() const { return name_; }
    // The unpacked size the archive claims for the part (0 when it claims none);
    // a hint only, never trusted as a bound.
    std::uint64_t claimedSize() const { return claimed_; }

    // Appends up to `want` more bytes to `buf`; false when none are left.
    bool more(std::string& buf, std::size_t want);

    // All that is left of the part, appended to `buf`.
    void readAll(std::string& buf);

    // Reads the rest and throws it away: a damaged part shows only at its end,
    // where the checksum is tested.
    void drain();

private:
    struct FileCloser {
        void operator()(zip_file_t* f) const { zip_fclose(f); }
    };

    PartStream(std::string name, std::uint64_t limit) : name_(std::move(name)), limit_(limit) {}

    [[noreturn]] void tooLarge() const;

    std::unique_ptr<zip_file_t, FileCloser> file_;
    std::string name_;
    std::uint64_t limit_ = 0;
    std::uint64_t claimed_ = 0;
    std::uint64_t read_ = 0;
    bool ended_ = false;
};

} // namespace rowmend::xlsx
