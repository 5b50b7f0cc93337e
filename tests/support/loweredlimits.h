#pragma once

#include "document/limits.h"

#include <cstddef>
#include <cstdint>

namespace rowmend::testsupport {

// The process's log limits lowered for the length of a test, so that small
// logs reach them.
class LoweredLimits {
public:
    LoweredLimits(std::size_t columns, std::uint64_t cells, std::uint64_t bytes)
        : saved_(logLimits()) {
        ReadLimits lowered;
        lowered.maxColumns = columns;
        lowered.maxCells = cells;
        lowered.maxTextBytes = bytes;
        setLogLimits(lowered);
    }
    ~LoweredLimits() { setLogLimits(saved_); }
    LoweredLimits(const LoweredLimits&) = delete;
    LoweredLimits& operator=(const LoweredLimits&) = delete;

private:
    ReadLimits saved_;
};

} // namespace rowmend::testsupport
