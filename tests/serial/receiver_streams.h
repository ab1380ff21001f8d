// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Receiver frames built from channel values, for the decoder tests, and a decoder's
// whole output for a stream of bytes.

#include "serial/crsf_decoder.h"
#include "serial/ibus_decoder.h"
#include "serial/received_frame.h"
#include "serial/sbus_decoder.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace varnet::test {

using Bytes = std::vector<std::uint8_t>;
using PackedValues = std::array<std::uint16_t, max_channels>;
using IbusValues = std::array<std::uint16_t, ibus::channels_per_frame>;

inline const LinkClock::time_point stream_start = LinkClock::time_point(std::chrono::hours(1));

inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// 16 values of 11 bits, bit b of value v at bit v * 11 + b of the 22 bytes, each byte
// filled from its least significant bit.
inline Bytes packed_11_bit(const PackedValues& values) {
    constexpr int value_bits = 11;
    Bytes packed(max_channels * value_bits / 8, 0);
    for (std::size_t v = 0; v < values.size(); ++v) {
        for (int b = 0; b < value_bits; ++b) {
            if (((values[v] >> b) & 1) == 0) continue;
            const std::size_t at = v * value_bits + static_cast<std::size_t>(b);
            packed[at / 8] = static_cast<std::uint8_t>(packed[at / 8] | (1 << (at % 8)));
        }
    }
    return packed;
}

inline Bytes crsf_frame(std::uint8_t type, const Bytes& payload, std::uint8_t sync = crsf::serial_sync) {
    Bytes checked = joined({{type}, payload});
    const std::uint8_t crc = crsf::crc8(checked);
    return joined({{sync, static_cast<std::uint8_t>(checked.size() + 1)}, checked, {crc}});
}

inline Bytes crsf_channels_frame(const PackedValues& values, std::uint8_t sync = crsf::serial_sync) {
    return crsf_frame(crsf::channels_type, packed_11_bit(values), sync);
}

inline Bytes sbus_frame(const PackedValues& values, std::uint8_t flags = 0, std::uint8_t footer = 0x00) {
    return joined({{sbus::header}, packed_11_bit(values), {flags, footer}});
}

inline Bytes ibus_frame(const IbusValues& values) {
    Bytes frame(ibus::header.begin(), ibus::header.end());
    for (const std::uint16_t value : values) {
        frame.push_back(static_cast<std::uint8_t>(value & 0xFF));
        frame.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    const std::uint16_t checksum = ibus::checksum(frame);
    return joined({frame, {static_cast<std::uint8_t>(checksum & 0xFF), static_cast<std::uint8_t>(checksum >> 8)}});
}

inline PackedValues all_packed(std::uint16_t value) {
    PackedValues values;
    values.fill(value);
    return values;
}

inline IbusValues all_ibus(std::uint16_t value) {
    IbusValues values;
    values.fill(value);
    return values;
}

// The frame a decoder should make of `values`, but for its arrival.
template <std::size_t count>
ReceivedFrame frame_of(const std::array<std::uint16_t, count>& values) {
    ReceivedFrame frame;
    frame.length = static_cast<std::uint8_t>(count);
    std::copy(values.begin(), values.end(), frame.channels.begin());
    return frame;
}

// Byte i read at stream_start + i us, so that a frame's arrival tells its last byte.
inline LinkClock::time_point microsecond_apart(std::size_t index) {
    return stream_start + std::chrono::microseconds(index);
}

// A stream put together piece by piece, and the frames a decoder should find in it when
// it is read microsecond_apart.
class ExpectedStream {
public:
    // Bytes that hold no frame to find.
    ExpectedStream& other(const Bytes& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A frame to find, `expected` but for its arrival.
    ExpectedStream& frame(const Bytes& bytes, ReceivedFrame expected) {
        other(bytes);
        expected.arrival = microsecond_apart(bytes_.size() - 1);
        frames_.push_back(expected);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }
    const std::vector<ReceivedFrame>& frames() const { return frames_; }

private:
    Bytes bytes_;
    std::vector<ReceivedFrame> frames_;
};

// All a decoder settled over a stream.
struct Decoded {
    std::vector<ReceivedFrame> frames;
    int bad = 0;
    std::vector<LinkStatistics> statistics;
};

using ArrivalOf = std::function<LinkClock::time_point(std::size_t index)>;

template <typename Decoder>
Decoded decoded(const Bytes& bytes, const ArrivalOf& arrival_of = microsecond_apart) {
    Decoder decoder;
    Decoded all;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const JudgedRuns settled = decoder.take_byte(bytes[i], arrival_of(i));
        all.frames.insert(all.frames.end(), settled.complete.begin(), settled.complete.end());
        all.bad += settled.bad;
        if (settled.statistics) all.statistics.push_back(*settled.statistics);
    }
    return all;
}

// The byte an arrival stands for, in a stream read microsecond_apart.
inline std::size_t last_byte_of(LinkClock::time_point arrival) {
    return static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(arrival - stream_start).count());
}

}  // namespace varnet::test
