// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "cli/port_messages.h"
#include "platform/number_format.h"
#include "serial/serial_link.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <variant>

namespace varnet::cli {

namespace {

constexpr std::string_view usage =
    "usage: varnet monitor --port NAME [--ticks N] [--interval MS] [--stats] [--reconnect]\n"
    "\n"
    "Reads the transmitter cable on a serial port as the analyser's display does: every\n"
    "interval it copies the 12 channel values of the last frame and asks for the next.\n"
    "Prints CSV, 'tick,ch1,...,ch12', one line per tick as it happens; raw values, 131 is\n"
    "the centre and 83 units either side are full travel; 'tick' numbers the rows printed.\n"
    "  --port NAME     the serial port: COM1 to COM6, or a device path such as /dev/ttyUSB0\n"
    "  --ticks N       stop after N rows (default: run until Ctrl-C)\n"
    "  --interval MS   milliseconds between ticks, 1 to 60000 (default 100)\n"
    "  --stats         add the link itself to each row: 'signal,frames_per_s,bytes_per_s,\n"
    "                  bad_frames'. signal is 'live', or 'none' when no complete frame came\n"
    "                  in the last 0.5 s; the rates are over the last second, with one\n"
    "                  decimal; bad_frames counts, since the start, the runs from one sync\n"
    "                  byte to the next of a length the transmitter does not send\n"
    "  --reconnect     when the device goes away (an adapter unplugged), say so on standard\n"
    "                  error, print no rows while it is away, check about once a second\n"
    "                  whether it is back, and then go on; Ctrl-C ends the wait. The port\n"
    "                  must open at the start all the same\n"
    "Exit status: 0 done, 1 the port could not be opened or its device went away (with\n"
    "--reconnect: came back but could not be opened), 2 bad options.\n";

constexpr std::string_view channel_columns = "tick,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12";
constexpr std::string_view stats_columns = ",signal,frames_per_s,bytes_per_s,bad_frames";

// How often a wait for a lost device looks whether it is back: soon enough for a
// person plugging an adapter back in, rare enough to cost nothing.
constexpr std::chrono::seconds device_check_interval{1};

struct MonitorRequest {
    std::string port;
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
        if (name != "--port" && name != "--ticks" && name != "--interval") {
            return "unknown option '" + name + "' (see 'varnet monitor --help')";
        }
        const auto text = reader.value();
        if (!text || text->empty()) return "option " + name + " needs a value";
        if (name == "--port") {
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

void write_stats(std::ostream& out, const LinkStatus& status, std::uint64_t bad_frames) {
    // A fixed '.' whatever the locale: the columns are read by scripts.
    out << ',' << (status.live ? "live" : "none") << ',' << format_fixed(status.frames_per_second, 1, ".") << ','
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
        out_ << channel_columns << (request_.stats ? stats_columns : "") << std::endl;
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
        const ChannelValues values = take_channels(table_);
        for (int channel = 0; channel < traits_of(table_.protocol).channels; ++channel) out_ << ',' << values[channel];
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
            reset_channel_table(table_);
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
    if (auto failure = open_port(link, table)) {
        report_open_failure("monitor", *failure, err);
        return 1;
    }
    const int status = MonitorRun(request, link, table, out, err).run();
    close_port(link);
    return status;
}

}  // namespace varnet::cli
