// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/varnet_command.h"

#include "platform/wake_signal.h"
#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"
#include "tests/cli/child_process.h"
#include "tests/serial/pseudo_terminal.h"
#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace varnet::cli {
namespace {

using test::ChildProcess;

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

CommandResult run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run_varnet(args, nullptr, out, err);
    return {status, out.str(), err.str()};
}

struct BadOptionCase {
    std::string name;
    std::vector<std::string> args;
    std::string mentioned;  // what the message must name
};

TEST(SerialCommands, badOptionsExitWithStatus2AndSayWhatIsWrong) {
    const std::vector<BadOptionCase> cases{
        {"monitor without a port", {"monitor", "--ticks", "3"}, "--port"},
        {"monitor with no ticks", {"monitor", "--port", "COM1", "--ticks", "0"}, "--ticks"},
        {"monitor with a word for the interval", {"monitor", "--port", "COM1", "--interval", "fast"}, "--interval"},
        {"monitor with an interval of a minute and more", {"monitor", "--port", "COM1", "--interval=60001"}, "--interval"},
        {"monitor with an unknown option", {"monitor", "--port", "COM1", "--parity", "even"}, "--parity"},
        {"monitor with an unknown protocol", {"monitor", "--port", "COM1", "--protocol", "ppm"},
         "option --protocol: 'ppm' is not one of cable, crsf, sbus, ibus"},
        {"monitor at no baud", {"monitor", "--port", "COM1", "--baud", "0"}, "option --baud: '0' is not a positive"},
        {"monitor at a negative baud", {"monitor", "--port", "COM1", "--baud=-9600"}, "option --baud: '-9600'"},
        {"monitor at a fraction of a baud", {"monitor", "--port", "COM1", "--baud", "9600.5"}, "'9600.5'"},
        {"monitor with a baud option but no rate", {"monitor", "--port", "COM1", "--baud"}, "--baud needs a value"},
        {"monitor with a port option but no name", {"monitor", "--port"}, "--port"},
        {"monitor with a value for a flag", {"monitor", "--port", "COM1", "--stats=yes"}, "--stats"},
        {"monitor with a value for the other flag", {"monitor", "--port", "COM1", "--reconnect=1"}, "--reconnect"},
        {"txsim at no rate", {"txsim", "--rate", "0"}, "--rate"},
        {"txsim with the sync value as a channel", {"txsim", "--values", "1,255"}, "--values"},
        {"txsim with 13 channels", {"txsim", "--values", "1,2,3,4,5,6,7,8,9,10,11,12,13"}, "--values"},
        {"txsim with an empty channel", {"txsim", "--values", "1,,3"}, "--values"},
        {"txsim with an unknown option", {"txsim", "--port", "/dev/ttyS0"}, "--port"},
        {"txsim with an unknown protocol", {"txsim", "--protocol", "ppm"},
         "'ppm' is not one of cable, crsf, sbus, ibus"},
        {"txsim with a protocol option but no name", {"txsim", "--protocol"}, "--protocol"},
        {"txsim with a CRSF value past 11 bits", {"txsim", "--protocol", "crsf", "--values", "992,2048"},
         "1 to 16 comma-separated whole numbers from 0 to 2047"},
        {"txsim with 17 SBUS channels",
         {"txsim", "--protocol=sbus", "--values", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"},
         "1 to 16 comma-separated whole numbers from 0 to 2047"},
        {"txsim with SBUS values given before the protocol", {"txsim", "--values", "2100", "--protocol", "sbus"},
         "from 0 to 2047"},
        {"txsim with 15 iBUS channels",
         {"txsim", "--protocol", "ibus", "--values", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
         "1 to 14 comma-separated whole numbers from 0 to 65535"},
        {"txsim with a negative iBUS value", {"txsim", "--protocol", "ibus", "--values", "-1"}, "from 0 to 65535"},
        {"txsim with an iBUS value past 16 bits", {"txsim", "--protocol", "ibus", "--values", "65536"},
         "from 0 to 65535"},
        {"txsim with a cable value past its byte", {"txsim", "--protocol", "cable", "--values", "992"},
         "1 to 12 comma-separated whole numbers from 0 to 254"},
        {"txsim in failsafe on the cable", {"txsim", "--failsafe"}, "--failsafe"},
        {"txsim in failsafe on CRSF", {"txsim", "--protocol", "crsf", "--failsafe"}, "--protocol sbus"},
        {"txsim with a value for the failsafe flag", {"txsim", "--protocol", "sbus", "--failsafe=yes"}, "--failsafe"},
    };
    for (const BadOptionCase& c : cases) {
        const CommandResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.mentioned), std::string::npos) << c.name << ": " << r.err;
    }
}

