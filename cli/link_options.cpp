// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_options.h"

#include "cli/arguments.h"

#include <climits>

namespace varnet::cli {

namespace {

// The names --protocol takes, for a message.
std::string protocol_names() {
    std::string names;
    for (const Protocol protocol : all_protocols) {
        names += (names.empty() ? "" : ", ") + std::string(traits_of(protocol).name);
    }
    return names;
}

}  // namespace

bool is_link_option(std::string_view name) { return name == "--protocol" || name == "--baud"; }

std::optional<std::string> take_link_option(std::string_view name, const std::string& text, LinkOptions& options) {
    if (name == "--protocol") {
        const auto protocol = protocol_named(text);
        if (!protocol) return "option --protocol: '" + text + "' is not one of " + protocol_names();
        options.protocol = *protocol;
    } else {
        const auto baud = parse_integer(text, 1, INT_MAX);
        if (!baud) return "option --baud: '" + text + "' is not a positive whole number of bits a second";
        options.baud = static_cast<int>(*baud);
    }
    return std::nullopt;
}

std::string frames_caption(Protocol protocol) {
    return protocol == Protocol::cable ? std::string() : std::string(traits_of(protocol).caption) + " ";
}

}  // namespace varnet::cli
