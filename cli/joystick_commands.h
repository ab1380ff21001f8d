// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joysticks on the command line: `varnet joysticks`, and the joystick that
// --joystick names for `varnet monitor` and `varnet record`. A build that reads
// joysticks (SDL2 found) has them in joystick_commands.cpp; a build without them (the
// Windows cross-compile) has no_joystick_commands.cpp in its place, which says so.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace varnet {
class Joysticks;
struct SerialLink;
}  // namespace varnet

namespace varnet::cli {

// What the command line says, after "varnet COMMAND: ", where the program has no
// joysticks to offer.
inline constexpr std::string_view no_joysticks_read = "this build of varnet reads no joysticks";

// `varnet joysticks ARGS...`: the joysticks the system sees, as CSV. Returns the exit
// status: 0 listed (none plugged in included), 1 no joystick can be read at all, 2 bad
// arguments. `joysticks` is null where the program reads none.
int run_joysticks_command(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out,
                          std::ostream& err);

// Makes the joystick `index_or_name` names (its index, name or port name) `link`'s port,
// read through `joysticks`; returns the channels its frames fill. A message for a person
// instead when it is not plugged in (naming the joysticks that are) or no joystick can
// be read.
std::variant<int, std::string> choose_joystick(Joysticks* joysticks, std::string_view index_or_name,
                                               SerialLink& link);

// The line of `varnet --help` for `varnet joysticks`.
std::string_view joysticks_command_summary();
// The lines of `varnet monitor --help` and `varnet record --help` on --joystick.
std::string_view monitor_joystick_usage();
std::string_view record_joystick_usage();

}  // namespace varnet::cli
