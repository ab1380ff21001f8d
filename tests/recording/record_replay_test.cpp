// SPDX-License-Identifier: GPL-3.0-or-later
// `varnet record` and `varnet replay` as separate processes on real pseudo-terminals,
// against a writer that sends a known stream at a known pace. The timing figures they
// measure are printed for the release notes.

#include "cli/varnet_command.h"
#include "recording/recording_file.h"
#include "serial/transmitter_frames.h"
#include "tests/cli/child_process.h"
#include "tests/cli/refused_command.h"
#include "tests/recording/port_reader.h"
#include "tests/serial/pseudo_terminal.h"
#include "tests/setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ChildProcess;
using test::eventually;
using Values = std::array<std::uint8_t, channel_count>;

constexpr int stream_frames = 100;
constexpr auto stream_period = 20ms;

struct WrittenFrame {
    Clock::time_point at;
    Values values;
};

// Values no two frames share, none of them the sync byte.
// Whether a recorded row holds the cable bytes `values`.
bool holds_values(const RecordedFrame& row, const Values& values) {
    return std::ranges::equal(std::span(row.channels).first(channel_count), values);
}

Values known_values(int frame) {
    Values values{};
    for (int k = 0; k < channel_count; ++k) values[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((frame * 3 + k * 21) % 255);
    return values;
}

std::vector<WrittenFrame> write_paced(const test::PseudoTerminal& line, int count, std::chrono::milliseconds period) {
    std::vector<WrittenFrame> written;
    auto next = Clock::now();
    for (int i = 0; i < count; ++i, next += period) {
        std::this_thread::sleep_until(next);
        const Values values = known_values(i);
        line.write(encode_frame(values));
        written.push_back({Clock::now(), values});
    }
    // The reader knows a frame has ended when the next one starts, as a cable that goes
    // on sending would start it.
    line.write({sync_byte});
    return written;
}

std::string text_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t rows_in(const std::filesystem::path& file) {
    const std::string text = text_of(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

Recording read_back(const std::filesystem::path& file) {
    RecordingReadResult result = read_recording_file(file);
    if (auto* error = std::get_if<RecordingError>(&result)) ADD_FAILURE() << error->message;
    return std::holds_alternative<Recording>(result) ? std::get<Recording>(result) : Recording{};
}

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// How far measured times stray from the expected ones, apart from a delay common to
// all, which a reader cannot tell (both series count from their first frame, which may
// itself have come a little late). On a loaded machine a thread may now and then be held
// back for as long as a tenth of a second (a processor quota's period), so the typical
// deviation is held to a few milliseconds and the worst only to what such a hold explains.
struct Deviations {
    double median_ms;
    double worst_ms;
};

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

Deviations deviations(const std::vector<double>& differences_ms) {
    const double common_ms = median_of(differences_ms);
    std::vector<double> spread;
    for (const double d : differences_ms) spread.push_back(std::abs(d - common_ms));
    return {median_of(spread), spread.empty() ? 0 : *std::max_element(spread.begin(), spread.end())};
}

constexpr double typical_limit_ms = 5;
constexpr double worst_limit_ms = 200;

// The lines the header of a recording takes: three comments and the column header.
constexpr std::size_t header_lines = 4;

class RecordReplay : public ::testing::Test {
protected:
    // Records the known stream with `varnet record` into take.csv, stopping it with Ctrl-C
    // once every frame is in the file.
    std::vector<WrittenFrame> record_known_stream() {
        test::PseudoTerminal line;
        ChildProcess record({VARNET_EXECUTABLE, "record", "--port", line.port_path(), "--output", take_.string()});
        EXPECT_TRUE(eventually([&] { return rows_in(take_) == header_lines; })) << "the recording did not start";
        std::vector<WrittenFrame> written = write_paced(line, stream_frames, stream_period);
        EXPECT_TRUE(eventually([&] { return rows_in(take_) == header_lines + stream_frames; }, 5s))
            << rows_in(take_) - header_lines << " rows of " << stream_frames;
        record.send_signal(SIGINT);
        EXPECT_EQ(record.wait_for_exit(), 0) << record.error_output();
        return written;
    }

    test::ScratchFolder folder_;
    std::filesystem::path take_ = folder_ / "take.csv";
};

TEST_F(RecordReplay, recordedRowsHoldEveryFrameWithTheWritersTimesWithinAFewMilliseconds) {
    const std::vector<WrittenFrame> written = record_known_stream();
    const Recording recording = read_back(take_);
    ASSERT_EQ(recording.frames.size(), written.size());
    std::vector<double> differences_ms;
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(recording.frames[i].length, channel_count);
        EXPECT_TRUE(holds_values(recording.frames[i], written[i].values));
        const double recorded_ms = static_cast<double>(recording.frames[i].time_us - recording.frames[0].time_us) / 1000.0;
        differences_ms.push_back(recorded_ms - milliseconds_between(written[0].at, written[i].at));
    }
    const Deviations found = deviations(differences_ms);
    std::cout << "record timing: recorded times against the writer's over " << written.size() << " frames: median "
              << found.median_ms << " ms, worst " << found.worst_ms << " ms\n";
    EXPECT_LT(found.median_ms, typical_limit_ms);
    EXPECT_LT(found.worst_ms, worst_limit_ms);
    EXPECT_TRUE(text_of(take_).starts_with("# varnet ")) << text_of(take_);
}

// One line of `varnet monitor`'s CSV as the 12 values, without the tick.
Values monitor_values(const std::string& line) {
    Values values{};
    std::istringstream in(line);
    std::string field;
    std::getline(in, field, ',');
    for (auto& value : values) {
        std::getline(in, field, ',');
        value = static_cast<std::uint8_t>(std::stoi(field));
    }
    return values;
}

TEST_F(RecordReplay, replayedRecordingIsWhatMonitorReadsOnTheReplaysPort) {
    const std::vector<WrittenFrame> written = record_known_stream();
    std::set<Values> recorded;
    for (const WrittenFrame& frame : written) recorded.insert(frame.values);

    ChildProcess replay({VARNET_EXECUTABLE, "replay", take_.string()});
    const auto port = replay.read_line();
    ASSERT_TRUE(port && port->starts_with("/")) << replay.error_output();
    ChildProcess monitor({VARNET_EXECUTABLE, "monitor", "--port", *port, "--ticks", "12"});
    ASSERT_EQ(monitor.read_line(), "tick,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12");
    std::set<Values> seen;
    for (int tick = 1; tick <= 12; ++tick) {
        const auto line = monitor.read_line();
        ASSERT_TRUE(line) << "tick " << tick << ": " << monitor.error_output();
        const Values values = monitor_values(*line);
        // The first tick may come before the first frame: the table still centred.
        if (tick == 1 && values == Values{131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}) continue;
        EXPECT_TRUE(recorded.contains(values)) << "tick " << tick << " shows a frame never recorded: " << *line;
        seen.insert(values);
    }
    EXPECT_GE(seen.size(), 8u) << "the replay did not move on from frame to frame";
    EXPECT_EQ(monitor.wait_for_exit(), 0) << monitor.error_output();
    EXPECT_EQ(replay.wait_for_exit(), 0) << replay.error_output();
}

// Reads the port side until the transmitter goes: when each sync byte came, in
// milliseconds after the first.
std::vector<double> sync_times_ms(const std::string& port) {
    test::PortReader reader(port);
    const auto syncs = reader.syncs_until(Clock::now() + 20s);
    std::vector<double> times;
    for (const auto at : syncs) times.push_back(milliseconds_between(syncs.front(), at));
    return times;
}

TEST_F(RecordReplay, replayKeepsTheRecordedTimesAndAtSpeedTwoTakesHalfAsLong) {
    record_known_stream();
    const Recording recording = read_back(take_);
    ASSERT_FALSE(recording.frames.empty());
    std::vector<double> recorded_ms;
    for (const RecordedFrame& frame : recording.frames) {
        recorded_ms.push_back(static_cast<double>(frame.time_us - recording.frames.front().time_us) / 1000.0);
    }
    for (const double speed : {1.0, 2.0}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        ChildProcess replay({VARNET_EXECUTABLE, "replay", take_.string(), "--speed", speed == 1.0 ? "1" : "2"});
        const auto port = replay.read_line();
        ASSERT_TRUE(port) << replay.error_output();
        const std::vector<double> played = sync_times_ms(*port);
        EXPECT_EQ(replay.wait_for_exit(), 0) << replay.error_output();
        ASSERT_EQ(played.size(), recorded_ms.size());
        std::vector<double> differences_ms;
        for (std::size_t i = 0; i < played.size(); ++i) differences_ms.push_back(played[i] - recorded_ms[i] / speed);
        const Deviations found = deviations(differences_ms);
        EXPECT_LT(found.median_ms, typical_limit_ms);
        EXPECT_LT(found.worst_ms, worst_limit_ms);
        // How much faster than recorded each frame came, from the start: the pace.
        std::vector<double> paces;
        for (std::size_t i = played.size() / 2; i < played.size(); ++i) paces.push_back(recorded_ms[i] / played[i]);
        const double pace = median_of(paces);
        EXPECT_NEAR(pace, speed, 0.05 * speed);
        std::cout << "replay timing at speed " << speed << ": " << played.size() << " frames over " << played.back()
                  << " ms for a recording of " << recorded_ms.back() << " ms (pace " << pace
                  << "); frames from their recorded times: median " << found.median_ms << " ms, worst " << found.worst_ms
                  << " ms\n";
    }
}

TEST_F(RecordReplay, recordingThatHitsAFileSizeLimitStopsWithAMessageAndEndsOnAWholeRow) {
    // A limit on the size of files the recorder may write fails its writes as a full
    // disk does, without needing a small filesystem. The signal the limit raises is
    // ignored, as a shell that ran the recorder might.
    test::PseudoTerminal line;
    ChildProcess record({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" record --port \"$1\" --output \"$2\"",
                         VARNET_EXECUTABLE, line.port_path(), take_.string()});
    ASSERT_TRUE(eventually([&] { return rows_in(take_) == header_lines; })) << "the recording did not start";
    const std::vector<WrittenFrame> written = write_paced(line, 60, 10ms);

    EXPECT_EQ(record.wait_for_exit(), 1);
    const std::string message = record.error_output();
    EXPECT_NE(message.find("writing to " + take_.string() + " failed (File too large)"), std::string::npos) << message;
    EXPECT_NE(message.find("rows written until then are kept"), std::string::npos) << message;
    const Recording recording = read_back(take_);
    ASSERT_FALSE(recording.frames.empty());
    ASSERT_LT(recording.frames.size(), written.size());
    for (std::size_t i = 0; i < recording.frames.size(); ++i) {
        EXPECT_TRUE(holds_values(recording.frames[i], written[i].values))
            << "row " << i + 1;
    }
}

TEST_F(RecordReplay, recordingOfAPortWhoseDeviceGoesEndsWithStatus1AndKeepsTheFramesSoFar) {
    test::PseudoTerminal line;
    ChildProcess record({VARNET_EXECUTABLE, "record", "--port", line.port_path(), "--output", take_.string()});
    ASSERT_TRUE(eventually([&] { return rows_in(take_) == header_lines; })) << "the recording did not start";
    const std::vector<WrittenFrame> written = write_paced(line, 20, stream_period);
    ASSERT_TRUE(eventually([&] { return rows_in(take_) == header_lines + written.size(); }));
    line.close_master();

    EXPECT_EQ(record.wait_for_exit(), 1);
    EXPECT_NE(record.error_output().find("the device of port " + line.port_path() + " has gone"), std::string::npos)
        << record.error_output();
    const Recording recording = read_back(take_);
    ASSERT_EQ(recording.frames.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_TRUE(holds_values(recording.frames[i], written[i].values)) << i;
}

struct ReceiverReplayCase {
    std::string protocol;
    std::vector<std::string> txsim_options;
    bool failsafe;
    // Rows the monitor must show apart: a moving stream has to move on in the replay too.
    std::size_t distinct_rows;
};

// A row of `varnet monitor --stats` split into its channels and its signal.
struct MonitorRow {
    std::vector<std::uint16_t> channels;
    std::string signal;
};

MonitorRow monitor_row(const std::string& line, int channels) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    MonitorRow row;
    // Before the first frame the channel fields are empty.
    if (fields.size() != static_cast<std::size_t>(1 + channels + 4) || fields[1].empty()) return row;
    for (int k = 1; k <= channels; ++k) row.channels.push_back(static_cast<std::uint16_t>(std::stoi(fields[k])));
    row.signal = fields[static_cast<std::size_t>(channels) + 1];
    return row;
}

std::vector<std::uint16_t> recorded_channels(const RecordedFrame& frame) {
    return {frame.channels.begin(), frame.channels.begin() + frame.length};
}

TEST_F(RecordReplay, receiverStreamRecordedAndReplayedIsWhatMonitorReadsInItsProtocol) {
    const std::vector<ReceiverReplayCase> cases{
        {"crsf", {}, false, 8},
        {"sbus", {"--values", "1,2046,3", "--failsafe"}, true, 1},
    };
    for (const ReceiverReplayCase& c : cases) {
        SCOPED_TRACE(c.protocol);
        const Protocol protocol = *protocol_named(c.protocol);
        const int channels = traits_of(protocol).channels;
        std::vector<std::string> command{VARNET_EXECUTABLE, "txsim", "--protocol", c.protocol};
        command.insert(command.end(), c.txsim_options.begin(), c.txsim_options.end());
        ChildProcess txsim(command);
        const auto source = txsim.read_line();
        ASSERT_TRUE(source) << txsim.error_output();
        ChildProcess record({VARNET_EXECUTABLE, "record", "--port", *source, "--protocol", c.protocol, "--seconds", "1",
                             "--output", take_.string()});
        EXPECT_EQ(record.wait_for_exit(), 0) << record.error_output();
        EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
        const Recording recording = read_back(take_);
        EXPECT_EQ(recording.protocol, protocol);
        ASSERT_GT(recording.frames.size(), 50u);
        std::set<std::vector<std::uint16_t>> recorded;
        for (const RecordedFrame& frame : recording.frames) {
            EXPECT_EQ(frame.failsafe, c.failsafe) << frame.time_us;
            recorded.insert(recorded_channels(frame));
        }

        ChildProcess replay({VARNET_EXECUTABLE, "replay", take_.string()});
        const auto port = replay.read_line();
        ASSERT_TRUE(port && port->starts_with("/")) << replay.error_output();
        ChildProcess monitor({VARNET_EXECUTABLE, "monitor", "--port", *port, "--protocol", c.protocol, "--stats",
                              "--interval", "50", "--ticks", "15"});
        ASSERT_TRUE(monitor.read_line());
        std::set<std::vector<std::uint16_t>> seen;
        while (const auto line = monitor.read_line()) {
            const MonitorRow row = monitor_row(*line, channels);
            if (row.channels.empty()) continue;
            EXPECT_TRUE(recorded.contains(row.channels)) << "a frame never recorded: " << *line;
            EXPECT_EQ(row.signal, c.failsafe ? "failsafe" : "live") << *line;
            seen.insert(row.channels);
        }
        EXPECT_GE(seen.size(), c.distinct_rows) << "the replay did not move on from frame to frame";
        EXPECT_EQ(monitor.wait_for_exit(), 0) << monitor.error_output();
        // The monitor's close ends the replay, as a reader closing its port does; a
        // Ctrl-C now could come while it is already on its way out.
        EXPECT_EQ(replay.wait_for_exit(), 0) << replay.error_output();
    }
}

TEST_F(RecordReplay, joystickRecordingGoesOutAsCrsfWithEachChannelAtItsPercentOfTravel) {
    // Full travel both ways, the centre, half travel both ways, and a hair above the
    // centre that rounds up: 200 of 32767 units are 4.883 %, 996.88 in CRSF's units.
    const std::string values =
        ",65535,1,32768,49152,16384,32968,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768";
    std::ofstream file(take_);
    file << "# protocol joystick\n" << recording_column_header(Protocol::joystick) << '\n';
    for (int reading = 0; reading < 10; ++reading) file << reading * 100 << values << '\n';
    file.close();

    ChildProcess replay({VARNET_EXECUTABLE, "replay", take_.string()});
    const auto port = replay.read_line();
    ASSERT_TRUE(port && port->starts_with("/")) << replay.error_output();
    const auto note = replay.read_error_line();
    ASSERT_TRUE(note);
    EXPECT_NE(note->find("is a joystick recording, which goes out as CRSF"), std::string::npos) << *note;
    EXPECT_NE(note->find("--protocol crsf"), std::string::npos) << *note;

    ChildProcess monitor({VARNET_EXECUTABLE, "monitor", "--port", *port, "--protocol", "crsf", "--ticks", "3"});
    ASSERT_TRUE(monitor.read_line());
    const std::string crsf_values = ",1792,192,992,1392,592,997,992,992,992,992,992,992,992,992,992,992";
    int rows_with_values = 0;
    for (int tick = 1; const auto line = monitor.read_line(); ++tick) {
        // Before the first frame the channel fields are empty.
        if (line->starts_with(std::to_string(tick) + ",,")) continue;
        EXPECT_EQ(*line, std::to_string(tick) + crsf_values);
        ++rows_with_values;
    }
    EXPECT_GE(rows_with_values, 2);
    EXPECT_EQ(monitor.wait_for_exit(), 0) << monitor.error_output();
    EXPECT_EQ(replay.wait_for_exit(), 0) << replay.error_output();
}

TEST(RecordReplayCommands, badOptionsAndUnopenablePortsExitWithTheirStatusAndSayWhatIsWrong) {
    test::expect_refused({
        {"record without a port", {"record", "--seconds", "3"}, 2, "--port"},
        {"record for no time", {"record", "--port", "COM1", "--seconds", "0"}, 2, "--seconds"},
        {"record with an unknown option", {"record", "--port", "COM1", "--rate", "5"}, 2, "--rate"},
        {"record with an output option but no file", {"record", "--port", "COM1", "--output"}, 2, "--output"},
        {"record with an unknown protocol", {"record", "--port", "COM1", "--protocol", "pwm"}, 2,
         "option --protocol: 'pwm' is not one of cable, crsf, sbus, ibus"},
        {"record at no baud", {"record", "--port", "COM1", "--baud=0"}, 2, "option --baud: '0' is not a positive"},
        {"record on a port that does not exist", {"record", "--port", "/dev/varnet-no-such-port"}, 1, "--port NAME"},
        {"record on a device that is no serial port", {"record", "--port", "/dev/null"}, 1, "/dev/null"},
        {"replay without a file", {"replay", "--loop"}, 2, "varnet replay FILE"},
        {"replay faster than ten times", {"replay", "take.csv", "--speed", "10.5"}, 2, "--speed"},
        {"replay slower than a tenth", {"replay", "take.csv", "--speed=0.05"}, 2, "--speed"},
        {"replay of two files", {"replay", "a.csv", "b.csv"}, 2, "one recording at a time"},
        {"replay with an unknown option", {"replay", "take.csv", "--rate", "5"}, 2, "--rate"},
    });
}

struct UnusableRecordingCase {
    std::string name;
    std::string text;
    std::string mentioned;
};

TEST_F(RecordReplay, replayOfAFileThatCannotBePlayedSaysWhyWithStatus2AndMakesNoPort) {
    const std::vector<UnusableRecordingCase> cases{
        {"a bad row", recording_column_header() + "\n1,1,2,3\n", "take.csv line 2: "},
        {"no frames", recording_column_header() + "\n", "holds no frames"},
        {"no file", "", "cannot read"},
    };
    for (const UnusableRecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(take_);
        if (!c.text.empty()) std::ofstream(take_) << c.text;
        ChildProcess replay({VARNET_EXECUTABLE, "replay", take_.string()});
        EXPECT_EQ(replay.read_line(), std::nullopt) << "a port was offered";
        EXPECT_EQ(replay.wait_for_exit(), 2);
        EXPECT_NE(replay.error_output().find(c.mentioned), std::string::npos) << replay.error_output();
    }
}

}  // namespace
}  // namespace varnet
