// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joysticks the operating system sees, radios in USB joystick mode among them, as a
// source of channel frames: channels from the first 8 axes, then the buttons, up to 16
// channels, polled a hundred times a second while one is open and not at all otherwise.
// The only part of the program that talks to SDL; this header does not need it.

#include "serial/frame_source.h"
#include "serial/received_frame.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// How often an open joystick is read; every reading of a present joystick counts as
// a frame, moving or not.
inline constexpr std::chrono::milliseconds joystick_poll_interval{10};
// The channels the axes take at the most; the buttons follow the axes.
inline constexpr int joystick_axis_channels = 8;
// What the menus and the status bar put before a joystick's name in its port name.
inline constexpr std::string_view joystick_port_prefix = "Joystick: ";

// A joystick's axis (-32768 to 32767) as a channel value of Protocol::joystick: 32768
// higher, with -32768 taken as -32767 so that full travel is ±100 % both ways.
std::uint16_t joystick_axis_value(int axis);
// A button as a channel at -100 % (released) or +100 % (pressed).
std::uint16_t joystick_button_value(bool pressed);
// The channels a joystick with `axes` and `buttons` fills: its first 8 axes, then its
// buttons, 16 at the most.
int joystick_channel_count(int axes, int buttons);
// One frame from a joystick's state: its first 8 axes, then its buttons, up to 16
// channels in all (joystick_channel_count); the channels it does not fill stay at the
// centre.
ReceivedFrame joystick_frame(std::span<const std::int16_t> axes, std::span<const bool> buttons,
                             LinkClock::time_point arrival);

struct JoystickInfo {
    int index = 0;  // the system's device index, from 0
    std::string name;
    // "Joystick: NAME", with " #2", " #3" ... after the name for further joysticks of
    // the same name.
    std::string port;
    std::uint16_t vendor_id = 0;  // USB ids; 0 where the system does not know them
    std::uint16_t product_id = 0;
    int axes = 0;
    int buttons = 0;
};

// Owns the system's joystick support for the program's run: one per program, made
// before and destroyed after any link that reads through it. The support starts at the
// first look at the joysticks, so that a run that never looks does not pay for it.
class Joysticks final : public FrameSource {
public:
    Joysticks() = default;
    ~Joysticks() override;
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;

    // Why the system's joystick support could not start, for a person; none when it runs.
    // Starts it when nothing has looked yet.
    const std::optional<std::string>& failure();

    // The joysticks plugged in now, plugging since the last look included, with their
    // axes and buttons.
    std::vector<JoystickInfo> list();
    // The joystick a command line names: by its index, or by its name or port name.
    std::optional<JoystickInfo> find(std::string_view index_or_name);

    std::vector<std::string> present_ports() override;
    bool names(std::string_view port) const override;
    bool present(std::string_view port) override;
    Protocol protocol() const override { return Protocol::joystick; }
    std::variant<std::unique_ptr<Thread>, OpenFailure> start_reader(SerialLink& link, ChannelTable& table) override;

private:
    // The joysticks plugged in now, named and numbered, without opening them (their
    // axes and buttons left at 0): what a look once a second for a lost one costs.
    std::vector<JoystickInfo> identify_present();

    bool started_ = false;
    std::optional<std::string> failure_;
};

}  // namespace varnet
