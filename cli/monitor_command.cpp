// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "serial/serial_link.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <variant>

namespace varnet::cli {

namespace {

constexpr std::string_view usage =
    "usage: varnet monitor --port NAME [--ticks N] [--interval MS]\n"
    "\n"
    "Reads the transmitter cable on a serial port as the analyser's display does: every\n"
    "interval it copies the 12 channel values of the last frame and asks for the next.\n"
    "Prints CSV, 'tick,ch1,...,ch12', one line per tick as it happens; raw values, 131 is\n"
    "the centre and 83 units either side are full travel.\n"
    "  --port NAME     the serial port: COM1 to COM6, or a device path such as /dev/ttyUSB0\n"
    "  --ticks N       stop after N ticks (default: run until Ctrl-C)\n"
    "  --interval MS   milliseconds between ticks, 1 to 60000 (default 100)\n"
    "Exit status: 0 done, 1 the port could not be opened or its device went away,\n"
    "2 bad options.\n";

struct MonitorRequest {
    std::string port;
    std::optional<long long> ticks;
    long long interval_ms = 100;
};

std::variant<MonitorRequest, std::string> parse_request(std::span<const std::string> args) {
    MonitorRequest request;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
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

void write_tick(std::ostream& out, long long tick, const ChannelValues& values) {
    out << tick;
    for (const std::int32_t value : values) out << ',' << value;
    // Flushed at once, so that a pipe sees each tick as it happens.
    out << std::endl;
}

// Ticks until the count is reached, Ctrl-C, or the device goes; returns the exit status.
int run_ticks(const MonitorRequest& request, std::ostream& out, std::ostream& err) {
    WakeSignal interrupt;
    InterruptNotifier notifier(interrupt);
    out << "tick,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12" << std::endl;
    const std::chrono::milliseconds interval(request.interval_ms);
    auto next = std::chrono::steady_clock::now();
    for (long long tick = 1; !request.ticks || tick <= *request.ticks; ++tick) {
        next += interval;
        if (interrupt.wait_until(next)) return 0;
        if (serial_link.device_lost.load()) {
            err << "varnet monitor: the device of port " << request.port
                << " has gone (unplugged, or the other end closed); plug it back in and start again.\n";
            return 1;
        }
        write_tick(out, tick, take_channels(channel_table));
    }
    return 0;
}

// The port layer's message says what to do about the port itself; where the fix is
// another name, the command line also says where that name goes.
void report_open_failure(const OpenFailure& failure, std::ostream& err) {
    err << "varnet monitor: " << failure.message << '\n';
    if (failure.kind == OpenError::not_found || failure.kind == OpenError::not_serial) {
        err << "varnet monitor: give the port with --port NAME (see 'varnet monitor --help').\n";
    }
}

}  // namespace

int run_monitor_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<MonitorRequest>("monitor", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const MonitorRequest& request = std::get<MonitorRequest>(parsed);
    serial_link.port_name = request.port;
    if (auto failure = open_port()) {
        report_open_failure(*failure, err);
        return 1;
    }
    const int status = run_ticks(request, out, err);
    close_port();
    return status;
}

}  // namespace varnet::cli
