/*
 * Shared support for the fuzz entries: a target list, scratch files for readers that need a path,
 * a sink for output, and result checks. Setup errors and broken checks alike end in fault, which
 * prints and aborts, so callers handle no error. The folder and the sink are made once and serve
 * all later inputs of the process.
 */
#include "fuzztarget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <system_error>

#include <unistd.h>

namespace rowmend::fuzz {

namespace {

// A local static, since targets register from static initializers in other files, whose order is
// not fixed.
std::vector<Target>& registry() {
    static std::vector<Target> all;
    return all;
}

class NullBuffer : public std::streambuf {
protected:
    // Returning EOF would mean failure and set the stream's badbit, so EOF itself is answered with
    // 0.
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Removes the temporary folder when the process ends normally; after a crash
// it stays, and ./fuzz clears the folder it points TMPDIR at.
struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rowmend_fuzz_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the real path.
        if (!::mkdtemp(pattern.data()))
            fault("cannot make a temporary folder");
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

} // namespace

bool registerTarget(const char* name, Entry entry) {
    registry().push_back({name, entry});
    return true;
}

const std::vector<Target>& targets() {
    return registry();
}

const std::filesystem::path& scratchFolder() {
    static const Scratch scratch;
    return scratch.folder;
}

std::filesystem::path scratchFile(std::string_view name, std::string_view bytes) {
    const std::filesystem::path file = scratchFolder() / name;
    // Creates no folders: a name such as "data/x.json" needs its "data" made beforehand.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the test below also catches a late write error.
    out.close();
    if (!out)
        fault("cannot write the input to " + file.string());
    return file;
}

std::ostream& nowhere() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

void fault(std::string_view what) {
    std::fprintf(stderr, "fuzz target fault: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void checkLoad(const Ale& ale, const LoadResult& result) {
    if (ale.body.size() != ale.keys.size())
        fault("columns and names differ in number");
    for (const auto& column : ale.body)
        if (column.size() != ale.rowCount())
            fault("columns differ in length");
    if (!result.goesOn && result.message.empty())
        fault("the load ended without a message");
}

std::vector<std::string> splitAtNul(std::string_view input) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t nul = input.find('\0');
        // Without a NUL, substr takes all that is left: "a\0\0b" gives "a", "", "b", and empty
        // input one empty piece.
        pieces.emplace_back(input.substr(0, nul));
        if (nul == std::string_view::npos)
            return pieces;
        input.remove_prefix(nul + 1);
    }
}

} // namespace rowmend::fuzz
