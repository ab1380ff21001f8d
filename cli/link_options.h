// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands that read a source (`varnet monitor`, `varnet record`) read: a
// serial port (--port NAME, with --protocol NAME and --baud N for what it carries) or a
// joystick (--joystick INDEX|NAME); and the opening of that source through the link.

#include "serial/protocol.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnet {
class Joysticks;
struct ChannelTable;
struct SerialLink;
}  // namespace varnet

namespace varnet::cli {

struct LinkOptions {
    std::string port;
    std::string joystick;  // the index, name or port name given with --joystick
    Protocol protocol = Protocol::cable;
    bool protocol_given = false;
    int baud = 0;  // 0: the protocol's own rate
};

// --port, --joystick, --protocol and --baud: the options that take_link_option takes.
bool is_link_option(std::string_view name);

// Takes the value of --protocol into `protocol`; a message for an unknown name.
std::optional<std::string> take_protocol_option(const std::string& text, Protocol& protocol);

// Takes one of the link options with its value into `options`; a message for a bad value.
std::optional<std::string> take_link_option(std::string_view name, const std::string& text, LinkOptions& options);

// A message when the options name no source, or a joystick together with what only a
// serial port has; `command` names the command for its help, as in "monitor".
std::optional<std::string> link_options_problem(const LinkOptions& options, std::string_view command);

// "CRSF " before "frames" in a message; nothing for the cable, whose messages stay as
// they were before receivers were read.
std::string frames_caption(Protocol protocol);

// The link opened on what the options name: the channels its rows have.
struct OpenedLink {
    int channels;
};

// Points `link` at the port or the joystick the options name and opens it, reading into
// `table`. On failure says why on `err` ("varnet COMMAND: ...") and returns the exit
// status, 1. `joysticks` is null where the program reads none.
std::variant<OpenedLink, int> open_link(const LinkOptions& options, Joysticks* joysticks, SerialLink& link,
                                        ChannelTable& table, std::string_view command, std::ostream& err);

}  // namespace varnet::cli
