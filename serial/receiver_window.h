// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the three receiver decoders share: the bytes of the frame under way, kept until it
// is judged, and the way back into step after a false header.
//
// A header value also occurs inside channel data, so a header alone proves nothing; only
// the frame's own check (CRC, checksum, footer) does. When a frame fails, the bytes it
// had claimed may hold the start of the real one: the search starts again at the byte
// after the false header, over the bytes kept here.

#include "serial/received_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <variant>

namespace varnet {

// How the bytes at the front of the window are judged.
enum class FrameVerdict {
    wait,      // too few bytes yet to tell
    frame,     // a frame of the given length starts at the front and passes its check
    no_frame,  // no frame starts at the front: the byte is passed over
};

struct FrameJudgement {
    FrameVerdict verdict = FrameVerdict::wait;
    int length = 0;  // the frame's bytes, for FrameVerdict::frame
};

// Keeps up to `capacity` bytes with their arrival times; `capacity` is at least the
// number of bytes needed to judge any frame, so a byte pushed after a wait always fits.
template <int capacity>
class ReceiverWindow {
public:
    void push(std::uint8_t byte, LinkClock::time_point arrival) {
        bytes_[size_] = byte;
        arrivals_[size_] = arrival;
        ++size_;
    }

    // Judges the front of the window again and again, `judge(bytes, in_step)` saying what
    // starts there and `accept(bytes, last_arrival)` taking each frame, until it must
    // wait for more bytes. Returns how many frames were bad.
    //
    // A frame is bad only where one was due: at the byte right after a good frame. The
    // bytes passed over while out of step are not frames at all, or every stream would
    // start with a bad frame, the tail of the one under way as the port opened.
    template <typename Judge, typename Accept>
    int settle(Judge&& judge, Accept&& accept) {
        int bad = 0;
        while (size_ > 0) {
            const FrameJudgement judged = judge(std::span<const std::uint8_t>(bytes_.data(), size_), in_step_);
            if (judged.verdict == FrameVerdict::wait) break;
            if (judged.verdict == FrameVerdict::frame) {
                accept(std::span<const std::uint8_t>(bytes_.data(), judged.length), arrivals_[judged.length - 1]);
                drop(judged.length);
                in_step_ = true;
                continue;
            }
            if (in_step_) ++bad;
            in_step_ = false;
            drop(1);
        }
        return bad;
    }

private:
    void drop(int count) {
        std::copy(bytes_.begin() + count, bytes_.begin() + size_, bytes_.begin());
        std::copy(arrivals_.begin() + count, arrivals_.begin() + size_, arrivals_.begin());
        size_ -= count;
    }

    std::array<std::uint8_t, capacity> bytes_{};
    std::array<LinkClock::time_point, capacity> arrivals_{};
    int size_ = 0;
    bool in_step_ = false;
};

// The frames one byte completed, collected for the JudgedRuns it returns. At most
// `most` frames: as many as the window can hold whole.
template <int most>
class CompletedFrames {
public:
    void clear() { count_ = 0; }
    ReceivedFrame& add() { return frames_[count_++] = ReceivedFrame{}; }
    std::span<const ReceivedFrame> frames() const { return {frames_.data(), count_}; }

private:
    std::array<ReceivedFrame, most> frames_{};
    std::size_t count_ = 0;
};

// What a frame that passed its check holds: channels, link statistics, or nothing
// shown (a CRSF frame of another type).
using DecodedFrame = std::variant<std::monostate, ReceivedFrame, LinkStatistics>;

// A decoder for one stream of `Protocol`, which says how its frames are judged
// (`judge(bytes, in_step)`), what a frame holds (`decode(frame, arrival)`), how many
// bytes it takes to judge one (`window_bytes`) and how many frames one byte can settle
// at the most (`most_frames_per_byte`).
template <typename Protocol>
class ReceiverDecoder {
public:
    // Takes the next byte of the stream, read at `arrival`.
    JudgedRuns take_byte(std::uint8_t byte, LinkClock::time_point arrival) {
        window_.push(byte, arrival);
        completed_.clear();
        JudgedRuns settled;
        settled.bad = window_.settle(Protocol::judge, [&](std::span<const std::uint8_t> frame, LinkClock::time_point last) {
            const DecodedFrame decoded = Protocol::decode(frame, last);
            if (const auto* channels = std::get_if<ReceivedFrame>(&decoded)) completed_.add() = *channels;
            if (const auto* statistics = std::get_if<LinkStatistics>(&decoded)) settled.statistics = *statistics;
        });
        settled.complete = completed_.frames();
        return settled;
    }

private:
    ReceiverWindow<Protocol::window_bytes> window_;
    CompletedFrames<Protocol::most_frames_per_byte> completed_;
};

// The 16 channels of 11 bits that CRSF and SBUS pack into 22 bytes, least significant
// bit first: channel 1 is the low 11 bits of the first two bytes, and so on.
inline constexpr int packed_channel_bytes = 22;
void unpack_11_bit_channels(std::span<const std::uint8_t, packed_channel_bytes> packed, ReceivedFrame& frame);

}  // namespace varnet
