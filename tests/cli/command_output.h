// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A `varnet` command run in the test's process, and its CSV output taken apart.

#include "cli/varnet_command.h"

#include <sstream>
#include <string>
#include <vector>

namespace varnet::test {

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

inline CommandResult run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::run_varnet(args, nullptr, out, err);
    return {status, out.str(), err.str()};
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fields of a CSV line, an empty last one included.
inline std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

}  // namespace varnet::test
