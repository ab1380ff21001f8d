// SPDX-License-Identifier: GPL-3.0-or-later
// `varnet joysticks`, `varnet monitor --joystick` and `varnet record --joystick` run in
// this process against SDL's virtual joysticks, which only the process that made them
// sees: the test owns the Joysticks and hands them to the commands as main() does.

#include "cli/varnet_command.h"
#include "joystick/joysticks.h"
#include "joystick/virtual_joystick.h"
#include "recording/recording_file.h"
#include "tests/cli/refused_command.h"
#include "tests/serial/pseudo_terminal.h"
#include "tests/setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using test::eventually;

// Checks the joystick commands from their arguments to their exit status, standard output and
// standard error. Commands that end by themselves go through run(), which returns once both
// streams are collected; those that must be watched while they run go through CommandInBackground,
// whose thread writes into SharedText buffers that the test polls. Both kinds read the fixture's
// one Joysticks, on which a test first plugs in its virtual joysticks and sets the values it
// expects to find in the rows.
const VirtualJoystickLayout edgetx_radio{"EdgeTX Radio", 8, 24, 0x1209, 0x4F54};
// The radio's 8 axes and 24 buttons are more than the sixteen channels hold, while the pad's 2
// axes and 3 buttons fill only five, so the two cover both the cut-off and the short case.
const VirtualJoystickLayout game_pad{"Game pad", 2, 3, 0x045E, 0x028E};

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

// A closing newline adds no empty line, so "a\nb\n" gives two. A last line without its newline
// counts too, which matters when the output is read while a command is still writing.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class JoystickCommands : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with joysticks
    // that did not start.
    void SetUp() override { ASSERT_FALSE(joysticks_.failure()) << *joysticks_.failure(); }

    // Blocks until the command ends, so the arguments must bring it to an end: a list, a refusal,
    // or a limit such as --ticks or --seconds.
    CommandResult run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = cli::run_varnet(args, &joysticks_, out, err);
        return {status, out.str(), err.str()};
    }

    // Made anew for each test, and outlives the virtual joysticks and background commands, which
    // are locals of the test body and refer to it.
    Joysticks joysticks_;
};

TEST_F(JoystickCommands, listHasARowPerJoystickWithItsUsbIdAndOnlyTheHeaderWhenNoneIsPluggedIn) {
    const CommandResult none = run({"joysticks"});
    EXPECT_EQ(none.status, 0);
    // The hint goes to standard error, so that standard output stays plain CSV even with no
    // joystick.
    EXPECT_EQ(none.out, "index,name,usb_id,axes,buttons\n");
    EXPECT_NE(none.err.find("no joystick is plugged in"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("docs/joysticks.md"), std::string::npos) << none.err;

    VirtualJoystick radio(joysticks_, edgetx_radio);
    // The comma and the quotes force a quoted CSV field with its inner quotes doubled; the zero
    // ids must give an empty usb_id, not 0000:0000.
    VirtualJoystick pad(joysticks_, {"Pad, \"wireless\"", 2, 3, 0, 0});
    const CommandResult two = run({"joysticks"});
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(two.out,
              "index,name,usb_id,axes,buttons\n"
              "0,EdgeTX Radio,1209:4f54,8,24\n"
              "1,\"Pad, \"\"wireless\"\"\",,2,3\n");
    EXPECT_EQ(two.err, "");
}

struct MonitorCase {
    std::string name;
    std::vector<std::string> args;
    std::size_t ticks;
    std::string header;
    std::string values;  // every row's fields after the tick
};

TEST_F(JoystickCommands, monitorPrintsTheAxesThenTheButtonsInPercentOfTheJoystickAsked) {
    VirtualJoystick radio(joysticks_, edgetx_radio);
    VirtualJoystick pad(joysticks_, game_pad);
    radio.set_axis(0, -32768);
    // 8192 of 32767 is 25.0008 percent, printed as 25.0 in ch8. Button 0 follows the eight axes as
    // ch9, and on the pad button 1 follows two axes as ch4.
    radio.set_axis(7, 8192);
    radio.set_button(0, true);
    radio.set_button(8, true);  // would be channel 17
    pad.set_axis(0, 32767);
    pad.set_axis(1, -16384);
    pad.set_button(1, true);
    const std::vector<MonitorCase> cases{
        {"a radio by its index",
         {"monitor", "--joystick", "0", "--ticks", "3"}, 3,
         "tick,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12,ch13,ch14,ch15,ch16",
         "-100.0,0.0,0.0,0.0,0.0,0.0,0.0,25.0,100.0,-100.0,-100.0,-100.0,-100.0,-100.0,-100.0,-100.0"},
        {"a game pad by its name", {"monitor", "--joystick", "Game pad", "--ticks", "3"}, 3, "tick,ch1,ch2,ch3,ch4,ch5",
         "100.0,-50.0,-100.0,100.0,-100.0"},
        {"a game pad by its port name",
         {"monitor", "--joystick=Joystick: Game pad", "--ticks", "2", "--interval", "20"}, 2,
         "tick,ch1,ch2,ch3,ch4,ch5", "100.0,-50.0,-100.0,100.0,-100.0"},
    };
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.header);
        ASSERT_EQ(lines.size(), 1 + c.ticks);
        for (std::size_t row = 1; row < lines.size(); ++row) {
            // Nothing moves during the run, so every row must hold the same values, the first
            // included: no row may come out before the joystick has been read.
            EXPECT_EQ(lines[row], std::to_string(row) + "," + c.values);
        }
    }
}

