#include "cli/subcommand.h"
#include "document/memory.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace rowmend::cli {
namespace {
struct Entry {
    std::string usage;
    SubcommandFn fn;
};
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> r;
    return r;
}
} // namespace

Registration::Registration(const char* name, const char* usage, SubcommandFn fn) {
    registry()[name] = Entry{usage, fn};
}
} // namespace rowmend::cli

int main(int argc, char** argv) {
    using namespace rowmend::cli;
    rowmend::reuseFreedMemory();
    std::ios::sync_with_stdio(false);
    auto usage = [] {
        std::cerr << "usage: rowmend-cli SUBCOMMAND [ARGS...]\n";
        for (const auto& [name, e] : registry())
            std::cerr << "  " << e.usage << "\n";
    };
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        usage();
        return 0;
    }
    auto it = registry().find(name);
    if (it == registry().end()) {
        std::cerr << "rowmend-cli: unknown subcommand '" << name << "'\n";
        usage();
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second.fn(args);
}
