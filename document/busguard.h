#pragma once

#include <cstddef>

namespace rowmend {

// Keeps a mapped read alive when its file gets shorter under it. Touching a
// page of a mapping that lies wholly past the end of its file raises SIGBUS,
// which would end the program with the user's unsaved edits; within a guarded
// range the handler maps zeros over the rest of the range instead, notes it,
// and lets the read run on to its end, where the reader asks and gives up.
// Any other SIGBUS goes where it would have gone without the guard.
//
// The handler serves every thread, so a reader may hand the range to helper
// threads. A fixed number of ranges can be guarded at once.
class BusGuard {
public:
    BusGuard() = default;
    ~BusGuard();
    BusGuard(const BusGuard&) = delete;
    BusGuard& operator=(const BusGuard&) = delete;

    // Guards the mapping at `data` of `bytes` bytes (`data` page-aligned, as
    // mmap returns it), instead of any range guarded before. False when every
    // slot is taken: the caller must then read the file some other way.
    bool watch(const void* data, std::size_t bytes);
    bool active() const { return slot_ >= 0; }
    // Whether a read within the range found the file shorter than the range.
    bool faulted() const;
    // Stops guarding; called before the range is unmapped.
    void release();

private:
    int slot_ = -1;
};

} // namespace rowmend
