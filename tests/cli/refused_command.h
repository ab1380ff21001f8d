// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table of `varnet` command lines that must be refused, run in the test's process.

#include "cli/varnet_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace varnet::test {

struct RefusedCommand {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string mentioned;  // what the message must say
};

// Runs each command line with `joysticks` (null: none), expecting its exit status,
// nothing on standard output, and the words it must say on standard error.
inline void expect_refused(const std::vector<RefusedCommand>& cases, Joysticks* joysticks = nullptr) {
    for (const RefusedCommand& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        EXPECT_EQ(cli::run_varnet(c.args, joysticks, out, err), c.status);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(c.mentioned), std::string::npos) << err.str();
    }
}

}  // namespace varnet::test
