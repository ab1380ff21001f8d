// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program started by a test, its standard output and error on pipes, read line by
// line with a time-out so that a stuck program fails the test instead of hanging it.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace varnet::test {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();  // kills and reaps a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output, without its newline; none at end of output or
    // after `timeout`.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The same for standard error, while the child runs.
    std::optional<std::string> read_error_line(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void send_signal(int signal) const;
    // Reads standard output to its end (within `timeout`), then reaps the child. Returns
    // the exit status, or -1 when the output did not end in time or the child did not
    // exit normally.
    int wait_for_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // All of standard error not yet read by read_error_line, once the child has exited.
    std::string error_output();
    pid_t pid() const { return pid_; }

private:
    // A line from `fd`, gathering what comes in `pending`; none after `timeout`, or at the
    // end of the output, which then sets `*ended` when given.
    static std::optional<std::string> read_line_from(int fd, std::string& pending, std::chrono::milliseconds timeout,
                                                     bool* ended);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::string pending_;
    std::string pending_error_;
    bool output_ended_ = false;
};

}  // namespace varnet::test
