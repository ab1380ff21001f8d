// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet design`: from the surface angles a builder wants at both ends of the servo's
// travel to the arm and horn holes and rest angles that give them, best leverage first,
// as CSV.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet::cli {

// Returns the exit status: 0 done (also when nothing fits: the header alone, and the
// nearest candidate on err); 1 a setup file could not be read; 2 bad arguments or an
// invalid setup file; 130 stopped by Ctrl-C. Only on 0 is anything written to out.
int run_design_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
