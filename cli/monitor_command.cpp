// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "cli/joystick_commands.h"
#include "cli/link_options.h"
#include "cli/port_messages.h"
#include "platform/number_format.h"
#include "serial/serial_link.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace varnet::cli {

namespace {

constexpr std::string_view usage_start =
    "usage: varnet monitor --port NAME [--protocol NAME] [--baud N] [--ticks N] [--interval MS]\n"
    "                      [--stats] [--reconnect]\n"
    "       varnet monitor --joystick INDEX|NAME [--ticks N] [--interval MS] [--stats] [--reconnect]\n"
    "\n"
    "Reads a serial port as the analyser's display does: the transmitter cable, or a\n"
    "receiver's CRSF, SBUS or iBUS output; or a joystick. Every interval it takes the\n"
    "channel values (on the cable those of the last frame, asking for the next; from a\n"
    "receiver or a joystick its newest frame) and prints CSV, 'tick,ch1,...,chN', one line\n"
    "per tick as it happens; 'tick' numbers the rows printed. N and the units are the\n"
    "protocol's own: cable 12 raw values, 131 the centre and 83 units either side full\n"
    "travel; crsf and sbus 16 11-bit values, 992 the centre and 800 either side full\n"
    "travel; ibus 14 values in microseconds, 1500 the centre. A receiver's channel fields\n"
    "stay empty until its first frame.\n"
    "  --port NAME     the serial port: COM1 to COM6, or a device path such as /dev/ttyUSB0\n"
    "  --protocol NAME what the port carries: cable (the default), crsf, sbus or ibus\n"
    "  --baud N        the line's rate in bits a second, instead of the protocol's own\n"
    "                  (cable 19200, crsf 420000, sbus 100000, ibus 115200)\n";

constexpr std::string_view usage_end =
    "  --ticks N       stop after N rows (default: run until Ctrl-C)\n"
    "  --interval MS   milliseconds between ticks, 1 to 60000 (default 100)\n"
    "  --stats         add the link itself to each row: 'signal,frames_per_s,bytes_per_s,\n"
    "                  bad_frames'. signal is 'live', 'failsafe' when a live SBUS receiver\n"
    "                  says it has lost the transmitter, or 'none' when no complete frame\n"
    "                  came in the last 0.5 s; the rates are over the last second, with one\n"
    "                  decimal; bad_frames counts, since the start, the runs from one sync\n"
    "                  byte to the next of a length the transmitter does not send (from a\n"
    "                  receiver: the frames that failed its checks)\n"
    "  --reconnect     when the device goes away (an adapter or a joystick unplugged), say\n"
    "                  so on standard error, print no rows while it is away, check about\n"
    "                  once a second whether it is back, and then go on; Ctrl-C ends the\n"
    "                  wait. The device must open at the start all the same\n"
    "Exit status: 0 done, 1 the port or joystick could not be opened or its device went away\n"
    "(with --reconnect: came back but could not be opened), 2 bad options.\n";

std::string usage() {
    return std::string(usage_start) + std::string(monitor_joystick_usage()) + std::string(usage_end);
}

// How often a wait for a lost device looks whether it is back: soon enough for a
// person plugging an adapter back in, rare enough to cost nothing.
constexpr std::chrono::seconds device_check_interval{1};

struct MonitorRequest {
    LinkOptions link;
    std::optional<long long> ticks;
    long long interval_ms = 100;
    bool stats = false;
    bool reconnect = false;
};

// The options that take no value; null for any other name.
bool MonitorRequest::*flag_option(std::string_view name) {
    if (name == "--stats") return &MonitorRequest::stats;
    if (name == "--reconnect") return &MonitorRequest::reconnect;
    return nullptr;
}

std::variant<MonitorRequest, std::string> parse_request(std::span<const std::string> args) {
    MonitorRequest request;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        if (const auto flag = flag_option(name)) {
            if (reader.has_inline_value()) return "option " + name + " takes no value";
            request.*flag = true;
            continue;
        }
        if (name != "--ticks" && name != "--interval" && !is_link_option(name)) {
            return "unknown option '" + name + "' (see 'varnet monitor --help')";
        }
        const auto text = reader.value();
        if (!text || text->empty()) return "option " + name + " needs a value";
        if (is_link_option(name)) {
            if (auto failure = take_link_option(name, *text, request.link)) return *failure;
        } else if (name == "--ticks") {
            request.ticks = parse_integer(*text, 1, 1'000'000'000);
            if (!request.ticks) return "option --ticks: '" + *text + "' is not a whole number of at least 1";
        } else {
            const auto interval = parse_integer(*text, 1, 60'000);
            if (!interval) return "option --interval: '" + *text + "' is not a whole number from 1 to 60000";
            request.interval_ms = *interval;
        }
    }
    if (auto problem = link_options_problem(request.link, "monitor")) return *problem;
    return request;
}

// "tick,ch1,...,chN".
std::string channel_columns(int channels) {
    std::string columns = "tick";
    for (int channel = 1; channel <= channels; ++channel) columns += ",ch" + std::to_string(channel);
    return columns;
}

// A joystick's values are shown in percent: its own units (1 to 65535) mean nothing to
// a person. A joystick has no line either, so its link shows no bytes and no bad frames,
// and a reading of it is an update rather than a frame off a line.
bool shown_in_percent(Protocol protocol) { return protocol == Protocol::joystick; }

std::string_view stats_columns(Protocol protocol) {
    return shown_in_percent(protocol) ? ",signal,updates_per_s" : ",signal,frames_per_s,bytes_per_s,bad_frames";
}

std::string_view signal_of(const LinkStatus& status) {
    if (status.failsafe) return "failsafe";
    return status.live ? "live" : "none";
}

// A fixed '.' whatever the locale: the columns are read by scripts.
std::string decimal(double value) { return format_fixed(value, 1, "."); }

void write_value(std::ostream& out, std::uint16_t value, Protocol protocol) {
    if (shown_in_percent(protocol)) {
        out << decimal(channel_percent(value, traits_of(protocol).scale));
    } else {
        out << value;
    }
}

void write_stats(std::ostream& out, const LinkStatus& status, std::uint64_t bad_frames, Protocol protocol) {
    out << ',' << signal_of(status) << ',' << decimal(status.frames_per_second);
    if (!shown_in_percent(protocol)) out << ',' << decimal(status.bytes_per_second) << ',' << bad_frames;
}

// One run of the command on an open link: the rows printed, and the link's rates and
// bad frames over every connection the port had.
class MonitorRun {
public:
    MonitorRun(const MonitorRequest& request, int channels, SerialLink& link, ChannelTable& table,
               std::ostream& out, std::ostream& err)
        : request_(request),
          channels_(channels),
          protocol_(protocol_of_port(link)),
          link_(link),
          table_(table),
          out_(out),
          err_(err),
          notifier_(interrupt_) {}

    // Ticks until the row count is reached, Ctrl-C, or the device goes and does not
    // come back; returns the exit status.
    int run() {
        out_ << channel_columns(channels_) << (request_.stats ? stats_columns(protocol_) : "") << std::endl;
        rates_.restart(link_.health.counters());
        const std::chrono::milliseconds interval(request_.interval_ms);
        auto next = std::chrono::steady_clock::now();
        while (!request_.ticks || rows_ < *request_.ticks) {
            next += interval;
            if (interrupt_.wait_until(next)) return 0;
            if (link_.device_lost.load()) {
                if (!request_.reconnect) return report_device_gone();
                if (const auto status = wait_for_device()) return *status;
                // The ticks start afresh rather than catch up on the time away.
                next = std::chrono::steady_clock::now();
                continue;
            }
            write_row();
        }
        return 0;
    }

private:
    void write_row() {
        out_ << ++rows_;
        // Counted before the values are taken: a receiver's table holds no frame of its
        // own before the first, only the centre, which must not pass for one.
        const bool no_frame_yet = table_.protocol != Protocol::cable && table_.frames_completed.load() == 0;
        const ChannelValues values = take_channels(table_);
        for (int channel = 0; channel < channels_; ++channel) {
            out_ << ',';
            if (!no_frame_yet) write_value(out_, values[static_cast<std::size_t>(channel)], protocol_);
        }
        if (request_.stats) {
            const LinkStatus status = rates_.sample(link_.health.counters());
            write_stats(out_, status, earlier_bad_frames_ + status.bad_frames, protocol_);
        }
        // Flushed at once, so that a pipe sees each row as it happens.
        out_ << std::endl;
    }


    int report_device_gone() {
        err_ << "varnet monitor: the device of port " << link_.port_name
             << " has gone (unplugged, or the other end closed); plug it back in and start again.\n";
        return 1;
    }

    // Closes the lost port and opens it again once its device is back. Returns the exit
    // status when the command is to end instead: 0 on Ctrl-C, 1 when the device came
    // back but cannot be opened for good.
    std::optional<int> wait_for_device() {
        // The counters start over with the next open; the column goes on from here.
        earlier_bad_frames_ += link_.health.counters().bad_frames.load();
        close_port(link_);
        err_ << "varnet: " << link_.port_name << " lost, waiting for it to come back" << std::endl;
        for (;;) {
            if (interrupt_.wait_until(std::chrono::steady_clock::now() + device_check_interval)) return 0;
            if (!link_device_present(link_)) continue;
            // Rows after the return start from a centred table, as the first rows do,
            // so that no value of the lost connection passes for one of the new.
            reset_channel_table(table_, protocol_);
            const auto failure = open_port(link_, table_);
            if (!failure) break;
            if (!still_settling(*failure)) {
                report_open_failure("monitor", *failure, link_, err_);
                return 1;
            }
        }
        rates_.restart(link_.health.counters());
        err_ << "varnet: " << link_.port_name << " is back" << std::endl;
        return std::nullopt;
    }

    // A device that has just appeared may not answer yet, and the system may give it
    // its group's permissions a moment after the node exists: both pass by the next
    // check. Any other failure will not.
    static bool still_settling(const OpenFailure& failure) {
        return failure.kind == OpenError::not_found || failure.kind == OpenError::permission_denied;
    }

    const MonitorRequest& request_;
    const int channels_;
    const Protocol protocol_;
    SerialLink& link_;
    ChannelTable& table_;
    std::ostream& out_;
    std::ostream& err_;
    WakeSignal interrupt_;
    InterruptNotifier notifier_;
    LinkRates rates_;
    long long rows_ = 0;
    std::uint64_t earlier_bad_frames_ = 0;
};

}  // namespace

int run_monitor_command(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out,
                        std::ostream& err) {
    auto parsed = read_request<MonitorRequest>("monitor", usage(), args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const MonitorRequest& request = std::get<MonitorRequest>(parsed);
    // The table first: the reader the link starts decodes into it until close_port.
    ChannelTable table;
    SerialLink link;
    const auto opened = open_link(request.link, joysticks, link, table, "monitor", err);
    if (const auto* status = std::get_if<int>(&opened)) return *status;
    const int status = MonitorRun(request, std::get<OpenedLink>(opened).channels, link, table, out, err).run();
    close_port(link);
    return status;
}

}  // namespace varnet::cli
