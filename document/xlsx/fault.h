#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace rowmend::xlsx {

// Thrown inside the reader only; readxlsx turns it into the message of a load
// that ends.
struct XlsxFault {
    std::string reason;
};

[[noreturn]] inline void fail(std::string reason) {
    throw XlsxFault{std::move(reason)};
}

[[noreturn]] inline void damaged(const std::string& detail) {
    fail("The workbook is damaged: " + detail + ".");
}

[[noreturn]] inline void tooLarge(const std::string& what) {
    fail("The workbook is too large to load: " + what + ".");
}

inline std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace rowmend::xlsx
