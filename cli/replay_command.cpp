// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "cli/link_options.h"
#include "recording/replay_transmitter.h"

#include <ostream>
#include <variant>

namespace varnet::cli {

namespace {

// Reads the whole recording first, then has a ReplayTransmitter send it, so a bad file ends with
// status 2 before any port is made. The recording is moved into the transmitter, and what the
// messages need from it is copied beforehand. The port's path goes to out and everything else to
// err, so a script can take the path from out. After start the calling thread blocks in wait until
// the replay ends.
constexpr std::string_view usage =
    "usage: varnet replay FILE [--speed X] [--loop]\n"
    "\n"
    "Plays a recording made by 'varnet record' back as the transmitter and its cable, or\n"
    "the receiver, that it recorded: reads and checks the whole file, creates a\n"
    "pseudo-terminal, prints the path of its port side on the first line, waits until a\n"
    "program opens that path, and sends the recorded frames in the recording's protocol at\n"
    "their recorded times; then ends. Ctrl-C stops it at once. A CRSF replay sends no link\n"
    "statistics. Read it in the recording's protocol (its '# protocol' line; none for the\n"
    "cable). A joystick's recording goes out as CRSF, since no line carries a joystick: each\n"
    "channel at its percent of travel; read it as crsf.\n"
    "Try: varnet monitor --port PATH --protocol NAME\n"
    "  --speed X   play X times as fast, 0.1 to 10 (default 1; 0.5 is half speed)\n"
    "  --loop      start again from the beginning after the last frame, until Ctrl-C\n"
    "Exit status: 0 played to the end, stopped by Ctrl-C or by the reader closing the\n"
    "port, 1 the pseudo-terminal could not be made or refused the data, 2 bad options or\n"
    "a recording that cannot be read.\n";

struct ReplayRequest {
    std::string file;
    ReplaySettings settings;
};

// Takes options and the file name in any order. A repeated --speed replaces the earlier one, while
// a second file is refused.
std::variant<ReplayRequest, std::string> parse_request(std::span<const std::string> args) {
    ReplayRequest request;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        if (name == "--loop") {
            request.settings.loop = true;
        } else if (name == "--speed") {
            const auto text = reader.value();
            if (!text || text->empty()) return "option --speed needs a value";
            const auto speed = parse_finite(*text);
            // Both limits are themselves allowed, so 0.1 and 10 pass and 10.5 is refused.
            if (!speed || *speed < replay_min_speed || *speed > replay_max_speed) {
                return "option --speed: '" + *text + "' is not a number from 0.1 to 10";
            }
            request.settings.speed = *speed;
        } else if (name.starts_with("-")) {
            return "unknown option '" + name + "' (see 'varnet replay --help')";
        } else if (request.file.empty()) {
            request.file = name;
        } else {
            return "one recording at a time: '" + request.file + "' and '" + name + "' were given";
        }
    }
    if (request.file.empty()) return "give the recording to play, as in 'varnet replay FILE' (see 'varnet replay --help')";
    return request;
}

// The recording, or the exit status after saying why it cannot be played.
std::variant<Recording, int> recording_to_play(const std::string& file, std::ostream& err) {
    RecordingReadResult read = read_recording_file(file);
    if (const auto* error = std::get_if<RecordingError>(&read)) {
        err << "varnet replay: " << error->message << '\n';
        return 2;
    }
    // Refused here because run_replay_command takes the last frame with back(), which needs at
    // least one.
    if (std::get<Recording>(read).frames.empty()) {
        err << "varnet replay: " << file << " holds no frames, only its header; there is nothing to play.\n";
        return 2;
    }
    // Moved, since a long recording would be costly to copy.
    return std::get<Recording>(std::move(read));
}

}  // namespace

int run_replay_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<ReplayRequest>("replay", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const ReplayRequest& request = std::get<ReplayRequest>(parsed);
    auto recording = recording_to_play(request.file, err);
    if (auto* status = std::get_if<int>(&recording)) return *status;
    // Valid only until the recording is moved into the transmitter below; the values after it are
    // copies for that reason.
    const Recording& frames = std::get<Recording>(recording);
    // The last frame's time serves as the duration, at the recorded pace: 2500000 us prints as 2.5
    // s whatever the speed.
    const double seconds = static_cast<double>(frames.frames.back().time_us) / 1e6;
    const std::size_t count = frames.frames.size();
    const Protocol recorded = frames.protocol;
    // May differ from the recorded protocol, as for a joystick's recording, which goes out as
    // CRSF.
    const Protocol protocol = replay_protocol(recorded);

    ReplayTransmitter transmitter(std::get<Recording>(std::move(recording)), request.settings);
    // Set up before start, so that Ctrl-C already reaches the stop signal while the port is being
    // made. It is declared after the transmitter and so destroyed before it.
    InterruptNotifier notifier(transmitter.stop_signal());
    if (auto failure = transmitter.start()) {
        err << "varnet replay: " << *failure << '\n';
        return 1;
    }
    // std::endl flushes, so a program reading this through a pipe gets the path before wait
    // blocks; without it both sides could wait for each other.
    out << transmitter.port_path() << std::endl;
    if (protocol != recorded) {
        err << "varnet replay: " << request.file << " is a " << traits_of(recorded).name
            << " recording, which goes out as " << traits_of(protocol).caption
            << " (each channel at its percent of travel); read it with --protocol " << traits_of(protocol).name
            << '\n';
    }
    err << "varnet replay: " << count << ' ' << frames_caption(protocol) << "frames over " << seconds
        << " s at speed " << request.settings.speed << " to " << transmitter.port_path()
        << (request.settings.loop ? ", looping" : "") << "; Ctrl-C stops\n";
    // Blocks until the replay ends. Only a failed write counts as an error; the other ends give 0.
    if (transmitter.wait() == ReplayTransmitter::End::write_failed) {
        err << "varnet replay: " << transmitter.port_path() << " refused the data; stopped.\n";
        return 1;
    }
    return 0;
}

}  // namespace varnet::cli
