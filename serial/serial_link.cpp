// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_link.h"

#include "serial/reader_thread.h"

namespace varnet {

FrameSinks current_sinks(const SerialLink& link) {
    FrameSinks sinks{};
    for (std::size_t slot = 0; slot < sinks.size(); ++slot) sinks[slot] = link.frame_sinks[slot].load();
    return sinks;
}

LineSettings line_settings_of(const SerialLink& link) {
    LineSettings line = traits_of(link.protocol).line;
    if (link.baud > 0) line.baud = link.baud;
    return line;
}

bool is_frame_source_port(const SerialLink& link) {
    return link.frame_source && link.frame_source->names(link.port_name);
}

Protocol protocol_of_port(const SerialLink& link) {
    return is_frame_source_port(link) ? link.frame_source->protocol() : link.protocol;
}

bool link_device_present(const SerialLink& link) {
    return is_frame_source_port(link) ? link.frame_source->present(link.port_name) : port_device_present(link.port_name);
}

namespace {

// Made ready for a reader that is not running yet: the counters, and the table when it
// held another format's values. The cable's table keeps its last values across a
// reopen, as it always has.
void start_over(SerialLink& link, ChannelTable& table, Protocol protocol) {
    link.device_lost.store(false);
    link.health.reset(protocol);
    if (table.protocol != protocol) reset_channel_table(table, protocol);
}

std::optional<OpenFailure> open_frame_source(SerialLink& link, ChannelTable& table) {
    start_over(link, table, link.frame_source->protocol());
    auto started = link.frame_source->start_reader(link, table);
    if (auto* failure = std::get_if<OpenFailure>(&started)) return std::move(*failure);
    link.reader_thread = std::move(std::get<std::unique_ptr<Thread>>(started));
    link.comm_open = true;
    return std::nullopt;
}

}  // namespace

std::optional<OpenFailure> open_port(SerialLink& link, ChannelTable& table) {
    if (is_frame_source_port(link)) return open_frame_source(link, table);
    if (auto failure = link.comm_handle.open(link.port_name)) return failure;
    link.comm_handle.save_settings();
    // A port that refuses some of the settings still delivers what it receives, so the
    // reader runs with whatever the port has.
    link.comm_handle.set_line_settings(line_settings_of(link));
    start_over(link, table, link.protocol);
    link.comm_open = true;
    link.reader_thread = std::make_unique<ReaderThread>(link, table);
    return std::nullopt;
}

void close_port(SerialLink& link) {
    if (!link.reader_thread) return;
    link.reader_thread->request_stop();
    // A frame source's reader has no port: it sees the request within a few milliseconds.
    const bool serial = link.comm_handle.is_open();
    // The only port call made while the reader runs: it ends the reader's wait.
    if (serial) link.comm_handle.release_wait();
    link.reader_thread->join();
    // Released here, after the join, rather than by the thread itself: a thread that
    // frees itself cannot be joined.
    link.reader_thread.reset();
    if (serial) {
        link.comm_handle.abort_reads();
        link.comm_handle.restore_settings();
        link.comm_handle.close();
    }
    link.comm_open = false;
}

}  // namespace varnet
