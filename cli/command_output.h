// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands print in common: CSV fields, a solve's status as the tables name it,
// and a file refused as standard error says it.

#include "model/linkage_solver.h"
#include "setup/servo_setup.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace varnet::cli {

// A CSV field: as it is, or in double quotes (with its own doubled) when it holds a
// separator, a quote or a line end, so that a script reads it back whole.
std::string csv_field(std::string_view text);

// "ok", "arm_range", "unreachable": the status column of the linkage tables.
std::string_view status_name(SolveStatus status);

// Prints "varnet COMMAND: message" and returns the exit status: 2 for a file or a setup
// refused, 1 for a file that could not be read or written.
int report_file_error(std::string_view command, const SetupError& error, std::ostream& err);

}  // namespace varnet::cli
