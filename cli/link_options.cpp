// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_options.h"

#include "cli/arguments.h"
#include "cli/joystick_commands.h"
#include "cli/port_messages.h"
#include "serial/serial_link.h"

#include <climits>
#include <ostream>

namespace varnet::cli {

namespace {

// Where a joystick is read there is no line: what sets up a line has no place beside it.
std::optional<std::string> joystick_conflict(const LinkOptions& options) {
    // Names the first conflict only: with --port and --baud both given, the message speaks of
    // --port.
    if (!options.port.empty()) return "--port";
    // The protocol has a default, so its value cannot show whether it was given; the flag can,
    // even for the cable named outright.
    if (options.protocol_given) return "--protocol";
    // 0 stands for not given, and take_link_option accepts nothing below 1.
    if (options.baud > 0) return "--baud";
    return std::nullopt;
}

}  // namespace

// Goes together with take_link_option, whose last branch treats what is left as --baud: a name
// added here needs a branch there.
bool is_link_option(std::string_view name) {
    return name == "--port" || name == "--joystick" || name == "--protocol" || name == "--baud";
}

std::optional<std::string> take_protocol_option(const std::string& text, Protocol& protocol) {
    const auto named = protocol_named(text);
    // An unknown name leaves `protocol` as it was.
    if (!named) return "option --protocol: '" + text + "' is not one of " + protocol_names();
    protocol = *named;
    return std::nullopt;
}

std::optional<std::string> take_link_option(std::string_view name, const std::string& text, LinkOptions& options) {
    if (name == "--port") {
        options.port = text;
    } else if (name == "--joystick") {
        options.joystick = text;
    } else if (name == "--protocol") {
        options.protocol_given = true;
        return take_protocol_option(text, options.protocol);
    } else {
        // The upper limit keeps the cast to int below from losing anything.
        const auto baud = parse_integer(text, 1, INT_MAX);
        if (!baud) return "option --baud: '" + text + "' is not a positive whole number of bits a second";
        options.baud = static_cast<int>(*baud);
    }
    return std::nullopt;
}

std::optional<std::string> link_options_problem(const LinkOptions& options, std::string_view command) {
    const std::string help = " (see 'varnet " + std::string(command) + " --help')";
    // An empty joystick name counts as none given, so a port is then required.
    if (options.joystick.empty()) {
        if (options.port.empty()) return "give the serial port with --port NAME, or a joystick with --joystick" + help;
        return std::nullopt;
    }
    if (const auto conflict = joystick_conflict(options)) {
        return "--joystick reads a joystick, which has no serial port: leave out " + *conflict + help;
    }
    return std::nullopt;
}

std::string frames_caption(Protocol protocol) {
    return protocol == Protocol::cable ? std::string() : std::string(traits_of(protocol).caption) + " ";
}

std::variant<OpenedLink, int> open_link(const LinkOptions& options, Joysticks* joysticks, SerialLink& link,
                                        ChannelTable& table, std::string_view command, std::ostream& err) {
    // Holds for a serial port; a joystick replaces it with the count that choose_joystick returns.
    int channels = traits_of(options.protocol).channels;
    // With both a joystick and a port set, the joystick would be read without a word, so
    // link_options_problem has to be asked before this.
    if (options.joystick.empty()) {
        link.port_name = options.port;
        link.protocol = options.protocol;
        link.baud = options.baud;
    } else {
        auto chosen = choose_joystick(joysticks, options.joystick, link);
        if (const auto* problem = std::get_if<std::string>(&chosen)) {
            err << "varnet " << command << ": " << *problem << '\n';
            return 1;
        }
        channels = std::get<int>(chosen);
    }
    // The link has to be filled in by now, as this opens what it names.
    if (auto failure = open_port(link, table)) {
        report_open_failure(command, *failure, link, err);
        return 1;
    }
    return OpenedLink{channels};
}

}  // namespace varnet::cli
