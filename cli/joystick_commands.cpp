// SPDX-License-Identifier: GPL-3.0-or-later
#include "joystick_commands.h"

#include "cli/arguments.h"
#include "cli/command_output.h"
#include "joystick/joysticks.h"
#include "serial/serial_link.h"

#include <cstdio>
#include <ostream>
#include <vector>

namespace varnet::cli {

namespace {

// Lists the joysticks as CSV and makes the one that --joystick names the source of a link. Both
// jobs first settle whether joysticks can be read at all: a null pointer is tested before the
// failure that the object reports, and only then is it asked for its list or for one joystick. The
// other public functions return help texts, whose figures for channels and ranges are plain words
// and have to be kept in step by hand.
constexpr std::string_view usage =
    "usage: varnet joysticks\n"
    "\n"
    "Lists the joysticks the system sees, radios in USB joystick mode among them, as CSV:\n"
    "the header 'index,name,usb_id,axes,buttons', then a row per joystick: its index (from\n"
    "0), its name (in double quotes when it holds a comma or a double quote), its USB\n"
    "vendor and product id as 'vvvv:pppp' in hexadecimal (empty where the system does not\n"
    "know them), and its axes and buttons. Give the index or the name to 'varnet monitor\n"
    "--joystick' or 'varnet record --joystick'. With no joystick plugged in only the header\n"
    "is printed, and standard error says what to check (see docs/joysticks.md).\n"
    "Exit status: 0 listed, 1 the system's joystick support did not start, 2 bad options.\n";

// Carries nothing, as the command has no options; it gives read_request a type to return beside
// the exit status.
struct ListRequest {};

// Whatever the first argument is, it is refused, and those after it are not looked at.
std::variant<ListRequest, std::string> parse_request(std::span<const std::string> args) {
    if (args.empty()) return ListRequest{};
    return "unknown option '" + args.front() + "' (see 'varnet joysticks --help')";
}

// "1209:4f54"; empty when the system knows neither id.
std::string usb_id(const JoystickInfo& info) {
    // Only two zeros count as unknown: vendor 0x1209 with product 0 still prints "1209:0000".
    if (info.vendor_id == 0 && info.product_id == 0) return {};
    // Four digits, a colon, four digits and the closing null make exactly 10; snprintf would cut a
    // longer text and not write past the end.
    char text[10];
    std::snprintf(text, sizeof text, "%04x:%04x", info.vendor_id, info.product_id);
    return text;
}

// "0 'Joystick: EdgeTX Radio', 1 'Joystick: EdgeTX Radio #2'": the port names tell apart
// joysticks of one name, and --joystick takes them as they are.
std::string joysticks_present(const std::vector<JoystickInfo>& infos) {
    std::string text;
    for (const JoystickInfo& info : infos) {
        // `text` is empty only on the first turn, so the comma stands between entries and not
        // before them.
        text += (text.empty() ? "" : ", ") + std::to_string(info.index) + " '" + info.port + "'";
    }
    return text;
}

}  // namespace

int run_joysticks_command(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out,
                          std::ostream& err) {
    auto parsed = read_request<ListRequest>("joysticks", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    if (!joysticks) {
        err << "varnet joysticks: " << no_joysticks_read << ".\n";
        return 1;
    }
    if (const auto& failure = joysticks->failure()) {
        err << "varnet joysticks: " << *failure << '\n';
        return 1;
    }
    const std::vector<JoystickInfo> infos = joysticks->list();
    out << "index,name,usb_id,axes,buttons\n";
    for (const JoystickInfo& info : infos) {
        // The name is the one field that can hold a comma or a quote; the others are numbers or
        // hexadecimal digits with a colon.
        out << info.index << ',' << csv_field(info.name) << ',' << usb_id(info) << ',' << info.axes << ','
            << info.buttons << '\n';
    }
    // Sends the header out before the message below, so that the two come in order where both
    // streams share a terminal.
    out.flush();
    if (infos.empty()) {
        err << "varnet joysticks: no joystick is plugged in. A radio shows up once it is set to USB joystick "
               "mode on a data cable; docs/joysticks.md says what to check.\n";
    }
    return 0;
}

std::variant<int, std::string> choose_joystick(Joysticks* joysticks, std::string_view index_or_name,
                                               SerialLink& link) {
    // The messages returned here carry no "varnet COMMAND: " prefix, because open_link puts it in
    // front with the command it serves.
    if (!joysticks) return std::string(no_joysticks_read);
    if (const auto& failure = joysticks->failure()) return *failure;
    const std::optional<JoystickInfo> found = joysticks->find(index_or_name);
    if (!found) {
        const std::vector<JoystickInfo> present = joysticks->list();
        const std::string asked = "no joystick '" + std::string(index_or_name) + "' is plugged in";
        // Without this case the message would end in an empty list after "plugged in are".
        if (present.empty()) return asked + ", nor any other; docs/joysticks.md says what to check";
        return asked + "; plugged in are " + joysticks_present(present) + " (see 'varnet joysticks')";
    }
    // The link is changed only once the joystick is found, so a returned message leaves it as it
    // was.
    link.frame_source = joysticks;
    // The port name and not the text asked for: an index such as "1" is replaced by the name that
    // tells this joystick from another of the same name.
    link.port_name = found->port;
    return joystick_channel_count(found->axes, found->buttons);
}

std::string_view joysticks_command_summary() {
    return "  joysticks list the joysticks the system sees, radios in USB joystick mode among them,\n"
           "            as CSV\n";
}

std::string_view monitor_joystick_usage() {
    return "  --joystick INDEX|NAME  read a joystick, or a radio in USB joystick mode, instead of a\n"
           "                  port: its index, name or port name as 'varnet joysticks' lists them.\n"
           "                  The channels are its first 8 axes, then its buttons, 16 at the most,\n"
           "                  in percent of travel with one decimal (-100.0 to 100.0); --stats\n"
           "                  adds 'signal,updates_per_s', the readings of the last second (100\n"
           "                  a second while it is plugged in). Not with --port, --protocol or\n"
           "                  --baud\n";
}

std::string_view record_joystick_usage() {
    return "  --joystick INDEX|NAME  record a joystick, or a radio in USB joystick mode, instead\n"
           "                  of a port (its index, name or port name as 'varnet joysticks' lists\n"
           "                  them): '# protocol joystick' and 16 channels from 1 to 65535, 32768\n"
           "                  the centre, 32767 either side full travel; a hundred rows a second.\n"
           "                  Not with --port, --protocol or --baud\n";
}

}  // namespace varnet::cli
