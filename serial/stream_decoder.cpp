// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream_decoder.h"

namespace varnet {

namespace {

std::variant<FrameAssembler, CrsfDecoder, SbusDecoder, IbusDecoder> decoder_for(Protocol protocol) {
    switch (protocol) {
    case Protocol::crsf: return CrsfDecoder{};
    case Protocol::sbus: return SbusDecoder{};
    case Protocol::ibus: return IbusDecoder{};
    // No port carries a joystick's values; its source hands over whole frames.
    case Protocol::cable:
    case Protocol::joystick: break;
    }
    return FrameAssembler{};
}

}  // namespace

StreamDecoder::StreamDecoder(Protocol protocol) : decoder_(decoder_for(protocol)) {}

}  // namespace varnet
