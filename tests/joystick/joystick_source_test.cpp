// SPDX-License-Identifier: GPL-3.0-or-later
// The joystick source against SDL's virtual joysticks: what the axes and buttons become,
// a joystick read through the link like a port, pulled out and plugged back, and two
// joysticks of the same name at once.

#include "joystick/joysticks.h"
#include "joystick/virtual_joystick.h"
#include "serial/serial_link.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace varnet {
namespace {

using namespace std::chrono_literals;

double percent_of(std::int32_t value) { return channel_percent(value, traits_of(Protocol::joystick).scale); }

TEST(JoystickValues, axesAndButtonsArePercentOfTravelClampedAtTheEnds) {
    struct Case {
        int axis;
        double percent;
    };
    for (const Case c : {Case{-32768, -100.0}, Case{-32767, -100.0}, Case{-16384, -50.0015}, Case{0, 0.0},
                         Case{1, 0.00305}, Case{16384, 50.0015}, Case{32767, 100.0}, Case{40000, 100.0}}) {
        EXPECT_NEAR(percent_of(joystick_axis_value(c.axis)), c.percent, 1e-4) << "axis " << c.axis;
    }
    EXPECT_DOUBLE_EQ(percent_of(joystick_button_value(true)), 100.0);
    EXPECT_DOUBLE_EQ(percent_of(joystick_button_value(false)), -100.0);
}

TEST(JoystickValues, theButtonsFollowTheAxesUpToSixteenChannels) {
    // A radio: 8 axes (a ninth is not read) and 24 buttons, of which the first 8 fit.
    const std::array<std::int16_t, 8> radio_axes{-32768, -100, 0, 100, 200, 300, 400, 32767};
    std::array<bool, 24> radio_buttons{};
    radio_buttons[1] = true;
    radio_buttons[8] = true;  // would be channel 17
    const ReceivedFrame radio = joystick_frame(radio_axes, radio_buttons, {});
    EXPECT_EQ(radio.length, 16);
    EXPECT_DOUBLE_EQ(percent_of(radio.channels[0]), -100.0);
    EXPECT_EQ(radio.channels[7], joystick_axis_value(32767));
    EXPECT_EQ(radio.channels[8], joystick_button_value(false));
    EXPECT_EQ(radio.channels[9], joystick_button_value(true));
    EXPECT_EQ(radio.channels[15], joystick_button_value(false));

    // A small game pad: its buttons take the channels after its axes, the rest stay centred.
    const std::array<std::int16_t, 2> pad_axes{16384, -16384};
    const std::array<bool, 3> pad_buttons{true, false, true};
    const ReceivedFrame pad = joystick_frame(pad_axes, pad_buttons, {});
    EXPECT_EQ(pad.length, 5);
    EXPECT_EQ(pad.channels[2], joystick_button_value(true));
    EXPECT_EQ(pad.channels[3], joystick_button_value(false));
    EXPECT_EQ(pad.channels[4], joystick_button_value(true));
    for (std::size_t channel = 5; channel < max_channels; ++channel) EXPECT_EQ(percent_of(pad.channels[channel]), 0.0);
}

// Waits up to two seconds for `done`, checking every 5 ms.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// A link reading one joystick, closed at the end of the test.
struct JoystickLink {
    JoystickLink(Joysticks& joysticks, const std::string& port) {
        link.frame_source = &joysticks;
        link.port_name = port;
    }
    ~JoystickLink() { close_port(link); }

    double percent(std::size_t channel) { return percent_of(take_channels(table)[channel]); }

