/*
 * Picks the subcommand named on the command line and turns its result into the exit status.
 * Registration objects at namespace scope fill one shared registry before main looks anything up,
 * and the overview, the help texts and the dispatch all read from it. main prepares the process
 * first, then run() answers help and version requests itself or hands the remaining arguments to
 * the registered function. The status passes through finishRun last, so that a closed output pipe
 * can replace it.
 */
#include "cli/pipes.h"
#include "cli/subcommand.h"
#include "document/allocator.h"
#include "rowmend_version.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rowmend::cli {
namespace {
struct Entry {
    Help help;
    SubcommandFn fn;
};
// A static inside a function is built at the first call. Registrations in other source files run
// in no fixed order, and whichever comes first still finds a map to write to.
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
    // The map is ordered by name, so the list is alphabetical whatever the order of registration.
    // Names are padded to 13 columns: "recipe" gets 7 blanks.
    for (const auto& [name, e] : registry()) {
        out << "  " << name;
        for (std::size_t pad = name.size(); pad < 13; ++pad)
            out << ' ';
        out << e.help.summary << "\n";
    }
    out << "\n'rowmend-cli SUBCOMMAND --help' tells more of one, with an example.\n"
           "A log named - is standard input, or standard output where one is written.\n"
           "Exit status: 0 done, 1 failed (the message says why), 2 usage error,\n"
           "141 output cut short (its reader closed the pipe).\n";
}

int usageError(const std::string& message) {
    std::cerr << "rowmend-cli: " << message << "\n";
    printOverview(std::cerr);
    return 2;
}
} // namespace

// A second registration under the same name replaces the first.
Registration::Registration(const char* name, Help help, SubcommandFn fn) {
    registry()[name] = Entry{help, fn};
}

// The name must be registered, since at() throws otherwise; run() looks it up before calling, and
// a subcommand passes its own.
void printHelp(const std::string& name) {
    const Help& help = registry().at(name).help;
    std::ostringstream out;
    out << "rowmend-cli " << name << ": " << help.summary << "\n\n"
        << "usage: rowmend-cli " << help.usage << "\n\nexample:\n";
    for (std::string_view rest = help.example; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        out << "  " << rest.substr(0, end) << "\n";
        // The test for npos is needed: npos + 1 wraps to 0, which would give the same rest again
        // and never end the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    writeOutput(out.str());
}

namespace {
int run(int argc, char** argv) {
    if (argc < 2)
        return usageError("a SUBCOMMAND is needed");
    const std::string name = argv[1];
    if (isHelpOption(name) || name == "help") {
        if (argc == 2) {
            std::ostringstream out;
            printOverview(out);
            writeOutput(out.str());
            return 0;
        }
        if (!registry().contains(argv[2]))
            return usageError("unknown subcommand '" + std::string(argv[2]) + "'");
        printHelp(argv[2]);
        return 0;
    }
    if (name == "--version") {
        writeOutput("rowmend-cli " + std::string(rowmend::kProgramVersion) + "\n");
        return 0;
    }
    if (isOptionLike(name))
        return usageError("unknown option '" + name + "'");
    auto it = registry().find(name);
    if (it == registry().end())
        return usageError("unknown subcommand '" + name + "'");
    std::vector<std::string> args(argv + 2, argv + argc);
    // Help is caught here just as the first argument; further on, the subcommand decides what an
    // argument means.
    if (!args.empty() && isHelpOption(args.front())) {
        printHelp(name);
        return 0;
    }
    return it->second.fn(args);
}
} // namespace
} // namespace rowmend::cli

int main(int argc, char** argv) {
    using namespace rowmend::cli;
    // These calls come before run() because they set up what it relies on: stream syncing has to
    // be switched off before any output, and a broken pipe has to be an error code before the
    // first write.
    rowmend::reuseFreedMemory(rowmend::LargePages::Use);
    std::ios::sync_with_stdio(false);
    takeBrokenPipes();
    return finishRun(run(argc, argv));
}
