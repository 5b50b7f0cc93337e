#include "document/memory.h"

#include <malloc.h>

namespace rowmend {

void reuseFreedMemory() {
    // Cell arenas of a few megabytes would each get a mapping of their own,
    // unmapped when freed; from the heap they are reused, and the heap's top
    // is not trimmed below a gigabyte.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

} // namespace rowmend