struct UnopenablePortCase {
    std::string name;
    std::string port;
    bool names_the_option;  // whether the fix is another --port
};

TEST(SerialCommands, monitorReportsAPortThatCannotBeOpenedWithTheHintItsKindNeeds) {
    test::PseudoTerminal held;
    SerialLink holder;
    ChannelTable holder_table;
    holder.port_name = held.port_path();
    const auto hold_failure = open_port(holder, holder_table);
    ASSERT_FALSE(hold_failure) << hold_failure->message;

    const std::vector<UnopenablePortCase> cases{
        {"a path that does not exist", "/dev/varnet-no-such-port", true},
        {"a device that is no serial port", "/dev/null", true},
        {"a port another program holds", held.port_path(), false},
    };
    for (const UnopenablePortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = run({"monitor", "--port", c.port, "--ticks", "1"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.port), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("--port NAME") != std::string::npos, c.names_the_option) << r.err;
    }
    close_port(holder);
}

// End to end: the shipped `varnet` as two processes joined by a pseudo-terminal.
constexpr const char* header = "tick,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12";
constexpr const char* stats_header = ",signal,frames_per_s,bytes_per_s,bad_frames";
constexpr const char* fixed_values = "10,20,30,40,50,60,70,80,90,100,110,254";

// Reads rows, numbered on from `tick`, until one shows `values`; leaves `tick` at that row.
// Rows with the --stats columns after the channels are read with `stats`, which then
// holds those columns of that row.
void read_rows_until(ChildProcess& reader, long long& tick, const std::string& values, std::string* stats = nullptr) {
    for (;; ++tick) {
        const auto line = reader.read_line();
        ASSERT_TRUE(line) << "no tick " << tick << ": " << reader.error_output();
        ASSERT_EQ(line->substr(0, line->find(',')), std::to_string(tick)) << *line;
        const std::string channels = std::to_string(tick) + "," + values;
        if (!stats && *line == channels) return;
        if (stats && line->starts_with(channels + ",")) {
            *stats = line->substr(channels.size() + 1);
            return;
        }
    }
}

class MonitorAgainstTxsim : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = txsim.read_line();
        ASSERT_TRUE(path) << txsim.error_output();
        port = *path;
    }

    ChildProcess monitor(std::vector<std::string> options) const {
        options.insert(options.begin(), {VARNET_EXECUTABLE, "monitor", "--port", port});
        return ChildProcess(options);
    }

    // Reads ticks, checking their numbering, until one shows the transmitter's values.
    static void read_until_values_arrive(ChildProcess& reader) {
        ASSERT_EQ(reader.read_line(), header);
        long long tick = 1;
        read_rows_until(reader, tick, fixed_values);
    }

    ChildProcess txsim{{VARNET_EXECUTABLE, "txsim", "--values", fixed_values}};
    std::string port;
};

TEST_F(MonitorAgainstTxsim, monitorPrintsTheTransmittersValuesUntilCtrlC) {
    ChildProcess reader = monitor({"--interval", "20"});
    read_until_values_arrive(reader);
    reader.send_signal(SIGINT);
    EXPECT_EQ(reader.wait_for_exit(), 0) << reader.error_output();
    // The transmitter ends on its own once its reader has closed the port.
    EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
}

