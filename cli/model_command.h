// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet model FILE`: every surface of a model file at both ends of its travel, as CSV.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Returns the exit status: 0 done; 1 the file could not be read; 2 bad arguments or not
// a valid model file. On 1 and 2 nothing is written to out.
int run_model_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
