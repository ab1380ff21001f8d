// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `varnet`: the analyser's command-line tools, one subcommand each.

#include <iosfwd>
#include <span>
#include <string>

namespace varnet {
class Joysticks;
}

namespace varnet::cli {

// Runs `varnet ARGS...` (without the program name) and returns the exit status.
// `joysticks` are the program's, made by its main(); null where it reads none (a build
// without SDL2), and then the commands say so when asked for a joystick.
int run_varnet(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out, std::ostream& err);

}  // namespace varnet::cli
