// SPDX-License-Identifier: GPL-3.0-or-later
#include "txsim_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "serial/channel_table.h"
#include "serial/simulated_transmitter.h"

#include <ostream>
#include <sstream>
#include <variant>

namespace varnet::cli {

namespace {

constexpr std::string_view usage =
    "usage: varnet txsim [--rate FPS] [--values V,V,...] [--device PATH]\n"
    "\n"
    "Simulates a transmitter and its cable: creates a pseudo-terminal, prints the path of\n"
    "its port side on the first line, and streams frames (a 0xFF sync byte and the channel\n"
    "bytes) to the program that opens that path, until Ctrl-C or until that program\n"
    "closes the port. Try: varnet monitor --port PATH\n"
    "  --rate FPS       frames a second (default 50); more than a 19200-baud cable carries\n"
    "                   (147.7) is sent at that maximum\n"
    "  --values V,...   1 to 12 channel values from 0 to 254, sent unchanged (default: 12\n"
    "                   channels moving slowly through their travel)\n"
    "  --device PATH    write to this serial device instead; then only Ctrl-C stops\n";

std::optional<std::vector<std::uint8_t>> parse_values(const std::string& text) {
    std::vector<std::uint8_t> values;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const auto value = parse_integer(item, 0, 254);
        if (!value) return std::nullopt;
        values.push_back(static_cast<std::uint8_t>(*value));
    }
    if (values.empty() || values.size() > channel_count || text.back() == ',') return std::nullopt;
    return values;
}

std::variant<TransmitterSettings, std::string> parse_settings(std::span<const std::string> args) {
    TransmitterSettings settings;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        if (name != "--rate" && name != "--values" && name != "--device") {
            return "unknown option '" + name + "' (see 'varnet txsim --help')";
        }
        const auto text = reader.value();
        if (!text || text->empty()) return "option " + name + " needs a value";
        if (name == "--rate") {
            const auto rate = parse_finite(*text);
            if (!rate || !(*rate > 0)) return "option --rate: '" + *text + "' is not a positive number of frames a second";
            settings.frames_per_second = *rate;
        } else if (name == "--values") {
            const auto values = parse_values(*text);
            if (!values) return "option --values: '" + *text + "' is not 1 to 12 comma-separated whole numbers from 0 to 254";
            settings.fixed_values = *values;
        } else {
            settings.device_path = *text;
        }
    }
    return settings;
}

}  // namespace

int run_txsim_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<TransmitterSettings>("txsim", usage, args, out, err, parse_settings);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    SimulatedTransmitter transmitter(std::get<TransmitterSettings>(parsed));
    InterruptNotifier notifier(transmitter.stop_signal());
    if (auto failure = transmitter.start()) {
        err << "varnet txsim: " << *failure << '\n';
        return 1;
    }
    out << transmitter.port_path() << std::endl;
    err << "varnet txsim: " << transmitter.frames_per_second() << " frames a second to " << transmitter.port_path()
        << "; Ctrl-C stops\n";
    if (transmitter.wait() == SimulatedTransmitter::End::write_failed) {
        err << "varnet txsim: " << transmitter.port_path() << " refused the data; stopped.\n";
        return 1;
    }
    return 0;
}

}  // namespace varnet::cli
