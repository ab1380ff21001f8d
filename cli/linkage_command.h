#pragma once
// `varnet linkage`: tabulates the linkage for given servo angles or the chart's sweep,
// as CSV, without the window.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Returns the exit status: 0 done, 2 bad arguments (with nothing written to out).
int run_linkage_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
