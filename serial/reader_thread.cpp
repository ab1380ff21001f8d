// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_thread.h"

#include "serial/channel_table.h"
#include "serial/serial_link.h"

namespace varnet {

namespace {

// Reads one byte from the link's port, decodes it and hands it to the link's decoder
// and counters, whether a frame is wanted or not; notes a device that has gone.
void read_channel_byte(SerialLink& link, ChannelTable& table, StreamDecoder& decoder) {
    std::uint8_t byte = 0;
    switch (link.comm_handle.read_byte(byte)) {
    case SerialPort::Read::byte: {
        const JudgedRuns judged = receive_byte(byte, LinkClock::now(), decoder, link.health, current_sinks(link));
        store_in_table(table, byte, judged);
        break;
    }
    case SerialPort::Read::nothing: break;
    case SerialPort::Read::device_lost: link.device_lost.store(true); break;
    }
}

}  // namespace

ReaderThread::ReaderThread(SerialLink& link, ChannelTable& table) : link_(link), table_(table) { start("serial reader"); }

void ReaderThread::run() {
    SerialPort& port = link_.comm_handle;
    // close_port asks to stop before it releases the wait, so a release that comes even
    // before this line is seen by the loop condition.
    port.watch_for_bytes();
    // The port has just been opened, perhaps mid-frame: a new decoder, which judges
    // nothing before the first frame's start.
    StreamDecoder decoder(table_.protocol);
    // No look at the queue before the wait: the wait itself returns at once while bytes
    // are queued, so each arrival costs one wait and one read, and a silent line costs
    // no processor time.
    while (!stop_requested() && !link_.device_lost.load()) {
        switch (port.wait_for_byte()) {
        case SerialPort::Wait::byte_arrived: read_channel_byte(link_, table_, decoder); break;
        case SerialPort::Wait::released: break;
        case SerialPort::Wait::device_lost: link_.device_lost.store(true); break;
        }
    }
}

}  // namespace varnet
