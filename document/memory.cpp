/*
 * Shrinks the block to its whole pages and asks the kernel to populate them, ignoring a refusal.
 */
#include "document/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace rowmend {

void makePresent(void* data, std::size_t bytes) {
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older kernels refuse it
#endif
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // With 4096-byte pages, 10000 bytes at address 5000 give 8192 to 12288.
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + bytes) & ~(page - 1);
    // In a small block last can fall below first, and the unsigned length would wrap.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

} // namespace rowmend
