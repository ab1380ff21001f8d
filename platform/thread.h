// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A worker thread that runs Execute() until asked to stop: Terminate() asks, the
// worker sees Terminated() and returns, WaitFor() joins. Every thread started is
// joined; none is detached or killed.

#include <atomic>
#include <thread>

namespace varnet {

class Thread {
public:
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // The owner must have joined with WaitFor() first: by the time this runs, the
    // derived part that Execute() uses is already gone.
    virtual ~Thread() = default;

    // Asks Execute() to return. Ending a blocking wait inside it is the caller's part.
    void Terminate() { terminated_.store(true); }
    // Returns once Execute() has returned; at once if it already has.
    void WaitFor();

protected:
    Thread() = default;
    // Starts Execute() on the new thread. Called from the constructor of the most
    // derived class, so that Execute() never meets a half-built object.
    void Start();
    bool Terminated() const { return terminated_.load(); }
    virtual void Execute() = 0;

private:
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

}  // namespace varnet
