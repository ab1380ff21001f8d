// SPDX-License-Identifier: GPL-3.0-or-later
#include "txsim_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "serial/protocol.h"
#include "serial/simulated_transmitter.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace varnet::cli {

namespace {

// Collects the options into TransmitterSettings, starts a SimulatedTransmitter with them and waits
// for it to end. Parsing has two stages: the loop stores what can be judged alone and keeps
// --values as text, then check_for_protocol judges what depends on the protocol. That lets
// --values and --failsafe stand before --protocol. The port's path is the only thing a run prints
// on out; rate and errors go to err.
constexpr std::string_view usage =
    "usage: varnet txsim [--protocol NAME] [--rate FPS] [--values V,V,...] [--device PATH]\n"
    "                    [--failsafe]\n"
    "\n"
    "Simulates a transmitter and its cable, or a receiver's CRSF, SBUS or iBUS output:\n"
    "creates a pseudo-terminal, prints the path of its port side on the first line, and\n"
    "streams frames to the program that opens that path, until Ctrl-C or until that program\n"
    "closes the port. Try: varnet monitor --port PATH\n"
    "  --protocol NAME  what to send: cable (the default; a 0xFF sync byte and the channel\n"
    "                   bytes), crsf (16 channels, and link statistics every 10th frame),\n"
    "                   sbus (16 channels) or ibus (14 channels)\n"
    "  --rate FPS       frames a second (default: cable 50, crsf 150, sbus one every 14 ms,\n"
    "                   ibus one every 7 ms); more than the protocol's line carries (cable\n"
    "                   147.7, crsf 1532.8, sbus 333.3, ibus 360) is sent at that maximum\n"
    "  --values V,...   channel values sent unchanged, in the protocol's units: cable 1 to 12\n"
    "                   values from 0 to 254 (131 is the centre), crsf and sbus 1 to 16 from\n"
    "                   0 to 2047 (992), ibus 1 to 14 microseconds from 0 to 65535 (1500);\n"
    "                   crsf, sbus and ibus send the channels not given at the centre\n"
    "                   (default: every channel moving slowly through its travel)\n"
    "  --device PATH    write to this serial device instead, at the protocol's rate, parity\n"
    "                   and stop bits; then only Ctrl-C stops\n"
    "  --failsafe       sbus only: every frame says the receiver lost it and is in failsafe\n";

// The names --protocol takes, for a message.
std::string protocol_names() {
    std::string names;
    for (const Protocol protocol : all_protocols) {
        names += (names.empty() ? "" : ", ") + std::string(traits_of(protocol).name);
    }
    return names;
}

// Splits at the commas and holds each item to the range of the protocol's traits; one bad item
// refuses the whole list. For the cable, "131,0,254" gives three values and "131,255" none.
std::optional<std::vector<std::uint16_t>> parse_values(const std::string& text, const ProtocolTraits& traits) {
    std::vector<std::uint16_t> values;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const auto value = parse_integer(item, traits.lowest_value, traits.highest_value);
        if (!value) return std::nullopt;
        // The cast loses nothing for the ranges the usage gives, whose highest value, 65535, just
        // fits 16 bits.
        values.push_back(static_cast<std::uint16_t>(*value));
    }
    // getline yields no last item after a trailing comma, so "131," would pass as one value
    // without the test of the last character. The test for no values comes first and keeps back()
    // from being called on an empty text.
    if (values.empty() || std::ssize(values) > traits.channels || text.back() == ',') return std::nullopt;
    return values;
}

// Takes the option `name` with its value into `settings`; --values only as text, for
// the protocol given after it may judge it. A message for a bad value.
std::optional<std::string> take_option(const std::string& name, const std::string& text, TransmitterSettings& settings,
                                       std::string& values_text) {
    if (name == "--rate") {
        const auto rate = parse_finite(text);
        // Written as a negated comparison, which refuses zero and negative numbers and would
        // refuse a NaN as well.
        if (!rate || !(*rate > 0)) return "option --rate: '" + text + "' is not a positive number of frames a second";
        settings.frames_per_second = *rate;
    } else if (name == "--protocol") {
        const auto protocol = protocol_named(text);
        if (!protocol) return "option --protocol: '" + text + "' is not one of " + protocol_names();
        settings.protocol = *protocol;
    } else if (name == "--values") {
        // A second --values replaces the first, which is then never checked.
        values_text = text;
    } else {
        // What is left is --device, but only because parse_settings lets no other name through; a
        // new option needs its name there and a branch here.
        settings.device_path = text;
    }
    return std::nullopt;
}

