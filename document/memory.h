#pragma once

#include <cstddef>

namespace rowmend {

// Makes the pages of a block that is about to be filled present at once,
// where the system can: on the virtual machines users run that costs about
// half of what taking them one page fault at a time does. Pages present
// already stay as they are; a block too small to hold a whole page, or a
// system that cannot, changes nothing.
void makePresent(void* data, std::size_t bytes);

} // namespace rowmend
