#pragma once

#include <string>
#include <string_view>

namespace rowmend {

// The program's one rule for extensions: the extension of a file name starts
// at its last dot, and a name whose dots all stand at its start (".cshrc",
// "..hidden") has none. Both functions look only at the part after the last
// "/", so a dot in a folder name never counts.

// The extension with its dot (".ale"), as it stands; empty when there is none.
std::string extensionOf(std::string_view name);

// The file name without its extension ("Clip.01.ale" gives "Clip.01").
std::string stemOf(std::string_view name);

// The whole text, folder included, with the extension of its file name cut
// off: what stands before extensionOf's part ("/a.b/Clip.mov" gives "/a.b/Clip").
std::string_view withoutExtension(std::string_view name);

} // namespace rowmend