TEST_F(MonitorAgainstTxsim, monitorStopsAfterTheGivenTicks) {
    ChildProcess reader = monitor({"--ticks", "3", "--interval", "20"});
    ASSERT_EQ(reader.read_line(), header);
    for (int tick = 1; tick <= 3; ++tick) {
        const auto line = reader.read_line();
        ASSERT_TRUE(line) << "tick " << tick;
        EXPECT_EQ(line->substr(0, line->find(',')), std::to_string(tick)) << *line;
        EXPECT_EQ(std::count(line->begin(), line->end(), ','), 12) << *line;
    }
    EXPECT_EQ(reader.read_line(), std::nullopt);
    EXPECT_EQ(reader.wait_for_exit(), 0) << reader.error_output();
    EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
}

TEST_F(MonitorAgainstTxsim, monitorReportsTheDeviceGoingAway) {
    ChildProcess reader = monitor({"--interval", "20"});
    read_until_values_arrive(reader);
    txsim.send_signal(SIGKILL);
    EXPECT_EQ(reader.wait_for_exit(), 1);
    EXPECT_NE(reader.error_output().find("has gone"), std::string::npos);
}

TEST_F(MonitorAgainstTxsim, txsimStopsOnCtrlC) {
    txsim.send_signal(SIGINT);
    EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
}

struct MonitorProtocolCase {
    std::string protocol;
    std::vector<std::string> txsim_options;
    std::string header;
    std::string values;  // the row's channels as monitor prints them
    std::string signal;
};

std::string channel_header(int channels) {
    std::string text = "tick";
    for (int channel = 1; channel <= channels; ++channel) text += ",ch" + std::to_string(channel);
    return text;
}

TEST(MonitorProtocols, monitorPrintsEachProtocolsChannelsInItsOwnUnitsAndTheSignal) {
    const std::vector<MonitorProtocolCase> cases{
        {"cable", {"--values", fixed_values}, header, fixed_values, "live"},
        {"crsf", {"--values", "172,1811,992,0,2047"}, channel_header(16),
         "172,1811,992,0,2047,992,992,992,992,992,992,992,992,992,992,992", "live"},
        {"sbus", {"--values", "1,2046", "--failsafe"}, channel_header(16),
         "1,2046,992,992,992,992,992,992,992,992,992,992,992,992,992,992", "failsafe"},
        {"sbus", {"--values", "1,2046"}, channel_header(16),
         "1,2046,992,992,992,992,992,992,992,992,992,992,992,992,992,992", "live"},
        {"ibus", {"--values", "1000,2000,1234"}, channel_header(14),
         "1000,2000,1234,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500", "live"},
    };
    for (const MonitorProtocolCase& c : cases) {
        SCOPED_TRACE(c.protocol + " " + c.signal);
        std::vector<std::string> command{VARNET_EXECUTABLE, "txsim", "--protocol", c.protocol};
        command.insert(command.end(), c.txsim_options.begin(), c.txsim_options.end());
        ChildProcess txsim(command);
        const auto port = txsim.read_line();
        ASSERT_TRUE(port) << txsim.error_output();
        ChildProcess reader({VARNET_EXECUTABLE, "monitor", "--port", *port, "--protocol", c.protocol, "--stats",
                             "--interval", "20"});
        ASSERT_EQ(reader.read_line(), c.header + stats_header);
        long long tick = 1;
        std::string stats;
        // The first rows with the values may still be judged before the signal is.
        for (int row = 0; row < 50 && !stats.starts_with(c.signal + ","); ++row, ++tick) {
            ASSERT_NO_FATAL_FAILURE(read_rows_until(reader, tick, c.values, &stats));
        }
        EXPECT_TRUE(stats.starts_with(c.signal + ",")) << stats;
        reader.send_signal(SIGINT);
        EXPECT_EQ(reader.wait_for_exit(), 0) << reader.error_output();
        EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
    }
}

