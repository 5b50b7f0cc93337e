// Feeds every file of corpus/TARGET and regressions/TARGET under the given
// folder to the entry of that target, through the ordinary build of the
// libraries. A fault aborts the run; the last line printed names the input.
//
// Usage: fuzz_replay FOLDER (tests/fuzz)

#include "fuzztarget.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_replay FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::size_t inputs = 0, regressions = 0;
    std::vector<rowmend::fuzz::Target> all = rowmend::fuzz::targets();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& target : all) {
        for (const char* kind : {"corpus", "regressions"}) {
            const fs::path dir = folder / kind / target.name;
            if (!fs::is_directory(dir))
                continue;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                std::cout << target.name << ": " << file.lexically_relative(folder).string()
                          << std::endl;
                std::ifstream in(file, std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
                // In a buffer of its own exact size, as the fuzzer hands it
                // over: a read past the end is caught under AddressSanitizer.
                const auto exact = std::make_unique<char[]>(bytes.size());
                std::copy(bytes.begin(), bytes.end(), exact.get());
                target.entry(std::string_view(exact.get(), bytes.size()));
                ++inputs;
                regressions += kind[0] == 'r' ? 1 : 0;
            }
        }
    }
    if (inputs == 0) {
        std::cerr << "fuzz_replay: no inputs under " << folder << "\n";
        return 2;
    }
    std::cout << "fuzz_replay: " << all.size() << " targets, " << inputs << " inputs ("
              << regressions << " kept from failures), none failed\n";
    return 0;
}
