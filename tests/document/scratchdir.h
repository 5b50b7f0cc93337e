#pragma once

#include "document/ale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
