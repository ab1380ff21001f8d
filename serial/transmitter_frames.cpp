// SPDX-License-Identifier: GPL-3.0-or-later
#include "transmitter_frames.h"

#include "serial/ibus_decoder.h"
#include "serial/sbus_decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnet {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each of `channels` channels at `seconds` after the start, as a fraction of full travel
// (-1 to 1).
std::vector<double> moving_travel(double seconds, int channels) {
    std::vector<double> travel(static_cast<std::size_t>(channels));
    for (int k = 0; k < channels; ++k) {
        // From one end to the other in 10 s for the first channel, a quarter of a
        // second more for each next one, and spread phases: slow enough to follow the
        // servo and the chart by eye, and no two channels alike.
        const double period = 2 * (10.0 + 0.25 * k);
        // Half a radian more for each channel: at second 0 the first channel is at the centre,
        // while the fourth starts at sin(1.5), almost at full travel.
        const double phase = 0.5 * k;
        travel[static_cast<std::size_t>(k)] = std::sin(2 * std::numbers::pi * seconds / period + phase);
    }
    return travel;
}

// The channel values of `protocol` for all its channels: `values`, then the centre.
std::vector<std::uint16_t> all_channels(Protocol protocol, std::span<const std::uint16_t> values) {
    const ProtocolTraits& traits = traits_of(protocol);
    // Every channel starts at the centre, so the copy below only has to overwrite the ones given.
    std::vector<std::uint16_t> all(static_cast<std::size_t>(traits.channels),
                                   static_cast<std::uint16_t>(traits.scale.centre));
    // The smaller of the two sizes bounds the copy: values beyond the protocol's channels are
    // dropped instead of being written past the end of the vector.
    std::copy_n(values.begin(), std::min(values.size(), all.size()), all.begin());
    return all;
}

// 16 values of 11 bits, least significant bit first, as unpack_11_bit_channels reads them.
Bytes packed_11_bit(std::span<const std::uint16_t> values) {
    constexpr int value_bits = 11;
    constexpr std::uint32_t value_mask = (1U << value_bits) - 1;
    Bytes packed;
    packed.reserve(packed_channel_bytes);
    std::uint32_t bits = 0;
    int bits_held = 0;
    for (const std::uint16_t value : values) {
        // Each value goes in above the bits still waiting. At most 7 wait between values, so 18
        // bits are the most held and 32 are plenty. The mask keeps a value over 2047 from spilling
        // into its neighbour's bits.
        bits |= (value & value_mask) << bits_held;
        bits_held += value_bits;
        // Whole bytes leave from the low end. Two values of 992 (0x3E0): the first gives 0xE0 and
        // leaves 3 bits holding 3; the second makes 0x1F03, gives 0x03 and leaves 6 bits holding
        // 0x1F. Sixteen values are 176 bits, exactly 22 bytes, so nothing waits at the end; a
        // count that does not fill whole bytes would lose its last bits.
        for (; bits_held >= 8; bits_held -= 8, bits >>= 8) packed.push_back(static_cast<std::uint8_t>(bits));
    }
    return packed;
}

void append(Bytes& bytes, std::initializer_list<std::uint8_t> more) { bytes.insert(bytes.end(), more); }

// Low byte first: 1500 (0x05DC) goes out as 0xDC, 0x05.
void append_little_endian(Bytes& bytes, std::uint16_t value) {
    append(bytes, {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)});
}

// One byte per value, with no filling up to 12 channels. The cast keeps the low 8 bits only, so
// the values have to fit a byte already.
Bytes cable_frame(std::span<const std::uint16_t> values) {
    Bytes channels(values.size());
    std::ranges::transform(values, channels.begin(),
                           [](std::uint16_t value) { return static_cast<std::uint8_t>(value); });
    return encode_frame(channels);
}

// The flags byte follows the packed channels directly, and a zero byte ends the frame.
Bytes sbus_frame(std::span<const std::uint16_t> values, std::uint8_t flags) {
    Bytes frame{sbus::header};
    const Bytes packed = packed_11_bit(values);
    frame.insert(frame.end(), packed.begin(), packed.end());
    append(frame, {flags, 0x00});
    return frame;
}

Bytes ibus_frame(std::span<const std::uint16_t> values) {
    Bytes frame(ibus::header.begin(), ibus::header.end());
    for (const std::uint16_t value : values) append_little_endian(frame, value);
    // The checksum is worked out before its two bytes are appended, so it covers the header and
    // the channels but not itself.
    append_little_endian(frame, ibus::checksum(frame));
    return frame;
}

// dBm below 0 go on the line as positive numbers, signed decibels as their byte.
std::uint8_t negated_dbm(int dbm) { return static_cast<std::uint8_t>(-dbm); }
// Two's complement in one byte: -5 dB becomes 251 (0xFB), and positive values stay as they are.
std::uint8_t signed_db(int db) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(db)); }

// A start bit, 8 data bits, the parity bit if there is one, and the stop bits: 10 without parity
// and with one stop bit, 12 with parity and two stop bits.
int bits_per_byte(const LineSettings& line) { return 1 + 8 + (line.parity == Parity::none ? 0 : 1) + line.stop_bits; }

}  // namespace

