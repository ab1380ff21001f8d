// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A joystick made in software that the system lists like a plugged-in one: for tests
// and for trying the program without a radio. Attached while it exists (unless
// detached), its axes and buttons set from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace varnet {

class Joysticks;

struct VirtualJoystickLayout {
    std::string name = "Virtual radio";
    int axes = 8;
    int buttons = 24;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
};

class VirtualJoystick {
public:
    // Starts the program's Joysticks when they have not started, and attaches at once;
    // throws when the system's joystick support cannot start.
    VirtualJoystick(Joysticks& joysticks, VirtualJoystickLayout layout);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    // Sets the values a reader sees from its next reading on; kept across a detach.
    void set_axis(int axis, std::int16_t value);
    void set_button(int button, bool pressed);

    // Unplugs it, and plugs it in again with the values it had.
    void detach();
    void attach();
    bool attached() const { return handle_ != nullptr; }

private:
    void apply_values();

    VirtualJoystickLayout layout_;
    std::vector<std::int16_t> axes_;
    std::vector<bool> buttons_;
    // The SDL joystick this side holds open to set its values; null while detached.
    void* handle_ = nullptr;
};

}  // namespace varnet
