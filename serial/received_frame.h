// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a stream decoder makes of the bytes of a port, in one shape for every protocol:
// the channel frames as they came off the line, in the protocol's own units, and what
// each byte settled.

#include "serial/protocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace varnet {

using LinkClock = std::chrono::steady_clock;

// A channel frame as it came off the line: when its last byte arrived, and `length`
// channel values in the protocol's units (cable bytes 0..254, 11-bit values 0..2047 for
// CRSF and SBUS, microseconds for iBUS); the values past `length` are zero.
struct ReceivedFrame {
    LinkClock::time_point arrival;
    std::uint8_t length = 0;
    std::array<std::uint16_t, max_channels> channels{};
    // SBUS only: the two on/off channels 17 and 18, and the receiver's own word on the
    // radio link: this frame was lost on the air, or the receiver is in failsafe.
    bool channel_17 = false;
    bool channel_18 = false;
    bool frame_lost = false;
    bool failsafe = false;

    friend bool operator==(const ReceivedFrame&, const ReceivedFrame&) = default;
};

// The radio link as a CRSF receiver reports it in its link statistics frame.
struct LinkStatistics {
    LinkClock::time_point arrival;
    int uplink_rssi_1_dbm = 0;  // antenna 1
    int uplink_rssi_2_dbm = 0;  // antenna 2
    int uplink_quality_percent = 0;
    int uplink_snr_db = 0;
    int active_antenna = 0;
    int rf_mode = 0;
    int uplink_power = 0;  // the transmitter's power setting, as an index
    int downlink_rssi_dbm = 0;
    int downlink_quality_percent = 0;
    int downlink_snr_db = 0;

    friend bool operator==(const LinkStatistics&, const LinkStatistics&) = default;
};

// What one byte settled. Most bytes settle nothing; one may settle several frames at
// once (held cable runs of a new length, or receiver frames found again in the bytes a
// false header had claimed).
struct JudgedRuns {
    // The channel frames judged complete, oldest first. They live in the decoder and
    // stay valid until its next byte.
    std::span<const ReceivedFrame> complete;
    // How many frames were judged bad.
    int bad = 0;
    // The cable: the frame length these runs made the learned one; 0 when it stays.
    int learned_length = 0;
    // CRSF: the newest link statistics completed.
    std::optional<LinkStatistics> statistics;
};

}  // namespace varnet
