#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace rowmend {

// What a reader reports to the open driver. `goesOn` false ends the load: the
// driver stops before its after-load steps. `message` is the text the window
// shows in its warning box; empty means there is nothing to show. A load that
// ends always carries a message, naming the file where there is one.
struct LoadResult {
    LoadResult() = default;
    LoadResult(bool goesOn, std::string message, std::string note = {})
        : goesOn(goesOn), message(std::move(message)), note(std::move(note)) {}

    bool goesOn = false;
    std::string message;
    // What the user should know of how a file that loaded was read, said in
    // passing rather than in a warning box: the window's preview line, the
    // command line's standard error. Empty when there is nothing to say.
    std::string note;
};

// A load that ends: "Could not load:", the file on the next line, then why.
inline LoadResult loadEnds(const std::filesystem::path& file, std::string_view reason) {
    std::string message = "Could not load:\n" + file.string();
    if (!reason.empty()) {
        message += '\n';
        message += reason;
    }
    return {false, std::move(message)};
}

} // namespace rowmend
