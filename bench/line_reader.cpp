// SPDX-License-Identifier: GPL-3.0-or-later
// Our reader on one port: the reader thread of the analyser decoding into a channel
// table, and the display's 100 ms tick on the main thread taking the channels.
//
// usage: line_reader PORT SECONDS [PROTOCOL]
#include "bench/reader_run.h"
#include "serial/serial_link.h"

#include <thread>

int main(int argc, char** argv) {
    const auto run = varnet::bench::reader_run_arguments(argc, argv);
    varnet::SerialLink link;
    varnet::ChannelTable table;
    link.port_name = run.port;
    link.protocol = run.protocol;
    if (auto failure = varnet::open_port(link, table)) {
        std::fprintf(stderr, "line_reader: %s\n", failure->message.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(run.seconds));
    for (auto next = start + std::chrono::milliseconds(100); next <= end; next += std::chrono::milliseconds(100)) {
        std::this_thread::sleep_until(next);
        varnet::take_channels(table);
    }
    const auto wall = std::chrono::steady_clock::now() - start;
    varnet::close_port(link);
    varnet::bench::print_reader_report(table, link.health.counters(), wall);
    return 0;
}
