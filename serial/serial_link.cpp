// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_link.h"

namespace varnet {

LineSettings line_settings_of(const SerialLink& link) {
    LineSettings line = traits_of(link.protocol).line;
    if (link.baud > 0) line.baud = link.baud;
    return line;
}

std::optional<OpenFailure> open_port(SerialLink& link, ChannelTable& table) {
    if (auto failure = link.comm_handle.open(link.port_name)) return failure;
    link.comm_handle.save_settings();
    // A port that refuses some of the settings still delivers what it receives, so the
    // reader runs with whatever the port has.
    link.comm_handle.set_line_settings(line_settings_of(link));
    link.device_lost.store(false);
    // No reader runs here, so the reader-only state may be started over. The cable's
    // table keeps its last values across a reopen, as it always has.
    link.health.reset(link.protocol);
    if (table.protocol != link.protocol) reset_channel_table(table, link.protocol);
    link.comm_open = true;
    link.reader_thread = std::make_unique<ReaderThread>(link, table);
    return std::nullopt;
}

void close_port(SerialLink& link) {
    if (!link.reader_thread) return;
    link.reader_thread->request_stop();
    // The only port call made while the reader runs: it ends the reader's wait.
    link.comm_handle.release_wait();
    link.reader_thread->join();
    // Released here, after the join, rather than by the thread itself: a thread that
    // frees itself cannot be joined.
    link.reader_thread.reset();
    link.comm_handle.abort_reads();
    link.comm_handle.restore_settings();
    link.comm_handle.close();
    link.comm_open = false;
}

}  // namespace varnet
