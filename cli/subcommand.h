#pragma once

#include <string>
#include <vector>

namespace rowmend::cli {

// A subcommand of rowmend-cli. Each source file of this folder registers its
// own with a static Registration, so main() needs to know none of them.
using SubcommandFn = int (*)(const std::vector<std::string>& args);

struct Registration {
    Registration(const char* name, const char* usage, SubcommandFn fn);
};

} // namespace rowmend::cli
