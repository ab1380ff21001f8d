// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Receiver frames built from channel values by the transmitter's encoder, as the decoder
// tests need them, and a decoder's whole output for a stream of bytes.

#include "serial/crsf_decoder.h"
#include "serial/ibus_decoder.h"
#include "serial/received_frame.h"
#include "serial/sbus_decoder.h"
#include "serial/transmitter_frames.h"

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

// A device address in the sync byte's place, as some links send.
inline Bytes with_sync(Bytes frame, std::uint8_t sync) {
    frame[0] = sync;
    return frame;
}

inline Bytes crsf_frame(std::uint8_t type, const Bytes& payload, std::uint8_t sync = crsf::serial_sync) {
    return with_sync(encode_crsf_frame(type, payload), sync);
}

inline Bytes crsf_channels_frame(const PackedValues& values, std::uint8_t sync = crsf::serial_sync) {
    return with_sync(encode_frame(Protocol::crsf, values), sync);
}

// A footer other than 0x00: those of SBUS2 receivers, or a bad one.
inline Bytes sbus_frame(const PackedValues& values, std::uint8_t flags = 0, std::uint8_t footer = 0x00) {
    Bytes frame = encode_frame(Protocol::sbus, values, flags);
    frame.back() = footer;
    return frame;
}

inline Bytes ibus_frame(const IbusValues& values) { return encode_frame(Protocol::ibus, values); }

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

// All the decoder of a receiver protocol settled over a stream; nothing for the cable
// and the joystick, which have no decoder of this kind.
inline Decoded decoded_as(Protocol protocol, const Bytes& bytes) {
    switch (protocol) {
        case Protocol::crsf: return decoded<CrsfDecoder>(bytes);
        case Protocol::sbus: return decoded<SbusDecoder>(bytes);
        case Protocol::ibus: return decoded<IbusDecoder>(bytes);
        case Protocol::cable:
        case Protocol::joystick: break;
    }
    return {};
}

// The channel values a frame carries.
inline std::vector<std::uint16_t> values_of(const ReceivedFrame& frame) {
    return {frame.channels.begin(), frame.channels.begin() + frame.length};
}

// The byte an arrival stands for, in a stream read microsecond_apart.
inline std::size_t last_byte_of(LinkClock::time_point arrival) {
    return static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(arrival - stream_start).count());
}

}  // namespace varnet::test