TEST_F(JoystickCommands, monitorStatsSayUpdatesASecondOfALiveJoystickAndNothingOfALine) {
    VirtualJoystick pad(joysticks_, game_pad);
    const CommandResult r = run({"monitor", "--joystick", "0", "--stats", "--ticks", "2", "--interval", "600"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "tick,ch1,ch2,ch3,ch4,ch5,signal,updates_per_s");
    for (std::size_t row = 1; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::string start = std::to_string(row) + ",0.0,0.0,-100.0,-100.0,-100.0,live,";
        // Fatal, because the number is parsed from right after this prefix.
        ASSERT_TRUE(lines[row].starts_with(start));
        // A hundred readings a second, moving or not.
        const double updates = std::stod(lines[row].substr(start.size()));
        // The bounds are wide around the nominal hundred, to allow for a slow machine and for
        // where the interval happens to fall.
        EXPECT_GT(updates, 50);
        EXPECT_LT(updates, 110);
    }
}

TEST_F(JoystickCommands, aJoystickNotThereOrOptionsOnlyAPortHasAreRefusedWithNothingOnStandardOutput) {
    const std::vector<test::RefusedCommand> before_any{
        {"no joystick at all", {"monitor", "--joystick", "0"}, 1,
         "varnet monitor: no joystick '0' is plugged in, nor any other; docs/joysticks.md"},
    };
    // Status 1 stands for a joystick that is not there, status 2 for arguments that make no sense
    // together or by themselves.
    const std::vector<test::RefusedCommand> with_a_radio{
        {"monitor of a name not plugged in", {"monitor", "--joystick", "Taranis"}, 1,
         "varnet monitor: no joystick 'Taranis' is plugged in; plugged in are 0 'Joystick: EdgeTX Radio'"},
        {"record of an index not plugged in", {"record", "--joystick", "1", "--seconds", "1"}, 1,
         "varnet record: no joystick '1' is plugged in; plugged in are 0 'Joystick: EdgeTX Radio'"},
        {"a joystick and a port", {"monitor", "--joystick", "0", "--port", "/dev/ttyUSB0"}, 2, "leave out --port"},
        {"a joystick and a protocol", {"monitor", "--protocol", "crsf", "--joystick", "0"}, 2,
         "leave out --protocol"},
        {"a joystick and a line rate", {"monitor", "--joystick=0", "--baud", "115200"}, 2, "leave out --baud"},
        {"a recorded joystick and a port", {"record", "--port", "COM1", "--joystick", "0"}, 2, "leave out --port"},
        {"a joystick option without one", {"monitor", "--joystick"}, 2, "option --joystick needs a value"},
        {"neither a port nor a joystick", {"record", "--seconds", "1"}, 2,
         "--port NAME, or a joystick with --joystick"},
        {"an option for the list", {"joysticks", "--all"}, 2, "unknown option '--all'"},
    };
    // Must run before the radio is made: the message expected here says that no other joystick is
    // plugged in either.
    test::expect_refused(before_any, &joysticks_);
    VirtualJoystick radio(joysticks_, edgetx_radio);
    test::expect_refused(with_a_radio, &joysticks_);
}

// What a command writes while it runs, for another thread to read as it comes.
class SharedText : public std::streambuf {
public:
    // Returns a copy made under the lock, as the writing thread may move the string's storage at
    // its next append.
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    // No put area is ever set, so single characters come here and longer writes go to xsputn.
    // Nothing waits for a flush before a reader can see it.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) xsputn(&reinterpret_cast<char&>(c), 1);
        return c;
    }
    // The lock covers one write, not one row, so a reader may find the last row half written.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::lock_guard lock(mutex_);
        text_.append(text, static_cast<std::size_t>(count));
        return count;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// `varnet ARGS` on a thread of its own, its output read while it runs.
class CommandInBackground {
public:
    // The thread works on this object's members and on the caller's Joysticks, so both must stay
    // in place until the command has ended.
    CommandInBackground(Joysticks& joysticks, std::vector<std::string> args)
        : args_(std::move(args)),
          status_(std::async(std::launch::async,
                             [this, &joysticks] { return cli::run_varnet(args_, &joysticks, out_, err_); })) {}
    // A command still running is asked to stop as Ctrl-C asks it.
    ~CommandInBackground() {
        // Once status() has taken the result the future is no longer valid and must not be waited
        // on. The signal is raised only while the command runs, since otherwise it would hit the
        // test program itself.
        if (status_.valid() && status_.wait_for(0s) != std::future_status::ready) std::raise(SIGINT);
    }

    std::string out() const { return out_text_.text(); }
    std::string err() const { return err_text_.text(); }
    bool err_holds(const std::string& text) const { return err().find(text) != std::string::npos; }
    // Counts the header as well, so three rows mean the header and two ticks.
    std::size_t rows() const { return lines_of(out()).size(); }

    // The exit status once the command has ended, within five seconds; -1 if it runs on.
    int status() { return status_.wait_for(5s) == std::future_status::ready ? status_.get() : -1; }

private:
    std::vector<std::string> args_;
    SharedText out_text_;
    SharedText err_text_;
    std::ostream out_{&out_text_};
    std::ostream err_{&err_text_};
    // Declared last on purpose of order: the thread starts only when the arguments, buffers and
    // streams exist. It is also destroyed first, and a future from std::async then waits for the
    // thread, so the streams outlive their writer.
    std::future<int> status_;
};

TEST_F(JoystickCommands, aJoystickPulledOutEndsTheMonitorOrWithReconnectIsWaitedForUntilPluggedBack) {
    VirtualJoystick radio(joysticks_, edgetx_radio);
    {
        CommandInBackground monitor(joysticks_, {"monitor", "--joystick", "0", "--interval", "20"});
        ASSERT_TRUE(eventually([&] { return monitor.rows() >= 3; }, 5s)) << monitor.err();
        radio.detach();
        EXPECT_EQ(monitor.status(), 1);
        EXPECT_TRUE(monitor.err_holds("varnet monitor: the device of port Joystick: EdgeTX Radio has gone"))
            << monitor.err();
    }
    radio.attach();
    radio.set_axis(2, 32767);
    CommandInBackground monitor(joysticks_,
                                {"monitor", "--joystick", "EdgeTX Radio", "--interval", "20", "--reconnect"});
    ASSERT_TRUE(eventually([&] { return monitor.rows() >= 3; }, 5s)) << monitor.err();
    radio.detach();
    // Plugging back in before the loss is reported could let the monitor miss it, and the message
    // awaited next would not come.
    ASSERT_TRUE(eventually([&] { return monitor.err_holds("Joystick: EdgeTX Radio lost, waiting"); }, 5s))
        << monitor.err();
    const std::size_t rows_before = monitor.rows();
    // Changed while unplugged, from full travel one way to the other: a row still showing 100.0 in
    // ch3 would hold the value from before the loss.
    radio.set_axis(2, -32767);
    radio.attach();
    ASSERT_TRUE(eventually([&] { return monitor.err_holds("varnet: Joystick: EdgeTX Radio is back"); }, 5s))
        << monitor.err();
    ASSERT_TRUE(eventually([&] { return monitor.rows() >= rows_before + 2; }, 5s));
    // Stops the monitor as Ctrl-C would, which counts as a normal end with status 0. status() then
    // takes the result, so the destructor raises no second signal.
    std::raise(SIGINT);
    EXPECT_EQ(monitor.status(), 0);
    // The rows go on numbered from the last, with the values the joystick has now.
    const std::vector<std::string> lines = lines_of(monitor.out());
    for (std::size_t row = 1; row < lines.size(); ++row) {
        EXPECT_TRUE(lines[row].starts_with(std::to_string(row) + ",")) << lines[row];
    }
    EXPECT_TRUE(lines.back().starts_with(std::to_string(lines.size() - 1) + ",0.0,0.0,-100.0,")) << lines.back();
}

TEST_F(JoystickCommands, recordWritesTheJoysticksSixteenChannelsWholeInItsOwnUnits) {
    test::ScratchFolder folder;
    const std::filesystem::path take = folder / "take.csv";
    VirtualJoystick pad(joysticks_, game_pad);
    pad.set_axis(0, 32767);
    pad.set_axis(1, -16384);
    pad.set_button(2, true);
    const CommandResult r = run({"record", "--joystick", "Game pad", "--seconds", "1", "--output", take.string()});
    EXPECT_EQ(r.status, 0) << r.err;

    const RecordingReadResult read = read_recording_file(take);
    // The error is read only when the check fails, that is, when the result does hold one.
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    const Recording& recording = std::get<Recording>(read);
    EXPECT_EQ(recording.protocol, Protocol::joystick);
    // A hundred readings a second for one second.
    EXPECT_GT(recording.frames.size(), 50u);
    EXPECT_LT(recording.frames.size(), 110u);
    // The pad's 2 axes and 3 buttons, the channels it has not at the centre.
    const std::array<std::uint16_t, max_channels> expected{65535, 16384, 1,     1,     65535, 32768, 32768, 32768,
                                                           32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768};
    // Stored values are shifted up by 32768: axis 32767 becomes 65535, -16384 becomes 16384 and
    // the centre 32768. A pressed button is 65535, a released one 1.
    for (const RecordedFrame& frame : recording.frames) {
        EXPECT_EQ(frame.length, max_channels);
        EXPECT_EQ(frame.channels, expected) << frame.time_us;
    }
    std::ifstream file(take);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The leading newline ties the match to the start of a line, and the two header lines must
    // follow each other directly.
    EXPECT_NE(text.find("\n# port Joystick: Game pad\n# protocol joystick\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace varnet
