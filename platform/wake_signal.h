// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A descriptor that another thread, or a signal handler, makes readable to end a
// blocking wait at once. On Windows an event object, without the descriptor.

#include <chrono>

namespace varnet {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Makes fd() readable until clear(). Safe to call from a signal handler.
    void notify() const;
    // Makes fd() unreadable again, dropping any number of earlier notifications.
    void clear() const;
    // Waits, using no processor time, until notified or until `deadline`; returns
    // whether notified. A notification stays pending.
    bool wait_until(std::chrono::steady_clock::time_point deadline) const;
#if !defined(_WIN32)
    // The descriptor to wait on for POLLIN.
    int fd() const { return read_fd_; }
#endif

private:
#if defined(_WIN32)
    void* event_ = nullptr;  // a manual-reset event's handle
#else
    int read_fd_ = -1;
    int write_fd_ = -1;  // the same as read_fd_ where an eventfd serves both ends
#endif
};

}  // namespace varnet
