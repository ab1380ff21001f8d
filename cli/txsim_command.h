// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet txsim`: a simulated transmitter and cable on a pseudo-terminal, for trying
// the analyser and `varnet monitor` without a transmitter.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Returns the exit status: 0 stopped by Ctrl-C or by the reader closing the port,
// 1 the output could not be opened or refused the data, 2 bad arguments.
int run_txsim_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