struct LateStreamCase {
    Protocol protocol;
    std::vector<std::uint16_t> values;
    std::string printed;
};

TEST(MonitorProtocols, receiverChannelsStayEmptyUntilTheFirstFrame) {
    const std::vector<LateStreamCase> cases{
        {Protocol::crsf, {172, 1811}, "172,1811,992,992,992,992,992,992,992,992,992,992,992,992,992,992"},
        {Protocol::sbus, {0, 2047}, "0,2047,992,992,992,992,992,992,992,992,992,992,992,992,992,992"},
        {Protocol::ibus, {1000, 2000}, "1000,2000,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500"},
    };
    for (const LateStreamCase& c : cases) {
        const std::string name(traits_of(c.protocol).name);
        SCOPED_TRACE(name);
        test::PseudoTerminal line;
        ChildProcess reader({VARNET_EXECUTABLE, "monitor", "--port", line.port_path(), "--protocol", name,
                             "--interval", "20"});
        ASSERT_EQ(reader.read_line(), channel_header(traits_of(c.protocol).channels));
        const std::string empty_row = "1" + std::string(static_cast<std::size_t>(traits_of(c.protocol).channels), ',');
        EXPECT_EQ(reader.read_line(), empty_row);
        // SBUS takes a frame out of step only once the next one's header follows it.
        const std::vector<std::uint8_t> frame = encode_frame(c.protocol, c.values);
        for (int repeat = 0; repeat < 3; ++repeat) line.write(frame);
        long long tick = 2;
        ASSERT_NO_FATAL_FAILURE(read_rows_until(reader, tick, c.printed));
        reader.send_signal(SIGINT);
        EXPECT_EQ(reader.wait_for_exit(), 0) << reader.error_output();
    }
}

struct ReceiverTxsimCase {
    std::vector<std::string> options;
    Protocol protocol;
    std::string rate_line;  // what txsim says on standard error, up to the path
    std::vector<std::uint16_t> channels;
    bool failsafe = false;
};

