// SPDX-License-Identifier: GPL-3.0-or-later
#include "crsf_decoder.h"

#include <algorithm>

namespace varnet {

namespace crsf {

// Recognises a CRSF frame at the start of a run of bytes and turns it into channels or link
// statistics. judge checks sync, length and CRC as soon as the bytes for each are there, and
// returns a default judgement while more are needed. decode relies on what judge has passed: it
// checks neither length nor CRC again and picks the payload's layout by type alone.
std::uint8_t crc8(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t polynomial = 0xD5;
    std::uint8_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The cast drops the bit shifted out: 0x80 becomes 0x100, with the polynomial 0x1D5,
            // and is kept as 0xD5.
            crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ polynomial : crc << 1);
        }
    }
    return crc;
}

}  // namespace crsf

namespace {

using namespace crsf;

// Type, payload and CRC of the two frames decoded: a frame of these types with another
// length cannot be one.
constexpr int channels_length = 1 + packed_channel_bytes + 1;
constexpr int link_statistics_length = 1 + link_statistics_bytes + 1;

bool is_sync(std::uint8_t byte) {
    return byte == serial_sync || std::ranges::find(device_addresses, byte) != device_addresses.end();
}

bool length_fits_type(int length, std::uint8_t type) {
    if (type == channels_type) return length == channels_length;
    if (type == link_statistics_type) return length == link_statistics_length;
    // Other types pass at any length, so that their frames are stepped over whole.
    return true;
}

// The RSSI values are sent as positive numbers of dBm below 0.
int negated_dbm(std::uint8_t byte) { return -static_cast<int>(byte); }
// Two's complement: 0xF6 is read as -10 dB.
int signed_db(std::uint8_t byte) { return static_cast<std::int8_t>(byte); }

LinkStatistics statistics_of(std::span<const std::uint8_t> payload, LinkClock::time_point arrival) {
    LinkStatistics statistics;
    statistics.arrival = arrival;
    statistics.uplink_rssi_1_dbm = negated_dbm(payload[0]);
    statistics.uplink_rssi_2_dbm = negated_dbm(payload[1]);
    statistics.uplink_quality_percent = payload[2];
    statistics.uplink_snr_db = signed_db(payload[3]);
    statistics.active_antenna = payload[4];
    statistics.rf_mode = payload[5];
    statistics.uplink_power = payload[6];
    statistics.downlink_rssi_dbm = negated_dbm(payload[7]);
    statistics.downlink_quality_percent = payload[8];
    statistics.downlink_snr_db = signed_db(payload[9]);
    return statistics;
}

}  // namespace

FrameJudgement CrsfProtocol::judge(std::span<const std::uint8_t> bytes, bool) {
    // Reads the first byte unchecked, so the caller must pass at least one.
    if (!is_sync(bytes[0])) return {FrameVerdict::no_frame};
    if (bytes.size() < 2) return {};
    const int length = bytes[1];
    if (length < min_length || length > max_length) return {FrameVerdict::no_frame};
    const int frame_bytes = length + frame_overhead;
    if (std::ssize(bytes) < frame_bytes) return {};
    const std::uint8_t type = bytes[frame_overhead];
    // For link statistics, length 12 makes a frame of 14 bytes: the CRC covers the 11 from index 2
    // and itself stands at index 13.
    const std::span<const std::uint8_t> checked = bytes.subspan(frame_overhead, static_cast<std::size_t>(length - 1));
    if (crc8(checked) != bytes[static_cast<std::size_t>(frame_bytes - 1)] || !length_fits_type(length, type)) {
        return {FrameVerdict::no_frame};
    }
    return {FrameVerdict::frame, frame_bytes};
}

DecodedFrame CrsfProtocol::decode(std::span<const std::uint8_t> frame, LinkClock::time_point arrival) {
    const std::uint8_t type = frame[frame_overhead];
    // Between the type and the CRC.
    const std::span<const std::uint8_t> payload = frame.subspan(frame_overhead + 1, frame.size() - frame_overhead - 2);
    if (type == link_statistics_type) return statistics_of(payload, arrival);
    if (type != channels_type) return {};
    ReceivedFrame channels;
    channels.arrival = arrival;
    // first needs at least packed_channel_bytes in the payload; length_fits_type made sure of that
    // when the frame was judged.
    unpack_11_bit_channels(payload.first<packed_channel_bytes>(), channels);
    return channels;
}

}  // namespace varnet
