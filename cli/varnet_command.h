// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet`: the analyser's command-line tools, one subcommand each.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Runs `varnet ARGS...` (without the program name) and returns the exit status.
int run_varnet(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
