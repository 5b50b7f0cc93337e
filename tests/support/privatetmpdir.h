#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace rowmend::testsupport {

// TMPDIR pointed at a folder for the length of a test, and set back after.
class TmpdirAt {
public:
    explicit TmpdirAt(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("TMPDIR"))
            saved_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TmpdirAt() {
        if (saved_)
            ::setenv("TMPDIR", saved_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TmpdirAt(const TmpdirAt&) = delete;
    TmpdirAt& operator=(const TmpdirAt&) = delete;

private:
    std::optional<std::string> saved_;
};

} // namespace rowmend::testsupport
