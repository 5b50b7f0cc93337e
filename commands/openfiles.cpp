/*
 * Works out the base name to carry on after a file is read, and turns dropped paths into a sorted
 * list of files to offer. collectDroppedFiles judges the first path, then goes through the paths
 * once for each extension, handing folders to collectFolder, while takes decides by name. File
 * system errors go into error codes, so a path that can't be examined adds nothing to the list.
 */
#include "commands/openfiles.h"

#include "document/filenames.h"
#include "document/utf8.h"

#include <algorithm>
#include <system_error>

namespace rowmend {

std::string nextBasename(OpenMode mode, const std::string& basename, const std::string& fileName) {
    switch (mode) {
    case OpenMode::Merge:
        // With basename "day01" and fileName "day02.ale" this gives "day01_
        // merged_with_day02.ale".
        return basename + "_ merged_with_" + fileName;
    case OpenMode::Append:
        return basename + "_ plus_" + fileName;
    case OpenMode::Open:
        break;
    }
    return stemOf(fileName);
}

namespace {

bool takes(const std::filesystem::path& file, const std::string& extension) {
    const std::string name = file.filename().string();
    if (name.starts_with("._"))
        return false;
    // Only the file's side is lowered: "A.ALE" matches ".ale", but an entry ".ALE" in the
    // extension list would match nothing.
    return asciiLower(extensionOf(name)) == extension;
}

void collectFolder(const std::filesystem::path& folder, const std::string& extension,
                   bool recursive, std::vector<std::filesystem::path>& out) {
    std::error_code ec;
    auto visit = [&](const std::filesystem::directory_entry& entry) {
        // A separate code keeps an entry whose type can't be read from setting ec, which would end
        // the walk below.
        std::error_code fileEc;
        if (entry.is_regular_file(fileEc) && takes(entry.path(), extension))
            out.push_back(entry.path());
    };
    // Unreadable subfolders are passed over rather than ending the search.
    if (recursive) {
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            visit(*it);
    } else {
        std::filesystem::directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            visit(*it);
    }
}

} // namespace

DroppedFiles collectDroppedFiles(const std::vector<std::filesystem::path>& paths,
                                 const std::vector<std::string>& extensions, bool recursive) {
    DroppedFiles result;
    if (paths.empty() || paths.front().empty())
        return result;
    std::error_code ec;
    const auto& first = paths.front();
    // A first path that is neither folder nor file ends the call here, and the later paths are not
    // looked at.
    if (std::filesystem::is_directory(first, ec))
        result.startFolder = first;
    else if (std::filesystem::is_regular_file(first, ec))
        result.startFolder = first.parent_path();
    else
        return result;

    for (const std::string& extension : extensions) {
        for (const auto& path : paths) {
            if (path.empty())
                continue;
            if (std::filesystem::is_directory(path, ec))
                collectFolder(path, extension, recursive, result.files);
            else if (std::filesystem::is_regular_file(path, ec) && takes(path, extension))
                result.files.push_back(path);
        }
    }
    // Byte order of UTF-8 paths is code-point order.
    std::sort(result.files.begin(), result.files.end(),
              [](const auto& a, const auto& b) { return a.string() < b.string(); });
    return result;
}

} // namespace rowmend
