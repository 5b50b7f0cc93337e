#pragma once

#include <string>

namespace rowmend {

// What a reader reports to the open driver. `goesOn` false ends the load: the
// driver stops before its after-load steps. `message` is the text the window
// shows in its warning box; empty means there is nothing to show. A load that
// ends always carries a message, naming the file where there is one.
struct LoadResult {
    bool goesOn = false;
    std::string message;
};

} // namespace rowmend
