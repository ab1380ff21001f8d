// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A transmitter and its cable, or a receiver's output of CRSF, SBUS or iBUS, in software,
// for users without either, for tests and for demonstrations: streams frames into a new
// pseudo-terminal (whose other side a reader opens like any serial port) or into a given
// serial device. POSIX only.
// On a pseudo-terminal it sends nothing, and sleeps, until a reader opens the port side.

#include "platform/wake_signal.h"
#include "serial/protocol.h"
#include "serial/pseudo_terminal_port.h"

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace varnet {

struct TransmitterSettings {
    // Frames a second, none for the protocol's usual rate (usual_frames_per_second); more
    // than the protocol's line carries is sent at that maximum.
    std::optional<double> frames_per_second;
    // 1 to the protocol's channels values in its own units (0..254 on the cable, 0..2047
    // on CRSF and SBUS, microseconds on iBUS) to send unchanged; empty for all the
    // protocol's channels moving.
    std::vector<std::uint16_t> fixed_values;
    // A serial device to write to; empty for a new pseudo-terminal.
    std::string device_path;
    // On a pseudo-terminal, a reader that closes the port is waited for again instead of
    // ending the stream: a program that gives up the port for a while finds it still
    // streaming when it comes back.
    bool outlive_readers = false;
    Protocol protocol = Protocol::cable;
    // SBUS: every frame says the receiver lost it and is in failsafe, as a receiver out of
    // reach of its transmitter does.
    bool failsafe = false;
};

class SimulatedTransmitter {
public:
    enum class End {
        stopped,       // asked to stop
        reader_gone,   // the reader of the pseudo-terminal closed it
        write_failed,  // the device refused the data
    };

    explicit SimulatedTransmitter(TransmitterSettings settings);
    // Stops and joins if still streaming.
    ~SimulatedTransmitter();
    SimulatedTransmitter(const SimulatedTransmitter&) = delete;
    SimulatedTransmitter& operator=(const SimulatedTransmitter&) = delete;

    // Opens the output and starts streaming on a thread of its own. On failure returns
    // a message for a person and starts nothing. Call once.
    std::optional<std::string> start();
    // The path a reader opens: the port side of the pseudo-terminal, or the device.
    const std::string& port_path() const { return port_path_; }
    // The rate actually sent, after the line's limit.
    double frames_per_second() const { return frames_per_second_; }

    // notify() on this ends the streaming; safe from a signal handler.
    const WakeSignal& stop_signal() const { return stop_; }
    // Returns once streaming has ended, by a stop or on its own, and says why.
    End wait();
    // Asks to stop, then waits.
    End stop();

private:
    void stream();
    // Streams from the first reader until it goes or the stream ends otherwise.
    End stream_to_reader();
    bool reader_present() const;
    std::vector<std::uint8_t> next_frame(long long index) const;

    TransmitterSettings settings_;
    double frames_per_second_;
    std::string port_path_;
    int output_fd_ = -1;  // the pseudo-terminal's writing side, or the device
    PseudoTerminalPort terminal_;
    bool pseudo_terminal_ = false;
    WakeSignal stop_;
    std::thread thread_;
    End end_ = End::stopped;  // written by the streaming thread before it ends
};

}  // namespace varnet