std::vector<std::uint8_t> moving_channels(double seconds) {
    // The cable's travel lies within a byte, so narrowing the values on return loses nothing.
    const std::vector<std::uint16_t> values = moving_values(Protocol::cable, seconds);
    return {values.begin(), values.end()};
}

std::vector<std::uint16_t> moving_values(Protocol protocol, double seconds) {
    const ProtocolTraits& traits = traits_of(protocol);
    const std::vector<double> travel = moving_travel(seconds, traits.channels);
    std::vector<std::uint16_t> values(travel.size());
    std::ranges::transform(travel, values.begin(), [&](double fraction) {
        // Rounded to the nearest unit, as a plain cast would cut every fraction off downwards. On
        // CRSF, half travel is 992 + 800 * 0.5 = 1392.
        return static_cast<std::uint16_t>(std::lround(traits.scale.centre + traits.scale.full_travel * fraction));
    });
    return values;
}

std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> channels) {
    // The whole frame is filled with the sync byte and all but the first place is then
    // overwritten, which leaves the sync in front. The channel bytes are copied unchecked: keeping
    // the sync value out of them is up to the caller.
    std::vector<std::uint8_t> frame(channels.size() + 1, sync_byte);
    std::copy(channels.begin(), channels.end(), frame.begin() + 1);
    return frame;
}

std::vector<std::uint8_t> encode_frame(Protocol protocol, std::span<const std::uint16_t> values,
                                       std::uint8_t sbus_flags) {
    switch (protocol) {
        case Protocol::cable: return cable_frame(values);
        case Protocol::crsf:
            return encode_crsf_frame(crsf::channels_type, packed_11_bit(all_channels(protocol, values)));
        case Protocol::sbus: return sbus_frame(all_channels(protocol, values), sbus_flags);
        case Protocol::ibus: return ibus_frame(all_channels(protocol, values));
        case Protocol::joystick: break;  // has no line format
    }
    return {};
}

std::vector<std::uint8_t> encode_crsf_frame(std::uint8_t type, std::span<const std::uint8_t> payload) {
    // The length counts type, payload and CRC; the CRC covers type and payload.
    Bytes frame;
    frame.reserve(crsf::frame_overhead + payload.size() + 2);
    frame.push_back(crsf::serial_sync);
    // With the 22 bytes of packed channels the length is 24 and the whole frame 26 bytes. The
    // length is a single byte, so a payload can have at most 253.
    frame.push_back(static_cast<std::uint8_t>(payload.size() + 2));
    frame.push_back(type);
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The subspan skips sync and length, and the CRC is taken before it is pushed, so it never
    // covers itself.
    frame.push_back(crsf::crc8(std::span(frame).subspan(crsf::frame_overhead)));
    return frame;
}

std::vector<std::uint8_t> encode_link_statistics(const LinkStatistics& statistics) {
    // The order is the order on the line, one byte each: ten bytes, so a frame of 14. A signal of
    // -90 dBm is sent as 90.
    const Bytes payload{
        negated_dbm(statistics.uplink_rssi_1_dbm),
        negated_dbm(statistics.uplink_rssi_2_dbm),
        static_cast<std::uint8_t>(statistics.uplink_quality_percent),
        signed_db(statistics.uplink_snr_db),
        static_cast<std::uint8_t>(statistics.active_antenna),
        static_cast<std::uint8_t>(statistics.rf_mode),
        static_cast<std::uint8_t>(statistics.uplink_power),
        negated_dbm(statistics.downlink_rssi_dbm),
        static_cast<std::uint8_t>(statistics.downlink_quality_percent),
        signed_db(statistics.downlink_snr_db),
    };
    return encode_crsf_frame(crsf::link_statistics_type, payload);
}

int frame_bytes(Protocol protocol) {
    switch (protocol) {
        case Protocol::cable: return channel_count + 1;
        // Sync and length, then type, packed channels and CRC: this sum has to stay in step with
        // what encode_crsf_frame builds.
        case Protocol::crsf: return crsf::frame_overhead + 1 + packed_channel_bytes + 1;
        case Protocol::sbus: return sbus::frame_bytes;
        case Protocol::ibus: return ibus::frame_bytes;
        case Protocol::joystick: break;
    }
    return 0;
}

double line_frames_per_second(Protocol protocol, double extra_bytes_per_frame) {
    const LineSettings& line = traits_of(protocol).line;
    // The division is done in floating point, so fractions of a frame count: on the cable 19200 /
    // 10 / 13 is about 147.7 frames a second, and 13 extra bytes per frame halve that.
    return line.baud / static_cast<double>(bits_per_byte(line)) / (frame_bytes(protocol) + extra_bytes_per_frame);
}

double usual_frames_per_second(Protocol protocol) {
    switch (protocol) {
        case Protocol::cable: return 50;
        case Protocol::crsf: return 150;
        case Protocol::sbus: return 1 / 0.014;
        case Protocol::ibus: return 1 / 0.007;
        case Protocol::joystick: break;
    }
    return 0;
}

}  // namespace varnet
