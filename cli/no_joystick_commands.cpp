// SPDX-License-Identifier: GPL-3.0-or-later
// The joystick commands of a build without SDL2: they say that this build reads none.
#include "joystick_commands.h"

#include "cli/arguments.h"

#include <ostream>

namespace varnet::cli {

namespace {

// Answers for joysticks where none are read, without ever looking at the Joysticks pointer it is
// passed. The joysticks command prints its help or fails with status 1, choose_joystick gives back
// a message and no index, and the two usage texts keep the option listed while saying it has no
// effect here.
constexpr std::string_view usage =
    "usage: varnet joysticks\n"
    "\n"
    "Would list the joysticks and radios in USB joystick mode that the system sees, but\n"
    "this build of varnet reads no joysticks: it was built without SDL2, as the Windows\n"
    "build of the command line is. varnet built where SDL2 is installed reads them.\n"
    "Exit status: 1.\n";

}  // namespace

int run_joysticks_command(std::span<const std::string> args, Joysticks*, std::ostream& out, std::ostream& err) {
    // Help is tested first, so asking for it succeeds on out; every other call ends with the
    // message on err.
    if (wants_help(args)) {
        out << usage;
        return 0;
    }
    err << "varnet joysticks: " << no_joysticks_read << ".\n";
    return 1;
}

// The string alternative carries the refusal; the link is left untouched.
std::variant<int, std::string> choose_joystick(Joysticks*, std::string_view, SerialLink&) {
    return std::string(no_joysticks_read);
}

std::string_view joysticks_command_summary() {
    return "  joysticks list the joysticks the system sees; this build of varnet reads no joysticks\n";
}

std::string_view monitor_joystick_usage() {
    return "  --joystick INDEX|NAME  read a joystick instead of a port; this build of varnet reads\n"
           "                  no joysticks\n";
}

std::string_view record_joystick_usage() { return monitor_joystick_usage(); }

}  // namespace varnet::cli
