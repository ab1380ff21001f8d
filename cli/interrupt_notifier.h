// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the commands that run until stopped: Ctrl-C (SIGINT) and SIGTERM, or on Windows
// the console's Ctrl-C and Ctrl-Break, notify a wake signal instead of ending
// the process, so that the command can stop its threads and give the port back. The
// previous handlers come back on destruction.

#include "platform/wake_signal.h"

#include <csignal>

namespace varnet::cli {

class InterruptNotifier {
public:
    explicit InterruptNotifier(const WakeSignal& target);
    ~InterruptNotifier();
    InterruptNotifier(const InterruptNotifier&) = delete;
    InterruptNotifier& operator=(const InterruptNotifier&) = delete;

#if !defined(_WIN32)
private:
    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
#endif
};

}  // namespace varnet::cli
