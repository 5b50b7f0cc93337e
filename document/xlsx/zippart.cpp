/*
 * Opens a workbook's archive with libzip and unpacks single parts of it as streams held to a byte
 * limit. openZip gives the owning handle, PartStream::open finds a part in it, and more does the
 * reading, counting and limit check on which readAll and drain are built. A missing part and the
 * end of the data are plain results; other failures end the load with a message. The archive must
 * stay open while its streams are read.
 */
#include "document/xlsx/zippart.h"

#include "document/xlsx/fault.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace rowmend::xlsx {
namespace {

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied before zip_error_fini, which may free the text that zip_error_strerror returned.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

Zip openZip(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        fail("It is a folder, not a workbook.");
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (z)
        return Zip(z);
    switch (code) {
    case ZIP_ER_NOZIP: {
        // Password-protected workbooks and old .xls files are compound
        // documents, not zips; the user can do something about those.
        char head[8] = {};
        // A file shorter than eight bytes leaves zeros in `head` and so cannot match.
        std::ifstream(path, std::ios::binary).read(head, sizeof head);
        if (std::string_view(head, sizeof head) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
            fail("The file is a password-protected workbook or an old .xls file; save it as an "
                 "unprotected .xlsx workbook and open that.");
        fail("The file is not an XLSX workbook.");
    }
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
    case ZIP_ER_READ:
        fail("The file could not be read: " + zipErrorText(code) + ".");
    default:
        damaged(zipErrorText(code));
    }
}

std::optional<PartStream> PartStream::open(zip_t* zip, const std::string& name,
                                           std::uint64_t limit) {
    zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    // The exact name goes first, so it wins over another that differs only in case.
    if (index < 0)
        index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    PartStream part(name, limit);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        damaged(name + ": " + zip_strerror(zip));
    if (st.valid & ZIP_STAT_SIZE) {
        part.claimed_ = st.size;
        if (st.size > limit)
            part.tooLarge();
    }
    part.file_.reset(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
    if (!part.file_ && zip_error_code_zip(zip_get_error(zip)) == ZIP_ER_NOPASSWD)
        fail("The workbook is password-protected; save it without a password and open that.");
    if (!part.file_)
        damaged(name + ": " + zip_strerror(zip));
    return part;
}

bool PartStream::more(std::string& buf, std::size_t want) {
    if (ended_)
        return false;
    // The size the part claims bounds the room made for one read, so that a
    // small part does not zero a megabyte; a claim too small only costs reads.
    const std::uint64_t left = claimed_ > read_ ? claimed_ - read_ : 0;
    // A part claiming 300 bytes, asked for 65536, gets room for 4096. That floor also keeps reads
    // going once the claim is used up, since the claim does not decide where the data ends.
    want = static_cast<std::size_t>(
        std::min<std::uint64_t>(want, std::max<std::uint64_t>(left, 4096)));
    const std::size_t old = buf.size();
    buf.resize(old + want);
    const zip_int64_t n = zip_fread(file_.get(), buf.data() + old, want);
    if (n < 0)
        damaged(name_ + ": " + zip_file_strerror(file_.get()));
    buf.resize(old + static_cast<std::size_t>(n));
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > limit_)
        tooLarge();
    // A short read is not the end, only a read of nothing is; `want` must therefore be above zero.
    ended_ = n == 0;
    return !ended_;
}

void PartStream::readAll(std::string& buf) {
    // The room made ahead is capped at 16 MiB, whatever the claim; beyond that the buffer grows as
    // bytes arrive.
    buf.reserve(buf.size() +
                static_cast<std::size_t>(std::min<std::uint64_t>(claimed_, 16u << 20)));
    while (more(buf, 1 << 16)) {
    }
}

void PartStream::drain() {
    std::string scratch;
    while (more(scratch, 1 << 16))
        scratch.clear();
}

void PartStream::tooLarge() const {
    // Qualified because the method's own name hides the function of the namespace.
    xlsx::tooLarge("its part " + name_ + " unpacks to more than " + sizeText(limit_));
}

} // namespace rowmend::xlsx
