#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rowmend {

// Writes bytes to a temporary file beside the target and renames it over the
// target, so a failed write never leaves a half-written file or destroys the
// old one. Returns false with a reason (naming the file) in *error. `durable`
// waits until the bytes are on the disk; scratch files such as undo snapshots,
// which never outlive the program, skip that wait.
bool saveFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                    std::string* error = nullptr, bool durable = true);

// Reads a whole file; false with a reason in *error.
bool readWholeFile(const std::filesystem::path& file, std::string& out,
                   std::string* error = nullptr);

} // namespace rowmend
