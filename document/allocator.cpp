#include "document/allocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace rowmend {
namespace {

std::atomic<bool> largePages{false};

// Blocks from this size on (a column's text, a block being written) are
// asked to be backed by 2 MB pages.
[[maybe_unused]] constexpr std::size_t largePagesFrom = std::size_t{256} << 10;

// The heap grows by this much more than it must, so the room after a large
// block is already there to be advised before anything touches it.
constexpr std::size_t heapRoom = std::size_t{64} << 20;

// Where the heap began when large pages were asked for.
std::atomic<std::uintptr_t> heapStart{0};

// Unused where a sanitizer keeps its own allocator.
[[maybe_unused]] void adviseLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // The 2 MB stretches from the block's start to the heap room after it: a
    // stretch with no page touched yet gets one large page at its first
    // touch, where the next blocks will go too. A stretch a neighbour has
    // touched already keeps its small pages. Only the heap itself is advised,
    // never a mapping that lies beyond it.
    constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (start < heapStart.load(std::memory_order_relaxed) || start >= heapEnd)
        return; // a block of a thread's own heap, or mapped on its own
    const std::uintptr_t first = start & ~(large - 1);
    const std::uintptr_t last =
        std::min(heapEnd, (start + bytes + heapRoom + large - 1) & ~(large - 1));
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

void reuseFreedMemory(LargePages large) {
    // Cell arenas of a few megabytes would each get a mapping of their own,
    // unmapped when freed; from the heap they are reused, and the heap's top
    // is not trimmed below a gigabyte.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (large == LargePages::Use) {
        // A thread's own heap lies outside the one advised below.
        mallopt(M_ARENA_MAX, 1);
        mallopt(M_TOP_PAD, static_cast<int>(heapRoom));
        heapStart.store(reinterpret_cast<std::uintptr_t>(sbrk(0)), std::memory_order_relaxed);
        largePages.store(true, std::memory_order_relaxed);
    }
}

} // namespace rowmend

// The program's allocations, with large pages for large blocks once
// reuseFreedMemory() has been called. Sanitizer builds keep the sanitizer's own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ROWMEND_OWN_ALLOCATOR_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROWMEND_OWN_ALLOCATOR_OFF 1
#endif

#ifndef ROWMEND_OWN_ALLOCATOR_OFF
void* operator new(std::size_t bytes) {
    if (bytes == 0)
        bytes = 1;
    for (;;) {
        if (void* p = std::malloc(bytes)) {
            if (bytes >= rowmend::largePagesFrom &&
                rowmend::largePages.load(std::memory_order_relaxed))
                rowmend::adviseLargePages(p, bytes);
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}
#endif
