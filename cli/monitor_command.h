// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet monitor`: reads the transmitter cable or a receiver on a serial port, or a
// joystick, the way the analyser's refresh tick does, and prints the channel table as
// CSV, one line per tick.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet {
class Joysticks;
}

namespace varnet::cli {

// Returns the exit status: 0 done, 1 the port or joystick could not be opened or its
// device went away (with --reconnect: came back and could not be opened), 2 bad
// arguments. `joysticks` is null where the program reads none.
int run_monitor_command(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out,
                        std::ostream& err);

}  // namespace varnet::cli
