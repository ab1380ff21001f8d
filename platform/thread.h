// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A worker thread that runs run() until asked to stop: request_stop() asks, the
// worker sees stop_requested() and returns, join() joins. Every thread started is
// joined; none is detached or killed.

#include <atomic>
#include <thread>

namespace varnet {

class Thread {
public:
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // The owner must have joined with join() first: by the time this runs, the
    // derived part that run() uses is already gone.
    virtual ~Thread() = default;

    // Asks run() to return. Ending a blocking wait inside it is the caller's part.
    void request_stop() { stop_requested_.store(true); }
    // Returns once run() has returned; at once if it already has.
    void join();

protected:
    Thread() = default;
    // Starts run() on the new thread, named `name` (at most 15 characters) where the
    // system keeps thread names, so that a profile or /proc tells the readers apart.
    // Called from the constructor of the most derived class, so that run() never meets
    // a half-built object.
    void start(const char* name);
    bool stop_requested() const { return stop_requested_.load(); }
    virtual void run() = 0;

private:
    std::atomic<bool> stop_requested_{false};
    std::thread thread_;
};

}  // namespace varnet
