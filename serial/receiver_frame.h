// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the receiver decoders (CRSF, SBUS, iBUS) make of a byte stream, in one shape for
// all three: channel frames in the protocol's own units, and what each byte settled, as
// JudgedRuns does for our own cable.

#include "serial/frame_assembler.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace varnet {

// The most channels a receiver frame carries (CRSF and SBUS send 16, iBUS 14).
inline constexpr int max_receiver_channels = 16;

// A channel frame as a receiver sent it: when its last byte arrived, and `count` channel
// values in the protocol's units (11-bit values 0..2047 for CRSF and SBUS, microseconds
// for iBUS); the values past `count` are zero.
struct ReceiverFrame {
    LinkClock::time_point arrival;
    std::uint8_t count = 0;
    std::array<std::uint16_t, max_receiver_channels> channels{};
    // SBUS only: the two on/off channels 17 and 18, and the receiver's own word on the
    // radio link: this frame was lost on the air, or the receiver is in failsafe.
    bool channel_17 = false;
    bool channel_18 = false;
    bool frame_lost = false;
    bool failsafe = false;

    friend bool operator==(const ReceiverFrame&, const ReceiverFrame&) = default;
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

// What one byte settled. Most bytes settle nothing; one that shows a false header may
// settle several frames at once, found again in the bytes that header had claimed.
struct ReceiverBytes {
    // The channel frames completed, oldest first. They live in the decoder and stay valid
    // until its next byte.
    std::span<const ReceiverFrame> complete;
    // How many frames were judged bad.
    int bad = 0;
    // CRSF: the newest link statistics completed.
    std::optional<LinkStatistics> statistics;
};

}  // namespace varnet
