// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/varnet_command.h"

#include "serial/serial_link.h"
#include "tests/cli/child_process.h"
#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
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
    const int status = run_varnet(args, out, err);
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
        {"monitor with an unknown option", {"monitor", "--port", "COM1", "--baud", "9600"}, "--baud"},
        {"monitor with a port option but no name", {"monitor", "--port"}, "--port"},
        {"txsim at no rate", {"txsim", "--rate", "0"}, "--rate"},
        {"txsim with the sync value as a channel", {"txsim", "--values", "1,255"}, "--values"},
        {"txsim with 13 channels", {"txsim", "--values", "1,2,3,4,5,6,7,8,9,10,11,12,13"}, "--values"},
        {"txsim with an empty channel", {"txsim", "--values", "1,,3"}, "--values"},
        {"txsim with an unknown option", {"txsim", "--port", "/dev/ttyS0"}, "--port"},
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
constexpr const char* fixed_values = "10,20,30,40,50,60,70,80,90,100,110,254";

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
        for (long long tick = 1;; ++tick) {
            const auto line = reader.read_line();
            ASSERT_TRUE(line) << "no tick " << tick << ": " << reader.error_output();
            ASSERT_EQ(line->substr(0, line->find(',')), std::to_string(tick)) << *line;
            if (*line == std::to_string(tick) + "," + fixed_values) return;
        }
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

}  // namespace
}  // namespace varnet::cli
