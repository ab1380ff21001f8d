// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet linkage`: tabulates the linkage for given servo angles or the chart's sweep,
// as CSV, without the window.

#include "setup/servo_setup.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace varnet::cli {

// Returns the exit status: 0 done; 1 a setup file could not be read or written; 2 bad
// arguments or an invalid setup file. On 1 and 2 nothing is written to out.
int run_linkage_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The commands that take --setup FILE read it alike, so that a file gives the same exit
// status whichever command read it.

// The setup to start from: the file's, else that of the built-in parameters. Or the exit
// status, after the message, when the file cannot be read or is invalid.
std::variant<ServoSetup, int> starting_setup(std::string_view command, const std::optional<std::string>& file,
                                             std::ostream& err);

}  // namespace varnet::cli
