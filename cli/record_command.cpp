// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "cli/joystick_commands.h"
#include "cli/link_options.h"
#include "recording/recorder.h"
#include "serial/serial_link.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <optional>
#include <ostream>
#include <variant>

namespace varnet::cli {

namespace {

// Parses the options into a RecordRequest, opens the link, and hands one of its frame sinks to a
// Recorder, while the calling thread only watches for a reason to end. The channel table is made
// before the link, and the output only once the link is open. After that, each way out closes the
// port, and a normal end closes it before stopping the recorder. The final status comes from the
// waiting loop unless the recorder reports a failure, which turns it into 1.
constexpr std::string_view usage_start =
    "usage: varnet record --port NAME [--protocol NAME] [--baud N] [--seconds N] [--output FILE]\n"
    "       varnet record --joystick INDEX|NAME [--seconds N] [--output FILE]\n"
    "\n"
    "Records every complete frame the transmitter cable or a receiver sends on a serial\n"
    "port, or every reading of a joystick, as CSV: comment lines starting with '#'\n"
    "(program, port, the protocol of a receiver or a joystick, start time), the header\n"
    "'time_ms,ch1,...,chN', then one row per frame: its arrival in milliseconds since the\n"
    "start and its channel values in the protocol's own units (cable 12 values, 0 to 254,\n"
    "131 the centre; crsf and sbus 16, 0 to 2047, 992 the centre, and on sbus a last column\n"
    "'failsafe', 1 or 0; ibus 14 microseconds, 1500 the centre). Runs until Ctrl-C or for N\n"
    "seconds; everything received until then is written.\n"
    "  --port NAME     the serial port: COM1 to COM6, or a device path such as /dev/ttyUSB0\n"
    "  --protocol NAME what the port carries: cable (the default), crsf, sbus or ibus\n"
    "  --baud N        the line's rate in bits a second, instead of the protocol's own\n"
    "                  (cable 19200, crsf 420000, sbus 100000, ibus 115200)\n";

constexpr std::string_view usage_end =
    "  --seconds N     stop after N seconds, 1 to 86400 (default: run until Ctrl-C)\n"
    "  --output FILE   write the recording to FILE (default: the standard output)\n"
    "Play it back with: varnet replay FILE\n"
    "Exit status: 0 done, 1 the port or joystick could not be opened or its device went\n"
    "away, or the recording could not be written, 2 bad options.\n";

// Joined on each call, because the joystick lines come from a function and not from a constant.
std::string usage() {
    return std::string(usage_start) + std::string(record_joystick_usage()) + std::string(usage_end);
}

struct RecordRequest {
    LinkOptions link;
    // Empty means no time limit; a stored value is from 1 to 86400.
    std::optional<long long> seconds;
    // Empty means the standard output; an empty file name never gets here, as parse_request
    // refuses empty values.
    std::optional<std::string> output;
};

// Returns the request, or a message as soon as one option is wrong. A repeated --seconds or
// --output replaces the earlier one.
std::variant<RecordRequest, std::string> parse_request(std::span<const std::string> args) {
    RecordRequest request;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        // The name is judged before its value is taken, so a mistyped option is reported as
        // unknown and not as lacking a value.
        if (name != "--seconds" && name != "--output" && !is_link_option(name)) {
            return "unknown option '" + name + "' (see 'varnet record --help')";
        }
        const auto text = reader.value();
        if (!text || text->empty()) return "option " + name + " needs a value";
        if (is_link_option(name)) {
            if (auto failure = take_link_option(name, *text, request.link)) return *failure;
        } else if (name == "--seconds") {
            // The result goes straight into the request, and its emptiness marks the refusal:
            // 90000 leaves seconds empty and ends the parsing with the message.
            request.seconds = parse_integer(*text, 1, 86'400);
            if (!request.seconds) return "option --seconds: '" + *text + "' is not a whole number from 1 to 86400";
        } else {
            request.output = *text;
        }
    }
    // Judged only after the loop, when all link options are known, so their order on the command
    // line does not matter.
    if (auto problem = link_options_problem(request.link, "record")) return *problem;
    return request;
}

// Waits for the time to be up, Ctrl-C, the device to go or the recording to fail,
// looking at the link and the recorder ten times a second; returns the exit status.
int record_until_done(const RecordRequest& request, const SerialLink& link, const Recorder& recorder,
                      std::ostream& err) {
    // Declared before the notifier that is given it, so it is destroyed after the notifier.
    WakeSignal interrupt;
    InterruptNotifier notifier(interrupt);
    using Clock = std::chrono::steady_clock;
    // The steady clock keeps the length of the recording right when the system time is changed
    // meanwhile.
    const auto start = Clock::now();
    const std::optional<Clock::time_point> end =
        request.seconds ? std::optional(start + std::chrono::seconds(*request.seconds)) : std::nullopt;
    constexpr std::chrono::milliseconds look_interval{100};
    for (;;) {
        // The wait ends at the next look or at the end time, whichever comes first: with 40 ms
        // left it lasts 40 ms, not 100.
        const auto next = end ? std::min(Clock::now() + look_interval, *end) : Clock::now() + look_interval;
        // Tested before the device and the recorder, so a run whose time is up returns 0 even if
        // the device went in the same interval.
        if (interrupt.wait_until(next) || (end && Clock::now() >= *end)) return 0;
        if (link.device_lost.load()) {
            err << "varnet record: the device of port " << link.port_name
                << " has gone (unplugged, or the other end closed); the frames until then are recorded. Plug it "
                   "back in and start again.\n";
            return 1;
        }
        // No message here: report_end prints the failure once the recorder has stopped.
        if (recorder.status().failure) return 1;
    }
}

// Gives the count and duration after a failure too, so the user knows how much was written. An
// elapsed time of 12345 ms prints as 12.3 s.
void report_end(const RecorderStatus& status, const std::string& output_name, std::ostream& err) {
    if (status.failure) err << "varnet record: " << *status.failure << '\n';
    err << "varnet record: " << status.frames_written << " frames in " << std::fixed << std::setprecision(1)
        << static_cast<double>(status.elapsed.count()) / 1000.0 << " s to " << output_name << '\n';
    // After a failure the queue fills up unread: those frames are not the disk's slowness.
    if (status.frames_dropped > 0 && !status.failure) {
        err << "varnet record: " << status.frames_dropped
            << " frames were lost because the disk did not keep up; record to a faster disk.\n";
    }
}

}  // namespace

int run_record_command(std::span<const std::string> args, Joysticks* joysticks, std::ostream& out,
                       std::ostream& err) {
    auto parsed = read_request<RecordRequest>("record", usage(), args, out, err, parse_request);
    // An int means there is nothing to record, and the run ends with that status. Otherwise
    // request refers into parsed, which has to stay alive and unchanged to the end.
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const RecordRequest& request = std::get<RecordRequest>(parsed);
    // The table first: the reader the link starts decodes into it until close_port.
    ChannelTable table;
    SerialLink link;
    const auto opened = open_link(request.link, joysticks, link, table, "record", err);
    if (const auto* status = std::get_if<int>(&opened)) return *status;
    // Without --output the rows go to the process's standard output as such, written by
    // the recorder's own thread.
    auto created = request.output ? RecordingOutput::create(*request.output) : RecordingOutput::standard_output();
    // The link is open from here on, so the early returns below close it first, while the table it
    // decodes into still exists.
    if (auto* failure = std::get_if<std::string>(&created)) {
        close_port(link);
        err << "varnet record: " << *failure << "; choose another --output FILE.\n";
        return 1;
    }
    // Moves the output out of the variant into the recorder; created must not be used after this.
    Recorder recorder(std::get<RecordingOutput>(std::move(created)));
    const std::string output_name = request.output.value_or("the standard output");
    const RecordingHeader header{link.port_name, utc_timestamp(), protocol_of_port(link)};
    // The recorder is connected to its own slot among the link's sinks.
    if (auto failure = recorder.start(link.frame_sinks[recorder_sink], header)) {
        close_port(link);
        err << "varnet record: " << *failure << '\n';
        return 1;
    }
    const int status = record_until_done(request, link, recorder, err);
    // The reader ends first, so that stopping the recorder writes every frame it handed over.
    close_port(link);
    recorder.stop();
    // Read only after stop, so that the counts include the frames written while stopping.
    const RecorderStatus end = recorder.status();
    report_end(end, output_name, err);
    // A failure outranks the loop's status: Ctrl-C gives 0 there, but a write that fails during
    // the stop still makes the exit status 1.
    return end.failure ? 1 : status;
}

}  // namespace varnet::cli
