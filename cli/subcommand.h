#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rowmend::cli {

// A subcommand of rowmend-cli. Each source file of this folder registers its
// own with a static Registration, so main() needs to know none of them.
using SubcommandFn = int (*)(const std::vector<std::string>& args);

// What "rowmend-cli SUBCOMMAND --help" prints.
struct Help {
    const char* summary; // one line for the list of subcommands
    const char* usage;   // the arguments, then what they do, indented
    const char* example; // command lines, one a line
};

struct Registration {
    Registration(const char* name, Help help, SubcommandFn fn);
};

// The help of a registered subcommand, on standard output.
void printHelp(const std::string& name);

// "-h" or "--help", wherever a subcommand reads its options.
inline bool isHelpOption(std::string_view arg) {
    return arg == "-h" || arg == "--help";
}

// An argument that stands where an option may and looks like one: "-x",
// "--name". Not "-" alone, not "--" (the end of the options), not a negative
// number such as "-1".
inline bool isOptionLike(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && arg != "--" && !(arg[1] >= '0' && arg[1] <= '9');
}

} // namespace rowmend::cli
