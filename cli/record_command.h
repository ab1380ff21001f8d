// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet record`: records every complete frame the transmitter cable or a receiver sends
// on a serial port, or every reading of a joystick, into a recording (CSV), to a file or
// the standard output.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet {
class Joysticks;
}

namespace varnet::cli {

// Returns the exit status: 0 done (the time was up, or Ctrl-C), 1 the port or joystick
// could not be opened or its device went away, or the recording could not be written, 2
// bad arguments. `joysticks` is null where the program reads none.
int run_record_command(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out,
                       std::ostream& err);

}  // namespace varnet::cli
