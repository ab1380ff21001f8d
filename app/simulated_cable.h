// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated transmitter that runs inside the program (started by --simulate or by
// the COMx menu's "Simulated transmitter"), so that MONITOR mode works without a cable.

#include <optional>
#include <string>

namespace varnet {

// Starts it on a new pseudo-terminal unless it already runs. Returns a message for a
// person when it cannot start.
std::optional<std::string> start_simulated_cable();

// The port path a reader opens; empty while it does not run.
std::string simulated_cable_port();

// Stops it; nothing when it does not run.
void stop_simulated_cable();

}  // namespace varnet