    ChannelTable table;
    SerialLink link;
};

const VirtualJoystickLayout edgetx_radio{"EdgeTX Radio", 8, 24, 0x1209, 0x4F54};

TEST(JoystickSource, aRadioIsListedAndReadThroughTheLinkLikeAPort) {
    Joysticks joysticks;
    ASSERT_FALSE(joysticks.failure()) << *joysticks.failure();
    VirtualJoystick radio(joysticks, edgetx_radio);
    const std::vector<JoystickInfo> listed = joysticks.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].port, "Joystick: EdgeTX Radio");
    EXPECT_EQ(listed[0].vendor_id, 0x1209);
    EXPECT_EQ(listed[0].product_id, 0x4F54);
    EXPECT_EQ(listed[0].axes, 8);
    EXPECT_EQ(listed[0].buttons, 24);
    EXPECT_EQ(joysticks.find("0")->port, listed[0].port);
    EXPECT_EQ(joysticks.find("EdgeTX Radio")->index, 0);
    EXPECT_FALSE(joysticks.find("1"));

    JoystickLink reading(joysticks, "Joystick: EdgeTX Radio");
    ASSERT_FALSE(open_port(reading.link, reading.table));
    EXPECT_EQ(reading.table.protocol, Protocol::joystick);
    radio.set_axis(0, 32767);
    radio.set_axis(3, -16384);
    radio.set_button(0, true);
    EXPECT_TRUE(eventually([&] { return reading.percent(0) == 100.0; }));
    EXPECT_NEAR(reading.percent(3), -50.0, 0.01);
    EXPECT_EQ(reading.percent(8), 100.0);
    EXPECT_EQ(reading.percent(9), -100.0);

    // Sticks that do not move still make frames: the link stays live.
    LinkRates rates;
    rates.restart(reading.link.health.counters());
    std::this_thread::sleep_for(600ms);
    const LinkStatus status = rates.sample(reading.link.health.counters());
    EXPECT_TRUE(status.live);
    EXPECT_GT(status.frames_per_second, 50);
    EXPECT_LT(status.frames_per_second, 110);
    EXPECT_EQ(status.frame_length, 16);
}

TEST(JoystickSource, aJoystickPulledOutIsLostAndOpensAgainOncePluggedBack) {
    Joysticks joysticks;
    VirtualJoystick radio(joysticks, edgetx_radio);
    JoystickLink reading(joysticks, "Joystick: EdgeTX Radio");
    ASSERT_FALSE(open_port(reading.link, reading.table));

    radio.detach();
    EXPECT_TRUE(eventually([&] { return reading.link.device_lost.load(); }));
    EXPECT_FALSE(link_device_present(reading.link));
    close_port(reading.link);
    const auto failure = open_port(reading.link, reading.table);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, OpenError::not_found);
    EXPECT_NE(failure->message.find("Joystick: EdgeTX Radio is not plugged in"), std::string::npos) << failure->message;

    radio.set_axis(1, -32767);
    radio.attach();
    EXPECT_TRUE(link_device_present(reading.link));
    ASSERT_FALSE(open_port(reading.link, reading.table));
    EXPECT_TRUE(eventually([&] { return reading.percent(1) == -100.0; }));
    EXPECT_FALSE(reading.link.device_lost.load());
}

TEST(JoystickSource, twoJoysticksOfOneNameAreTwoPortsReadAtOnce) {
    Joysticks joysticks;
    VirtualJoystick first(joysticks, edgetx_radio);
    VirtualJoystick second(joysticks, edgetx_radio);
    EXPECT_EQ(joysticks.present_ports(),
              (std::vector<std::string>{"Joystick: EdgeTX Radio", "Joystick: EdgeTX Radio #2"}));
    EXPECT_EQ(joysticks.find("Joystick: EdgeTX Radio #2")->index, 1);
    first.set_axis(0, 32767);
    second.set_axis(0, -32767);

    JoystickLink one(joysticks, "Joystick: EdgeTX Radio");
    JoystickLink two(joysticks, "Joystick: EdgeTX Radio #2");
    ASSERT_FALSE(open_port(one.link, one.table));
    ASSERT_FALSE(open_port(two.link, two.table));
    EXPECT_TRUE(eventually([&] { return one.percent(0) == 100.0 && two.percent(0) == -100.0; }));
}

// A program that reads joysticks still ends on Ctrl-C and on a request to terminate.
TEST(JoystickSource, theProgramKeepsItsOwnSignals) {
    Joysticks joysticks;
    ASSERT_FALSE(joysticks.failure()) << *joysticks.failure();
    for (const int signal : {SIGINT, SIGTERM}) {
        // Puts the default back, and says what was there.
        EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL) << "signal " << signal;
    }
}

}  // namespace
}  // namespace varnet
