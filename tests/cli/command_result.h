// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A `varnet` command line run in the test's process, without joysticks, and what it gave.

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

inline CommandResult run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = cli::run_varnet(args, nullptr, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace varnet::test
