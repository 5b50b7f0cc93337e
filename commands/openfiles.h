#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rowmend {

// How a file comes in: as the new current document, or as the second document
// of a merge or an append.
enum class OpenMode { Open, Merge, Append };

// The window title and default save name after reading `fileName` (a name
// with its extension): the name without its extension when opening; for a
// merge or an append the current base name grows by "_ merged_with_" or
// "_ plus_" and the whole file name.
std::string nextBasename(OpenMode mode, const std::string& basename, const std::string& fileName);

// The files a drop of `paths` offers, for extensions tried in the given order
// (lower-case, with their dot). A folder gives its files with that extension
// (and, when recursive, those of its subfolders at any depth); a file counts
// when its own extension matches. Names starting with "._" are never taken.
struct DroppedFiles {
    // The folder to remember: the first path when it is a folder, else the
    // folder holding it; empty when the first path is neither.
    std::filesystem::path startFolder;
    // Every file found, sorted by code point ("Z" before "a"); the first is
    // the one to open.
    std::vector<std::filesystem::path> files;
};
DroppedFiles collectDroppedFiles(const std::vector<std::filesystem::path>& paths,
                                 const std::vector<std::string>& extensions, bool recursive);

} // namespace rowmend