TEST(ReceiverTxsim, txsimStreamsTheChosenProtocolsFramesWithTheValuesGiven) {
    const std::vector<ReceiverTxsimCase> cases{
        {{"--protocol", "crsf", "--values", "172,1811,992,0,2047"},
         Protocol::crsf,
         "varnet txsim: 150 CRSF frames a second to ",
         {172, 1811, 992, 0, 2047, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992}},
        {{"--protocol", "sbus", "--values", "1,2046", "--failsafe"},
         Protocol::sbus,
         "varnet txsim: 71.4286 SBUS frames a second to ",
         {1, 2046, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992},
         true},
        {{"--protocol", "ibus", "--values", "1000,2000,1234", "--rate", "400"},
         Protocol::ibus,
         "varnet txsim: 360 iBUS frames a second to ",
         {1000, 2000, 1234, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500}},
    };
    for (const ReceiverTxsimCase& c : cases) {
        SCOPED_TRACE(c.rate_line);
        std::vector<std::string> command{VARNET_EXECUTABLE, "txsim"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        ChildProcess txsim(command);
        const auto port = txsim.read_line();
        ASSERT_TRUE(port) << txsim.error_output();
        EXPECT_EQ(txsim.read_error_line(), c.rate_line + *port + "; Ctrl-C stops");

        const int reader = ::open(port->c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(reader, 0) << *port;
        const test::Bytes bytes = test::read_bytes(reader, 3 * static_cast<std::size_t>(frame_bytes(c.protocol)));
        ::close(reader);
        const test::Decoded read = test::decoded_as(c.protocol, bytes);
        ASSERT_FALSE(read.frames.empty());
        for (const ReceivedFrame& frame : read.frames) {
            EXPECT_EQ(test::values_of(frame), c.channels);
            EXPECT_EQ(frame.failsafe, c.failsafe);
        }
        // The transmitter ends on its own once its reader has closed the port.
        EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
    }
}


// The cable in the test: one pattern of bytes written over and over into a
// pseudo-terminal at a steady pace, by a thread of its own. An empty pattern keeps the
// line silent.
class PacedWriter {
public:
    PacedWriter(std::vector<std::uint8_t> pattern, double patterns_per_second) : pattern_(std::move(pattern)) {
        if (pattern_.empty()) return;
        period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / patterns_per_second));
        thread_ = std::thread([this] { write_patterns(); });
    }
    ~PacedWriter() { stop(); }
    PacedWriter(const PacedWriter&) = delete;
    PacedWriter& operator=(const PacedWriter&) = delete;

    const std::string& port_path() const { return terminal_.port_path(); }
    // The far end goes, as when an adapter is unplugged.
    void unplug() {
        stop();
        terminal_.close_master();
    }

private:
    // Less than a pseudo-terminal holds unread (about 16 KB), so that the writer never
    // blocks in a write once its reader has stopped reading, and can always be stopped.
    static constexpr std::size_t write_budget = 12 * 1024;

    void write_patterns() {
        auto next = std::chrono::steady_clock::now();
        for (std::size_t written = 0; written + pattern_.size() <= write_budget; written += pattern_.size()) {
            if (stop_.wait_until(next)) return;
            for (const std::uint8_t byte : pattern_) terminal_.write({byte});
            next += period_;
        }
    }

    void stop() {
        stop_.notify();
        if (thread_.joinable()) thread_.join();
    }

    test::PseudoTerminal terminal_;
    std::vector<std::uint8_t> pattern_;
    std::chrono::steady_clock::duration period_{};
    WakeSignal stop_;
    std::thread thread_;
};

// A sync byte and `values`.
std::vector<std::uint8_t> frame_of(const std::vector<std::uint8_t>& values) {
    std::vector<std::uint8_t> frame{sync_byte};
    frame.insert(frame.end(), values.begin(), values.end());
    return frame;
}

// A sync byte and `count` channel bytes of a moderate value.
std::vector<std::uint8_t> frame_of_length(std::size_t count) { return frame_of(std::vector<std::uint8_t>(count, 100)); }

