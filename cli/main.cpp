// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/varnet_command.h"

#if defined(VARNET_WITH_JOYSTICK)
#include "joystick/joysticks.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#if defined(VARNET_WITH_JOYSTICK)
    // The one owner of the system's joystick support for the run; a command that does not
    // read a joystick leaves it alone.
    varnet::Joysticks joysticks;
    return varnet::cli::run_varnet(args, &joysticks, std::cout, std::cerr);
#else
    return varnet::cli::run_varnet(args, nullptr, std::cout, std::cerr);
#endif
}
