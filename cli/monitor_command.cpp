// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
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

constexpr std::string_view usage =
    "usage: varnet monitor --port NAME [--protocol NAME] [--baud N] [--ticks N] [--interval MS]\n"
    "                      [--stats] [--reconnect]\n"
    "\n"
    "Reads a serial port as the analyser's display does: the transmitter cable, or a\n"
    "receiver's CRSF, SBUS or iBUS output. Every interval it takes the channel values (on\n"
    "the cable those of the last frame, asking for the next; from a receiver its newest\n"
    "frame) and prints CSV, 'tick,ch1,...,chN', one line per tick as it happens; 'tick'\n"
    "numbers the rows printed. N and the units are the protocol's own: cable 12 raw values,\n"
    "131 the centre and 83 units either side full travel; crsf and sbus 16 11-bit values,\n"
    "992 the centre and 800 either side full travel; ibus 14 values in microseconds, 1500\n"
    "the centre. A receiver's channel fields stay empty until its first frame.\n"
    "  --port NAME     the serial port: COM1 to COM6, or a device path such as /dev/ttyUSB0\n"
    "  --protocol NAME what the port carries: cable (the default), crsf, sbus or ibus\n"
    "  --baud N        the line's rate in bits a second, instead of the protocol's own\n"
    "                  (cable 19200, crsf 420000, sbus 100000, ibus 115200)\n"
    "  --ticks N       stop after N rows (default: run until Ctrl-C)\n"
    "  --interval MS   milliseconds between ticks, 1 to 60000 (default 100)\n"
    "  --stats         add the link itself to each row: 'signal,frames_per_s,bytes_per_s,\n"
    "                  bad_frames'. signal is 'live', 'failsafe' when a live SBUS receiver\n"
    "                  says it has lost the transmitter, or 'none' when no complete frame\n"
    "                  came in the last 0.5 s; the rates are over the last second, with one\n"
    "                  decimal; bad_frames counts, since the start, the runs from one sync\n"
    "                  byte to the next of a length the transmitter does not send (from a\n"
    "                  receiver: the frames that failed its checks)\n"
    "  --reconnect     when the device goes away (an adapter unplugged), say so on standard\n"
    "                  error, print no rows while it is away, check about once a second\n"
    "                  whether it is back, and then go on; Ctrl-C ends the wait. The port\n"
    "                  must open at the start all the same\n"
    "Exit status: 0 done, 1 the port could not be opened or its device went away (with\n"
    "--reconnect: came back but could not be opened), 2 bad options.\n";

constexpr std::string_view stats_columns = ",signal,frames_per_s,bytes_per_s,bad_frames";

// How often a wait for a lost device looks whether it is back: soon enough for a
// person plugging an adapter back in, rare enough to cost nothing.
constexpr std::chrono::seconds device_check_interval{1};

struct MonitorRequest {
    std::string port;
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
        if (name != "--port" && name != "--ticks" && name != "--interval" && !is_link_option(name)) {
            return "unknown option '" + name + "' (see 'varnet monitor --help')";
        }
        const auto text = reader.value();
        if (!text || text->empty()) return "option " + name + " needs a value";
        if (is_link_option(name)) {
            if (auto failure = take_link_option(name, *text, request.link)) return *failure;
        } else if (name == "--port") {
            request.port = *text;
        } else if (name == "--ticks") {
            request.ticks = parse_integer(*text, 1, 1'000'000'000);
            if (!request.ticks) return "option --ticks: '" + *text + "' is not a whole number of at least 1";
        } else {
            const auto interval = parse_integer(*text, 1, 60'000);
            if (!interval) return "option --interval: '" + *text + "' is not a whole number from 1 to 60000";
            request.interval_ms = *interval;
        }
    }
    if (request.port.empty()) return "give the serial port with --port NAME (see 'varnet monitor --help')";
    return request;
}

// "tick,ch1,...,chN" for the protocol's N channels.
std::string channel_columns(Protocol protocol) {
    std::string columns = "tick";
    for (int channel = 1; channel <= traits_of(protocol).channels; ++channel) {
        columns += ",ch" + std::to_string(channel);
    }
    return columns;
}

std::string_view signal_of(const LinkStatus& status) {
    if (status.failsafe) return "failsafe";
    return status.live ? "live" : "none";
}

void write_stats(std::ostream& out, const LinkStatus& status, std::uint64_t bad_frames) {
    // A fixed '.' whatever the locale: the columns are read by scripts.
    out << ',' << signal_of(status) << ',' << format_fixed(status.frames_per_second, 1, ".") << ','
        << format_fixed(status.bytes_per_second, 1, ".") << ',' << bad_frames;
}

// One run of the command on an open link: the rows printed, and the link's rates and
// bad frames over every connection the port had.
class MonitorRun {
public:
    MonitorRun(const MonitorRequest& request, SerialLink& link, ChannelTable& table, std::ostream& out,
               std::ostream& err)
        : request_(request), link_(link), table_(table), out_(out), err_(err), notifier_(interrupt_) {}

    // Ticks until the row count is reached, Ctrl-C, or the device goes and does not
    // come back; returns the exit status.
    int run() {
        out_ << channel_columns(request_.link.protocol) << (request_.stats ? stats_columns : "") << std::endl;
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
        for (int channel = 0; channel < traits_of(table_.protocol).channels; ++channel) {
            out_ << ',';
            if (!no_frame_yet) out_ << values[static_cast<std::size_t>(channel)];
        }
        if (request_.stats) {
            const LinkStatus status = rates_.sample(link_.health.counters());
            write_stats(out_, status, earlier_bad_frames_ + status.bad_frames);
        }
        // Flushed at once, so that a pipe sees each row as it happens.
        out_ << std::endl;
    }


    int report_device_gone() {
        err_ << "varnet monitor: the device of port " << request_.port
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
        err_ << "varnet: " << request_.port << " lost, waiting for it to come back" << std::endl;
        for (;;) {
            if (interrupt_.wait_until(std::chrono::steady_clock::now() + device_check_interval)) return 0;
            if (!port_device_present(request_.port)) continue;
            // Rows after the return start from a centred table, as the first rows do,
            // so that no value of the lost connection passes for one of the new.
            reset_channel_table(table_, link_.protocol);
            const auto failure = open_port(link_, table_);
            if (!failure) break;
            if (!still_settling(*failure)) {
                report_open_failure("monitor", *failure, err_);
                return 1;
            }
        }
        rates_.restart(link_.health.counters());
        err_ << "varnet: " << request_.port << " is back" << std::endl;
        return std::nullopt;
    }

    // A device that has just appeared may not answer yet, and the system may give it
    // its group's permissions a moment after the node exists: both pass by the next
    // check. Any other failure will not.
    static bool still_settling(const OpenFailure& failure) {
        return failure.kind == OpenError::not_found || failure.kind == OpenError::permission_denied;
    }

    const MonitorRequest& request_;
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

int run_monitor_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<MonitorRequest>("monitor", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const MonitorRequest& request = std::get<MonitorRequest>(parsed);
    // The table first: the reader the link starts decodes into it until close_port.
    ChannelTable table;
    SerialLink link;
    link.port_name = request.port;
    link.protocol = request.link.protocol;
    link.baud = request.link.baud;
    if (auto failure = open_port(link, table)) {
        report_open_failure("monitor", *failure, err);
        return 1;
    }
    const int status = MonitorRun(request, link, table, out, err).run();
    close_port(link);
    return status;
}

}  // namespace varnet::cli
