// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// Starts a program with its standard output and error on two pipes, and hands a test its lines,
// its exit status and the rest of its errors. Both line readers share one static function, each
// passing its own descriptor and its own buffer of text read but not yet returned. A test reads
// lines or sends signals first, then waits for the exit, and collects the remaining errors last.
extern char** environ;

namespace varnet::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child carries out these actions in the order they were added, so the closes must come
    // after the dup2 calls that copy the write ends.
    for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int failed = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    // Unless the parent closes its own write ends below, a read would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    if (failed != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
}

ChildProcess::~ChildProcess() {
    // wait_for_exit leaves -1 here once it has reaped the child, so a pid that is no longer ours
    // gets no signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_fd_);
    ::close(err_fd_);
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    return read_line_from(out_fd_, pending_, timeout, &output_ended_);
}

std::optional<std::string> ChildProcess::read_error_line(std::chrono::milliseconds timeout) {
    return read_line_from(err_fd_, pending_error_, timeout, nullptr);
}

std::optional<std::string> ChildProcess::read_line_from(int fd, std::string& pending,
                                                        std::chrono::milliseconds timeout, bool* ended) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Gathered text is served before the deadline is looked at, so lines that came in one read
        // are returned even with no time left.
        if (const auto newline = pending.find('\n'); newline != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            if (ended) *ended = true;
            return std::nullopt;
        }
        pending.append(buffer, static_cast<size_t>(count));
    }
}

void ChildProcess::send_signal(int signal) const { ::kill(pid_, signal); }

int ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (read_line(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
    }
    // The loop also stops on a time-out; without this check waitpid could block on a child still
    // running.
    if (!output_ended_) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ChildProcess::error_output() {
    // Starts with what read_error_line gathered beyond the last line it returned.
    std::string text = std::exchange(pending_error_, {});
    char buffer[4096];
    for (ssize_t count; (count = ::read(err_fd_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(count));
    return text;
}

}  // namespace varnet::test
