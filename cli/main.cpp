#include "cli/subcommand.h"
#include "document/allocator.h"
#include "rowmend_version.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace rowmend::cli {
namespace {
struct Entry {
    Help help;
    SubcommandFn fn;
};
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> r;
    return r;
}

// The overview: how to call, then one line a subcommand.
void printOverview(std::ostream& out) {
    out << "usage: rowmend-cli SUBCOMMAND [ARGS...]\n"
           "       rowmend-cli SUBCOMMAND --help\n"
           "       rowmend-cli --help | --version\n"
           "\n"
           "Rowmend's readers, writers and column commands, for scripts and pipelines.\n"
           "\n"
           "subcommands:\n";
    for (const auto& [name, e] : registry()) {
        out << "  " << name;
        for (std::size_t pad = name.size(); pad < 13; ++pad)
            out << ' ';
        out << e.help.summary << "\n";
    }
    out << "\n'rowmend-cli SUBCOMMAND --help' tells more of one, with an example.\n"
           "Exit status: 0 done, 1 failed (the message says why), 2 usage error.\n";
}

int usageError(const std::string& message) {
    std::cerr << "rowmend-cli: " << message << "\n";
    printOverview(std::cerr);
    return 2;
}
} // namespace

Registration::Registration(const char* name, Help help, SubcommandFn fn) {
    registry()[name] = Entry{help, fn};
}

void printHelp(const std::string& name) {
    const Help& help = registry().at(name).help;
    std::cout << "rowmend-cli " << name << ": " << help.summary << "\n\n"
              << "usage: rowmend-cli " << help.usage << "\n\nexample:\n";
    for (std::string_view rest = help.example; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::cout << "  " << rest.substr(0, end) << "\n";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    std::cout.flush();
}
} // namespace rowmend::cli

int main(int argc, char** argv) {
    using namespace rowmend::cli;
    rowmend::reuseFreedMemory(rowmend::LargePages::Use);
    std::ios::sync_with_stdio(false);
    if (argc < 2)
        return usageError("a SUBCOMMAND is needed");
    const std::string name = argv[1];
    if (isHelpOption(name) || name == "help") {
        if (argc == 2) {
            printOverview(std::cout);
            return 0;
        }
        if (!registry().contains(argv[2]))
            return usageError("unknown subcommand '" + std::string(argv[2]) + "'");
        printHelp(argv[2]);
        return 0;
    }
    if (name == "--version") {
        std::cout << "rowmend-cli " << rowmend::kProgramVersion << "\n";
        return 0;
    }
    if (isOptionLike(name))
        return usageError("unknown option '" + name + "'");
    auto it = registry().find(name);
    if (it == registry().end())
        return usageError("unknown subcommand '" + name + "'");
    std::vector<std::string> args(argv + 2, argv + argc);
    if (!args.empty() && isHelpOption(args.front())) {
        printHelp(name);
        return 0;
    }
    return it->second.fn(args);
}
