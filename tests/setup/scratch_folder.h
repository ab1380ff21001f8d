// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new empty folder for one test's files, removed with everything in it afterwards.

#include <filesystem>
#include <random>
#include <set>
#include <string>

namespace varnet::test {

class ScratchFolder {
public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("varnet-test-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

    // The names in the folder, so that a test sees a file left behind.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) found.insert(entry.path().filename().string());
        return found;
    }

private:
    std::filesystem::path path_;
};

}  // namespace varnet::test
