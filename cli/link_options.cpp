// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_options.h"

#include "cli/arguments.h"

#include <climits>

namespace varnet::cli {

bool is_link_option(std::string_view name) { return name == "--protocol" || name == "--baud"; }

std::optional<std::string> take_protocol_option(const std::string& text, Protocol& protocol) {
    const auto named = protocol_named(text);
    if (!named) return "option --protocol: '" + text + "' is not one of " + protocol_names();
    protocol = *named;
    return std::nullopt;
}

std::optional<std::string> take_link_option(std::string_view name, const std::string& text, LinkOptions& options) {
    if (name == "--protocol") return take_protocol_option(text, options.protocol);
    const auto baud = parse_integer(text, 1, INT_MAX);
    if (!baud) return "option --baud: '" + text + "' is not a positive whole number of bits a second";
    options.baud = static_cast<int>(*baud);
    return std::nullopt;
}

std::string frames_caption(Protocol protocol) {
    return protocol == Protocol::cable ? std::string() : std::string(traits_of(protocol).caption) + " ";
}

}  // namespace varnet::cli