std::vector<std::uint8_t> joined(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// Rates measured against a writer paced by a clock of its own are near when within 15 %
// (a busy machine delays the reader's counting now and then, and it catches up later)
// and `slack` more for the one frame a window of a second can hold more or less.
bool near_rate(double measured, double expected, double slack) {
    return std::abs(measured - expected) <= expected * 0.15 + (expected > 0 ? slack : 0);
}

struct StatsRow {
    std::string signal;
    std::string frames_per_s;
    std::string bytes_per_s;
    std::uint64_t bad_frames = 0;
};

std::optional<StatsRow> parse_stats_row(const std::string& line) {
    const std::vector<std::string> fields = split_csv(line);
    if (fields.size() != 1 + channel_count + 4) return std::nullopt;
    const auto stats = fields.end() - 4;
    return StatsRow{stats[0], stats[1], stats[2], std::stoull(stats[3])};
}

struct StatsCase {
    std::string name;
    std::vector<std::uint8_t> pattern;  // written over and over; empty for a silent line
    double patterns_per_second;
    std::string signal;
    double frames_per_second;       // complete frames
    double bad_frames_per_second;
};

TEST(MonitorStats, statsColumnsShowTheLinkAPacedWriterDrives) {
    const std::vector<StatsCase> cases{
        {"12 channels at 10 frames a second", frame_of_length(12), 10, "live", 10, 0},
        {"12 channels at 50 frames a second", frame_of_length(12), 50, "live", 50, 0},
        {"12 channels at the most a 19200-baud line carries", frame_of_length(12), max_frames_per_second, "live",
         max_frames_per_second, 0},
        {"a steady 8-channel transmitter", frame_of_length(8), 50, "live", 50, 0},
        {"every other run two bytes too long", joined(frame_of_length(12), frame_of_length(14)), 25, "live", 25, 25},
        {"a silent line", {}, 0, "none", 0, 0},
    };
    // Rows 1 to 15 come 0.1 s to 1.5 s after the start, the last with a whole second of
    // rates behind it.
    constexpr int rows = 15;
    const std::regex one_decimal("[0-9]+\\.[0-9]");
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PacedWriter writer(c.pattern, c.patterns_per_second);
        ChildProcess monitor({VARNET_EXECUTABLE, "monitor", "--port", writer.port_path(), "--stats", "--interval", "100",
                              "--ticks", std::to_string(rows)});
        EXPECT_EQ(monitor.read_line(), std::string(header) + stats_header);
        std::vector<StatsRow> read;
        while (const auto line = monitor.read_line()) {
            const auto row = parse_stats_row(*line);
            EXPECT_TRUE(row) << *line;
            if (row) read.push_back(*row);
        }
        EXPECT_EQ(monitor.wait_for_exit(), 0) << monitor.error_output();
        if (read.size() != rows) {
            ADD_FAILURE() << read.size() << " rows";
            continue;
        }
        for (const StatsRow& row : read) {
            EXPECT_TRUE(std::regex_match(row.frames_per_s, one_decimal)) << row.frames_per_s;
            EXPECT_TRUE(std::regex_match(row.bytes_per_s, one_decimal)) << row.bytes_per_s;
        }
        EXPECT_TRUE(std::is_sorted(read.begin(), read.end(),
                                   [](const StatsRow& a, const StatsRow& b) { return a.bad_frames < b.bad_frames; }))
            << "bad_frames went down";
        const StatsRow& last = read.back();
        EXPECT_EQ(last.signal, c.signal);
        EXPECT_PRED3(near_rate, std::stod(last.frames_per_s), c.frames_per_second, 1.5);
        EXPECT_PRED3(near_rate, std::stod(last.bytes_per_s), c.patterns_per_second * static_cast<double>(c.pattern.size()),
                     1.5 * static_cast<double>(c.pattern.size()));
        // Between the first row and the last, 1.4 s.
        const double bad_per_second = static_cast<double>(last.bad_frames - read.front().bad_frames) / 1.4;
        EXPECT_PRED3(near_rate, bad_per_second, c.bad_frames_per_second, 2.0);
    }
}

