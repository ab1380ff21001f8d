// SPDX-License-Identifier: GPL-3.0-or-later
#include "varnet_command.h"

#include "cli/joystick_commands.h"
#include "cli/linkage_command.h"
#include "cli/model_command.h"
#include "cli/monitor_command.h"
#include "cli/record_command.h"
#if !defined(_WIN32)
#include "cli/replay_command.h"
#include "cli/txsim_command.h"
#endif

#include <ostream>

namespace varnet::cli {

namespace {

// Picks the subcommand by the first argument and passes it the remaining ones, returning its exit
// status unchanged. The Joysticks pointer is handed on only to the three commands that can read a
// joystick. The general help is put together from two constants and the joystick line, which comes
// from a function.
constexpr std::string_view usage_start =
    "usage: varnet COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n";

constexpr std::string_view usage_end =
    "  linkage   solve the servo linkage for given servo angles and print CSV\n"
    "  model     solve every surface of a model file at both ends of its travel and print CSV\n"
    "  monitor   read the transmitter cable or a receiver on a serial port, or a joystick,\n"
    "            and print the channels as CSV\n"
    "  record    record every frame of the transmitter cable or a receiver on a serial port,\n"
    "            or of a joystick, as CSV\n"
    "  replay    play a recording back as a transmitter on a pseudo-terminal (not on Windows)\n"
    "  txsim     simulate a transmitter and its cable on a pseudo-terminal (not on Windows)\n"
    "\n"
    "'varnet COMMAND --help' describes a command.\n";

std::string usage() {
    return std::string(usage_start) + std::string(joysticks_command_summary()) + std::string(usage_end);
}

}  // namespace

int run_varnet(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out, std::ostream& err) {
    // Has to come before front(), which needs an argument. Running without a command is an error,
    // so the usage goes to err with status 2, whereas help that was asked for goes to out with 0.
    if (args.empty()) {
        err << usage();
        return 2;
    }
    const std::string& command = args.front();
    // A view without the command's name, not a copy; for a lone command it is empty.
    const auto rest = args.subspan(1);
    if (command == "--help" || command == "-h" || command == "help") {
        out << usage();
        return 0;
    }
    if (command == "--version") {
        // VARNET_VERSION has to be a string literal, as it is joined to its neighbours at compile
        // time.
        out << "varnet " VARNET_VERSION "\n";
        return 0;
    }
    if (command == "linkage") return run_linkage_command(rest, out, err);
    if (command == "model") return run_model_command(rest, out, err);
    if (command == "joysticks") return run_joysticks_command(rest, joysticks, out, err);
    if (command == "monitor") return run_monitor_command(rest, joysticks, out, err);
    if (command == "record") return run_record_command(rest, joysticks, out, err);
#if defined(_WIN32)
    // These names are still recognised here, so the user learns the reason, with status 1, and is
    // not told that the command is unknown.
    if (command == "txsim" || command == "replay") {
        err << "varnet " << command << ": needs a pseudo-terminal, which Windows does not have; run it on Linux "
            << "or macOS and read it here through a serial cable.\n";
        return 1;
    }
#else
    if (command == "replay") return run_replay_command(rest, out, err);
    if (command == "txsim") return run_txsim_command(rest, out, err);
#endif
    // Reached only when no name matched, since each branch above returns.
    err << "varnet: unknown command '" << command << "' (see 'varnet --help')\n";
    return 2;
}

}  // namespace varnet::cli
