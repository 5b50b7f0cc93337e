/*
 * Splits file names by text search alone, with one shared helper finding the dot, so that all
 * results agree on where an extension starts.
 */
#include "document/filenames.h"

namespace rowmend {
namespace {

std::string_view lastComponent(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Position of the dot that starts the extension, or npos.
std::size_t extensionDot(std::string_view file) {
    // In "..hidden" the first other character is at 2 and the last dot at 1, so that dot starts no
    // extension.
    const std::size_t firstOther = file.find_first_not_of('.');
    if (firstOther == std::string_view::npos)
        return std::string_view::npos;
    const std::size_t dot = file.rfind('.');
    return dot == std::string_view::npos || dot < firstOther ? std::string_view::npos : dot;
}

} // namespace

std::string extensionOf(std::string_view name) {
    const std::string_view file = lastComponent(name);
    const std::size_t dot = extensionDot(file);
    return dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
}

std::string stemOf(std::string_view name) {
    const std::string_view file = lastComponent(name);
    // A length of npos makes substr take the whole name.
    return std::string(file.substr(0, extensionDot(file)));
}

std::string_view withoutExtension(std::string_view name) {
    const std::string_view file = lastComponent(name);
    const std::size_t dot = extensionDot(file);
    // dot counts from the start of the last component, so the folder's length is added:
    // "/a.b/Clip.mov" keeps 13 - 8 + 4 = 9 characters.
    return dot == std::string_view::npos ? name : name.substr(0, name.size() - file.size() + dot);
}

} // namespace rowmend
