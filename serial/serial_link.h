// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link to the transmitter: opens the port the transmitter cable or receiver is on,
// starts the reader thread, and at the end stops the reader and gives the port back as
// it was found. A port name that a FrameSource knows (a joystick) opens that source
// instead, with the same table, counters and sinks. No window toolkit here: failures
// come back as a kind and a text for the windows to act on and show.

#include "platform/serial_port.h"
#include "platform/thread.h"
#include "serial/channel_table.h"
#include "serial/frame_source.h"
#include "serial/link_health.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace varnet {

// The port a new program offers first.
inline constexpr const char* first_port_name = "COM1";

struct SerialLink {
    // "COM1" to "COM6", a device path, or a name the frame source knows.
    std::string port_name = first_port_name;
    // What the port carries, and the line rate when it is not the protocol's own (0).
    // A frame source's port carries the source's protocol, whatever this says.
    Protocol protocol = Protocol::cable;
    int baud = 0;
    SerialPort comm_handle;
    // True from a successful open_port to the next close_port; only those two change it.
    bool comm_open = false;
    // The running reader, from open_port to close_port: the serial reader, or the frame
    // source's.
    std::unique_ptr<Thread> reader_thread;
    // The source of the port names that are not serial ports; none where the program
    // has no such source. Outlives the link.
    FrameSource* frame_source = nullptr;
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

// The sinks listening now, for a reader to hand a frame to.
FrameSinks current_sinks(const SerialLink& link);

// The protocol's line settings, at link.baud when that is set.
LineSettings line_settings_of(const SerialLink& link);

// Whether link.port_name is a name of the link's frame source rather than a serial port.
bool is_frame_source_port(const SerialLink& link);

// The protocol the link's values are in once link.port_name is open: the frame source's
// for its ports, else link.protocol.
Protocol protocol_of_port(const SerialLink& link);

// Whether the device behind link.port_name is there now (see port_device_present).
bool link_device_present(const SerialLink& link);

// Opens link.port_name with the line settings of link.protocol (at link.baud when set),
// and starts the reader decoding into `table`, made ready for that protocol; or starts
// the frame source's reader for a name of its own. On failure says why (see
// OpenFailure), leaves comm_open false and starts nothing. Main thread.
std::optional<OpenFailure> open_port(SerialLink& link, ChannelTable& table);

// Stops the reader (at once, even on a silent line or after the device has gone),
// puts the port's settings back, closes it and leaves comm_open false. Does nothing
// when no reader was started. Main thread.
void close_port(SerialLink& link);


}  // namespace varnet
