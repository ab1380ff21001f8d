// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet replay`: plays a recording back as a transmitter and cable on a
// pseudo-terminal, at the recorded pace or faster or slower.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Returns the exit status: 0 played to the end, stopped by Ctrl-C or by the reader
// closing the port; 1 the pseudo-terminal could not be made or refused the data; 2 bad
// arguments or a recording that cannot be read.
int run_replay_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
