// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two line readers of the side-by-side measure share: their command line and
// their closing report. Both read one simulated transmitter's port for a given time,
// decode and count every byte (a channel table, the link's counters) and take the
// channels on a 100 ms tick, as the analyser does in MONITOR; scripts/performance counts
// their processor time and system calls from outside.

#include "serial/channel_table.h"
#include "serial/link_health.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace varnet::bench {

struct ReaderRun {
    std::string port;
    double seconds = 0;
    Protocol protocol = Protocol::cable;
};

// Reads "PORT SECONDS [PROTOCOL]"; on anything else prints the usage and ends the program.
inline ReaderRun reader_run_arguments(int argc, char** argv) {
    const double seconds = argc == 3 || argc == 4 ? std::atof(argv[2]) : 0.0;
    const std::optional<Protocol> protocol = argc == 4 ? protocol_named(argv[3]) : Protocol::cable;
    if (!(seconds > 0) || !protocol) {
        std::fprintf(stderr, "usage: %s PORT SECONDS [cable|crsf|sbus|ibus]\n", argc > 0 ? argv[0] : "reader");
        std::exit(2);
    }
    return {argv[1], seconds, *protocol};
}

// The figures the script checks the run by: that the reader kept up with the line.
inline void print_reader_report(const ChannelTable& table, const LinkCounters& link,
                                std::chrono::steady_clock::duration wall) {
    const double wall_seconds = std::chrono::duration<double>(wall).count();
    const auto bytes = link.bytes.load();
    std::printf("bytes received       %llu (%.0f a second)\n",
                static_cast<unsigned long long>(bytes), static_cast<double>(bytes) / wall_seconds);
    std::printf("frames captured      %llu\n", static_cast<unsigned long long>(table.frames_completed.load()));
}

}  // namespace varnet::bench
