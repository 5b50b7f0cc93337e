#pragma once

// The entry points that coverage-guided fuzzing drives, one per reader or
// parser. Each target file defines its entry with ROWMEND_FUZZ_TARGET and
// calls the library as the program does. Built with ROWMEND_FUZZ, each file
// is a libFuzzer program of its own; in the ordinary build every target goes
// into one replay program, which feeds the seeds and the inputs that once
// failed to each entry by the target's name, with no fuzzer needed.

#include "document/ale.h"
#include "document/loadresult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend::fuzz {

using Entry = void (*)(std::string_view input);

// Makes the entry known to the replay program under `name`.
bool registerTarget(const char* name, Entry entry);
struct Target {
    std::string name;
    Entry entry;
};
const std::vector<Target>& targets();

// A file of this name in the process's own temporary folder, holding `bytes`:
// readers that take a path get the input this way.
std::filesystem::path scratchFile(std::string_view name, std::string_view bytes);
// The process's own temporary folder, made on first use.
const std::filesystem::path& scratchFolder();

// A stream that drops what is written to it: the readers' console lines.
std::ostream& nowhere();

// Stops the run with a message, so that the fuzzer keeps the input as a crash.
[[noreturn]] void fault(std::string_view what);

// What every reader keeps whatever it was given: as many columns as names,
// columns of one length, and a message when the load ends.
void checkLoad(const Ale& ale, const LoadResult& result);

// The input cut into pieces at every NUL byte (n NULs give n + 1 pieces).
std::vector<std::string> splitAtNul(std::string_view input);

} // namespace rowmend::fuzz

#ifdef ROWMEND_FUZZ_REPLAY
#define ROWMEND_FUZZ_TARGET(name)                                                                  \
    static void name##_entry(std::string_view input);                                              \
    [[maybe_unused]] static const bool name##_registered =                                         \
        rowmend::fuzz::registerTarget(#name, name##_entry);                                        \
    static void name##_entry(std::string_view input)
#else
#define ROWMEND_FUZZ_TARGET(name)                                                                  \
    static void name##_entry(std::string_view input);                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {            \
        name##_entry(std::string_view(reinterpret_cast<const char*>(data), size));                 \
        return 0;                                                                                  \
    }                                                                                              \
    static void name##_entry(std::string_view input)
#endif