// The processor time `pid` has used, user and system, from /proc.
std::chrono::milliseconds processor_time(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces:
    // the state first, user time 11th, system time 12th, in clock ticks.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::vector<std::string> after_name{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    if (after_name.size() < 13) throw std::runtime_error("cannot read " + std::to_string(pid) + "'s processor time");
    const long long ticks = std::stoll(after_name[11]) + std::stoll(after_name[12]);
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

// The last column of a row: bad_frames, with --stats.
std::uint64_t bad_frames_in(const std::string& row) { return std::stoull(row.substr(row.rfind(',') + 1)); }

// `varnet monitor --reconnect --stats` on a port named by a symbolic link to a
// pseudo-terminal, as a by-id link names a USB adapter: removing the link and closing the
// terminal unplugs the adapter; a new terminal behind the link plugs it back in. The first
// transmitter sends a frame cut short after three channels after each whole one, so that
// bad frames are counted before the loss.
class MonitorReconnect : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder_template = ::testing::TempDir() + "varnet-reconnect-XXXXXX";
        ASSERT_NE(::mkdtemp(folder_template.data()), nullptr);
        folder = folder_template;
        port = folder + "/ttyUSB0";
        const std::vector<std::uint8_t> first_three(first_values.begin(), first_values.begin() + 3);
        plug_in(joined(frame_of(first_values), frame_of(first_three)));
    }

    void TearDown() override {
        ::unlink(port.c_str());
        ::rmdir(folder.c_str());
    }

    void plug_in(const std::vector<std::uint8_t>& pattern) {
        writer.emplace(pattern, 25);
        ASSERT_EQ(::symlink(writer->port_path().c_str(), port.c_str()), 0);
    }

    void unplug() {
        ::unlink(port.c_str());
        writer->unplug();
    }

    // Starts the monitor and reads its rows until the first writer's values and bad
    // frames arrive; leaves `tick` and `stats` at the last row read.
    void start_monitor() {
        monitor.emplace(std::vector<std::string>{VARNET_EXECUTABLE, "monitor", "--port", port, "--reconnect", "--stats",
                                                 "--interval", "50"});
        ASSERT_EQ(monitor->read_line(), std::string(header) + stats_header);
        tick = 1;
        ASSERT_NO_FATAL_FAILURE(read_rows_until(*monitor, tick, csv(first_values), &stats));
        while (bad_frames_in(stats) == 0) {
            const auto line = monitor->read_line();
            ASSERT_TRUE(line) << "no bad frames counted";
            ++tick;
            stats = *line;
        }
    }

    void unplug_and_expect_the_wait() {
        unplug();
        EXPECT_EQ(monitor->read_error_line(), "varnet: " + port + " lost, waiting for it to come back");
    }

    static std::string csv(const std::vector<std::uint8_t>& values) {
        std::string text;
        for (const std::uint8_t value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
        return text;
    }

    const std::vector<std::uint8_t> first_values{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const std::vector<std::uint8_t> second_values{200, 190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 90};
    std::string folder;
    std::string port;
    std::optional<PacedWriter> writer;
    // After the writer, so that a monitor still running is stopped first.
    std::optional<ChildProcess> monitor;
    long long tick = 0;
    std::string stats;
};

TEST_F(MonitorReconnect, monitorWaitsQuietlyForALostDeviceAndGoesOnWhenItIsBack) {
    ASSERT_NO_FATAL_FAILURE(start_monitor());
    unplug_and_expect_the_wait();
    // Rows printed before the loss was seen are in the pipe ahead of that line.
    while (const auto line = monitor->read_line(std::chrono::milliseconds(1))) {
        EXPECT_EQ(line->substr(0, line->find(',')), std::to_string(++tick)) << *line;
        stats = *line;
    }
    const std::uint64_t bad_frames_before = bad_frames_in(stats);
    const auto busy_before = processor_time(monitor->pid());
    EXPECT_EQ(monitor->read_line(std::chrono::seconds(2)), std::nullopt) << "a row while the device is away";
    EXPECT_LT(processor_time(monitor->pid()) - busy_before, std::chrono::milliseconds(20));

    ASSERT_NO_FATAL_FAILURE(plug_in(frame_of(second_values)));
    EXPECT_EQ(monitor->read_error_line(), "varnet: " + port + " is back");
    // The numbering and the count of bad frames go on from the last row before the loss.
    ++tick;
    ASSERT_NO_FATAL_FAILURE(read_rows_until(*monitor, tick, csv(second_values), &stats));
    EXPECT_GE(bad_frames_in(stats), bad_frames_before) << stats;
    monitor->send_signal(SIGINT);
    EXPECT_EQ(monitor->wait_for_exit(), 0) << monitor->error_output();
}

TEST_F(MonitorReconnect, ctrlCEndsTheWaitForALostDevice) {
    ASSERT_NO_FATAL_FAILURE(start_monitor());
    unplug_and_expect_the_wait();
    monitor->send_signal(SIGINT);
    EXPECT_EQ(monitor->wait_for_exit(), 0);
    EXPECT_EQ(monitor->error_output(), "");
}

}  // namespace
}  // namespace varnet::cli
