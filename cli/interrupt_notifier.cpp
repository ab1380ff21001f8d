// SPDX-License-Identifier: GPL-3.0-or-later
#include "interrupt_notifier.h"

#include <atomic>

namespace varnet::cli {

namespace {

// The one object at namespace scope in the program, and on purpose: a signal handler is
// handed nothing but the signal's number, so what it wakes must be found here. Set and
// cleared by the one InterruptNotifier alive; an atomic, so that the handler reads it
// whole.
std::atomic<const WakeSignal*> interrupt_target{nullptr};

void notify_target(int) {
    if (const WakeSignal* target = interrupt_target.load()) target->notify();
}

}  // namespace

InterruptNotifier::InterruptNotifier(const WakeSignal& target) {
    interrupt_target.store(&target);
    struct sigaction action {};
    action.sa_handler = notify_target;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress returns at once and looks at its wake signal.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &previous_interrupt_);
    sigaction(SIGTERM, &action, &previous_terminate_);
}

InterruptNotifier::~InterruptNotifier() {
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    sigaction(SIGTERM, &previous_terminate_, nullptr);
    interrupt_target.store(nullptr);
}

}  // namespace varnet::cli
