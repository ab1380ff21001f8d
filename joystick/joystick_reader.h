// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader of one open joystick: a hundred times a second it reads the joystick's
// state into a frame for the channel table, the link's counters and the frame sinks,
// until it is asked to stop or the joystick is pulled out.

#include "platform/thread.h"

#include <SDL.h>

namespace varnet {

struct ChannelTable;
struct SerialLink;

class JoystickReader final : public Thread {
public:
    // Takes `joystick`, opened, and starts reading it at once.
    JoystickReader(SDL_Joystick* joystick, SerialLink& link, ChannelTable& table);
    // Closes the joystick; the owner has joined.
    ~JoystickReader() override;

private:
    void run() override;
    void read_once();

    SDL_Joystick* joystick_;
    SerialLink& link_;
    ChannelTable& table_;
};

}  // namespace varnet