// The options that need the protocol, once all are read.
std::optional<std::string> check_for_protocol(const std::string& values_text, TransmitterSettings& settings) {
    const ProtocolTraits& traits = traits_of(settings.protocol);
    if (settings.failsafe && settings.protocol != Protocol::sbus) {
        return "option --failsafe: only SBUS frames carry a failsafe flag (give --protocol sbus)";
    }
    // Empty can only mean that --values was not given, since parse_settings refuses an empty
    // value; fixed_values then keeps its default.
    if (values_text.empty()) return std::nullopt;
    const auto values = parse_values(values_text, traits);
    if (!values) {
        return "option --values: '" + values_text + "' is not 1 to " + std::to_string(traits.channels) +
               " comma-separated whole numbers from " + std::to_string(traits.lowest_value) + " to " +
               std::to_string(traits.highest_value);
    }
    settings.fixed_values = *values;
    return std::nullopt;
}

std::variant<TransmitterSettings, std::string> parse_settings(std::span<const std::string> args) {
    TransmitterSettings settings;
    std::string values_text;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        if (name == "--failsafe") {
            // A flag is either there or not, so --failsafe=0 is refused and not taken as switching
            // it on.
            if (reader.has_inline_value()) return "option --failsafe takes no value";
            settings.failsafe = true;
            // Skips the request for a value below, which a flag does not have.
            continue;
        }
        // Checked before the value is read, so an unknown option is named as such even when it is
        // the last argument.
        if (name != "--rate" && name != "--values" && name != "--device" && name != "--protocol") {
            return "unknown option '" + name + "' (see 'varnet txsim --help')";
        }
        const auto text = reader.value();
        if (!text || text->empty()) return "option " + name + " needs a value";
        if (auto failure = take_option(name, *text, settings, values_text)) return *failure;
    }
    if (auto failure = check_for_protocol(values_text, settings)) return *failure;
    return settings;
}

// "CRSF " before "frames a second"; nothing for the cable, as ever.
std::string frames_caption(Protocol protocol) {
    return protocol == Protocol::cable ? std::string() : std::string(traits_of(protocol).caption) + " ";
}

}  // namespace

int run_txsim_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<TransmitterSettings>("txsim", usage, args, out, err, parse_settings);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const TransmitterSettings& settings = std::get<TransmitterSettings>(parsed);
    // Made from the settings but not yet running: start can fail, and its message is printed with
    // status 1.
    SimulatedTransmitter transmitter(settings);
    // Connected before start, so Ctrl-C is heard from the beginning; being declared later, it is
    // also destroyed before the transmitter whose signal it was given.
    InterruptNotifier notifier(transmitter.stop_signal());
    if (auto failure = transmitter.start()) {
        err << "varnet txsim: " << *failure << '\n';
        return 1;
    }
    // The path goes out alone on its line and is flushed at once, as the reader needs it to open
    // the port while this thread blocks in wait.
    out << transmitter.port_path() << std::endl;
    // The rate is asked of the transmitter and not of the settings, because the protocol's default
    // or its line's maximum may apply instead of the number given.
    err << "varnet txsim: " << transmitter.frames_per_second() << ' ' << frames_caption(settings.protocol)
        << "frames a second to " << transmitter.port_path() << "; Ctrl-C stops\n";
    // Waits for the end of the stream; an end other than a failed write, such as Ctrl-C, is a
    // normal one with status 0.
    if (transmitter.wait() == SimulatedTransmitter::End::write_failed) {
        err << "varnet txsim: " << transmitter.port_path() << " refused the data; stopped.\n";
        return 1;
    }
    return 0;
}

}  // namespace varnet::cli
