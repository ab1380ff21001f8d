// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet linkage`: tabulates the linkage for given servo angles or the chart's sweep,
// as CSV, without the window.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Returns the exit status: 0 done; 1 a setup file could not be read or written; 2 bad
// arguments or an invalid setup file. On 1 and 2 nothing is written to out.
int run_linkage_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
