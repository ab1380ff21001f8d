// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target's entry point once on every file of the folders given, without
// libFuzzer, so that an ordinary build replays the committed corpus and the inputs that
// once broke a property. A broken property aborts, after the name of the input was
// printed. A folder that does not exist is passed over (a target without regressions
// has none), but a run that finds no input at all fails rather than passes.

#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> contents_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER...  (runs the fuzz target on every file in the folders)\n";
        return 2;
    }
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path folder = argv[i];
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            std::cout << "replay: no folder " << folder.string() << ", passed over\n";
            continue;
        }
        for (const fs::path& file : files_in(folder)) {
            std::cout << "replay: " << file.string() << std::endl;
            const std::vector<std::uint8_t> input = contents_of(file);
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::cerr << "replay: no input found in the folders given; a fuzz target's corpus folder holds at least one.\n";
        return 1;
    }
    std::cout << "replay: " << replayed << " inputs passed\n";
    return 0;
}
