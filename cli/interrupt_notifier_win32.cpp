// SPDX-License-Identifier: GPL-3.0-or-later
#include "interrupt_notifier.h"

#include <windows.h>

#include <atomic>

namespace varnet::cli {

namespace {

std::atomic<const WakeSignal*> interrupt_target{nullptr};

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI notify_target(DWORD event) {
    // Not the console's close: the system ends the process as soon as a handler of it
    // returns, so there is no time to stop in order.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    const WakeSignal* target = interrupt_target.load();
    if (!target) return FALSE;
    target->notify();
    return TRUE;
}

}  // namespace

InterruptNotifier::InterruptNotifier(const WakeSignal& target) {
    interrupt_target.store(&target);
    ::SetConsoleCtrlHandler(notify_target, TRUE);
}

InterruptNotifier::~InterruptNotifier() {
    ::SetConsoleCtrlHandler(notify_target, FALSE);
    interrupt_target.store(nullptr);
}

}  // namespace varnet::cli
