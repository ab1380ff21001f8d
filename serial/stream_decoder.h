// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoder of one port's stream, whichever protocol it carries: the cable's frame
// assembler or a receiver's decoder, behind the one call the reader makes per byte.

#include "serial/crsf_decoder.h"
#include "serial/frame_assembler.h"
#include "serial/ibus_decoder.h"
#include "serial/protocol.h"
#include "serial/sbus_decoder.h"

#include <variant>

namespace varnet {

// One per stream, reader thread only: a port opened anew starts mid-frame.
class StreamDecoder {
public:
    explicit StreamDecoder(Protocol protocol);

    // Takes the next byte of the stream, read at `arrival`.
    JudgedRuns take_byte(std::uint8_t byte, LinkClock::time_point arrival) {
        return std::visit([&](auto& decoder) { return decoder.take_byte(byte, arrival); }, decoder_);
    }

private:
    std::variant<FrameAssembler, CrsfDecoder, SbusDecoder, IbusDecoder> decoder_;
};

}  // namespace varnet
