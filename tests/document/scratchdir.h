#pragma once

#include "document/ale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rowmend::testsupport {

// A private folder for one test, made with mkdtemp under the system's
// temporary folder (TMPDIR respected) and removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "rowmend_test_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed for " << tmpl;
        dir_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        const auto file = dir_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path dir_;
};

// A named pipe, with a writer that opens and closes it again and again until
// destroyed. A reader that opens the pipe is let go at once with nothing to
// read instead of waiting for ever, so a reader that should have refused the
// pipe fails its test rather than hanging it.
class NamedPipe {
public:
    explicit NamedPipe(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            ADD_FAILURE() << "mkfifo failed for " << path_;
        writer_ = std::thread([this] {
            while (!done_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~NamedPipe() {
        done_ = true;
        writer_.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::atomic<bool> done_{false};
    std::thread writer_;
};

inline std::string readBytes(const std::filesystem::path& file) {
    // In one go: the tests' own code is built without optimisation, where a
    // character at a time costs seconds on a file of megabytes.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(ROWMEND_FIXTURES) / name;
}

// A text a reader should turn into these columns and rows (row by row).
struct TableCase {
    const char* what;
    std::string text;
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> rows;
};

inline void expectTable(const Ale& ale, const TableCase& c) {
    EXPECT_EQ(ale.keys, c.keys) << c.what;
    ASSERT_EQ(ale.body.size(), ale.keys.size()) << c.what;
    ASSERT_EQ(ale.rowCount(), c.rows.size()) << c.what;
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
        ASSERT_EQ(c.rows[row].size(), ale.keys.size()) << c.what << " row " << row;
        for (std::size_t col = 0; col < ale.keys.size(); ++col) {
            ASSERT_EQ(ale.body[col].size(), c.rows.size()) << c.what << " column " << col;
            EXPECT_EQ(ale.body[col][row], c.rows[row][col]) << c.what << " row " << row;
        }
    }
}

} // namespace rowmend::testsupport
