#include "command_line.h"

#include "cli/arguments.h"

namespace varnet {

namespace {

constexpr const char* usage =
    "usage: varnet-analyser [--port DEVICE] [--simulate]\n"
    "\n"
    "The Varnet signal analyser: shows the channels of an RC transmitter cable and\n"
    "simulates the servo linkage that one channel drives.\n"
    "  --port DEVICE  serial device of the transmitter cable, for example /dev/ttyUSB0\n"
    "                 (without it, the port chosen in the COMx menu is used)\n"
    "  --simulate     try the analyser without a cable: a simulated transmitter inside\n"
    "                 the program becomes the port, its 12 channels each sweeping their\n"
    "                 travel at their own slow pace (about ten seconds from end to end);\n"
    "                 press MONITOR to start reading them and MANUAL to stop\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

CommandLineResult refuse(const std::string& message) {
    return {std::nullopt, 2, "", "varnet-analyser: " + message + " (see 'varnet-analyser --help')\n"};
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
        } else if (name == "--port") {
            const auto device = reader.value();
            if (!device || device->empty()) return refuse("option --port needs a device, for example /dev/ttyUSB0");
            options.port = *device;
        } else {
            return refuse("unknown option '" + name + "'");
        }
    }
    if (options.simulate && options.port) return refuse("give either --port or --simulate, not both");
    return {options, 0, "", ""};
}

}  // namespace varnet
