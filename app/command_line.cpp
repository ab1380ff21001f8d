// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "cli/arguments.h"
#include "setup/servo_setup.h"

namespace varnet {

namespace {

constexpr const char* usage =
    "usage: varnet-analyser [--port DEVICE] [--simulate] [--reset-settings] [FILE.vservo]\n"
    "\n"
    "The Varnet signal analyser: shows the channels of an RC transmitter cable and\n"
    "simulates the servo linkage that one channel drives.\n"
    "  --port DEVICE  serial device of the transmitter cable, for example /dev/ttyUSB0\n"
    "                 (without it, the port chosen last in the COMx menu is used)\n"
    "  --simulate     try the analyser without a cable: a simulated transmitter inside\n"
    "                 the program becomes the port, its 12 channels each sweeping their\n"
    "                 travel at their own slow pace (about ten seconds from end to end);\n"
    "                 press MONITOR to start reading them and MANUAL to stop\n"
    "  --reset-settings  forget what earlier runs remembered: the port, the recent\n"
    "                 servo setups, the monitored channel and the places of the windows\n"
    "  FILE.vservo    a servo setup to open at start\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

CommandLineResult refuse(const std::string& message) {
    return {std::nullopt, 2, "", "varnet-analyser: " + message + " (see 'varnet-analyser --help')\n"};
}

// A setup file is known by its extension: the desktop's file managers hand over only
// files of that type, and a mistyped option is not taken for a file.
bool is_setup_file(const std::string& argument) {
    return !argument.starts_with("-") && argument.size() > setup_file_extension.size() &&
           argument.ends_with(setup_file_extension);
}

}  // namespace

CommandLineResult parse_analyser_command_line(std::span<const std::string> args) {
    AnalyserOptions options;
    cli::OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        if (name == "--help" || name == "-h") return {std::nullopt, 0, usage, ""};
        if (name == "--version") return {std::nullopt, 0, "varnet-analyser " VARNET_VERSION "\n", ""};
        if (name == "--simulate") {
            options.simulate = true;
        } else if (name == "--reset-settings") {
            options.reset_settings = true;
        } else if (is_setup_file(name)) {
            if (options.setup_file) return refuse("give one servo setup file, not two");
            options.setup_file = name;
        } else if (name == "--port") {
            const auto device = reader.value();
            if (!device || device->empty()) return refuse("option --port needs a device, for example /dev/ttyUSB0");
            options.port = *device;
        } else if (!name.starts_with("-")) {
            return refuse("'" + name + "' is neither an option nor a servo setup file (FILE.vservo)");
        } else {
            return refuse("unknown option '" + name + "'");
        }
    }
    if (options.simulate && options.port) return refuse("give either --port or --simulate, not both");
    return {options, 0, "", ""};
}

}  // namespace varnet
