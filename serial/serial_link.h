// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port link: opens the port the transmitter cable is on, starts the reader
// thread, and at the end stops the reader and gives the port back as it was found.
// No window toolkit here: failures come back as a kind and a text for the windows to
// act on and show.

#include "platform/serial_port.h"
#include "serial/channel_table.h"
#include "serial/link_health.h"
#include "serial/reader_thread.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace varnet {

// The port a new program offers first.
inline constexpr const char* first_port_name = "COM1";

struct SerialLink {
    // "COM1" to "COM6", or a device path.
    std::string port_name = first_port_name;
    // What the port carries, and the line rate when it is not the protocol's own (0).
    Protocol protocol = Protocol::cable;
    int baud = 0;
    SerialPort comm_handle;
    // True from a successful open_port to the next close_port; only those two change it.
    bool comm_open = false;
    // The running reader, from open_port to close_port.
    std::unique_ptr<ReaderThread> reader_thread;
    // Set by the reader when the device has gone (unplugged, or the far end of a
    // pseudo-terminal closed); the reader has then ended. Reset by open_port.
    std::atomic<bool> device_lost{false};
    // The reader's count of the link; started over by open_port.
    LinkHealth health;
    // Where the reader also hands each complete frame: one slot for a recorder, one for
    // the channel plot, each null while nobody listens. Set and cleared by the listener's
    // owner on the main thread; a queue outlives its time in the slot by at least the
    // reader's stop or one frame's handling (clear the slot, then close_port or wait).
    std::array<std::atomic<FrameQueue*>, frame_sink_count> frame_sinks{};
};

// The protocol's line settings, at link.baud when that is set.
LineSettings line_settings_of(const SerialLink& link);

// Opens link.port_name with the line settings of link.protocol (at link.baud when set),
// and starts the reader decoding into `table`, made ready for that protocol.
// On failure says why (see OpenFailure), leaves comm_open false and starts nothing.
// Main thread.
std::optional<OpenFailure> open_port(SerialLink& link, ChannelTable& table);

// Stops the reader (at once, even on a silent line or after the device has gone),
// puts the port's settings back, closes it and leaves comm_open false. Does nothing
// when no reader was started. Main thread.
void close_port(SerialLink& link);


}  // namespace varnet
