// Measures the processor time the reader thread takes while a simulated transmitter
// streams at the full rate of a 19200-baud cable, with the display's 100 ms tick
// asking for frames. The transmitter runs in a child process so that only the
// reader's side is counted.
//
// usage: reader_cpu_usage [SECONDS]   (default 10)
#include "serial/serial_link.h"
#include "serial/simulated_transmitter.h"
#include "serial/transmitter_frames.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

double process_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Child: streams until the reader closes the port; the port path goes up `path_pipe`.
[[noreturn]] void run_transmitter(int path_pipe) {
    varnet::TransmitterSettings settings;
    settings.frames_per_second = varnet::max_frames_per_second;
    varnet::SimulatedTransmitter transmitter(settings);
    if (auto failure = transmitter.start()) {
        std::fprintf(stderr, "reader_cpu_usage: %s\n", failure->c_str());
        ::_exit(1);
    }
    const std::string line = transmitter.port_path() + "\n";
    [[maybe_unused]] auto written = ::write(path_pipe, line.data(), line.size());
    ::close(path_pipe);
    transmitter.wait();
    ::_exit(0);
}

std::string read_path(int path_pipe) {
    std::string path;
    char c = 0;
    while (::read(path_pipe, &c, 1) == 1 && c != '\n') path += c;
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int ends[2];
    if (::pipe(ends) != 0) return 1;
    // Forked before any thread of this process exists.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        run_transmitter(ends[1]);
    }
    ::close(ends[1]);
    varnet::serial_link.port_name = read_path(ends[0]);
    if (auto failure = varnet::open_port()) {
        std::fprintf(stderr, "reader_cpu_usage: %s\n", failure->c_str());
        return 1;
    }

    const double cpu_start = process_cpu_seconds();
    const auto wall_start = std::chrono::steady_clock::now();
    const auto end = wall_start + std::chrono::duration<double>(seconds);
    int ticks = 0;
    for (auto next = wall_start; next < end; ++ticks) {
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);
        varnet::take_channels(varnet::channel_table);
    }
    const double cpu = process_cpu_seconds() - cpu_start;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const auto bytes = varnet::channel_table.bytes_received.load();
    const auto frames = varnet::channel_table.frames_completed.load();
    varnet::close_port();

    rusage child_usage{};
    int status = 0;
    ::wait4(child, &status, 0, &child_usage);
    const double child_cpu = static_cast<double>(child_usage.ru_utime.tv_sec + child_usage.ru_stime.tv_sec) +
                             static_cast<double>(child_usage.ru_utime.tv_usec + child_usage.ru_stime.tv_usec) * 1e-6;

    std::printf("wall time            %.2f s, %d ticks\n", wall, ticks);
    std::printf("bytes received       %llu (%.0f a second; a 19200-baud line carries 1920)\n",
                static_cast<unsigned long long>(bytes), static_cast<double>(bytes) / wall);
    std::printf("frames captured      %llu\n", static_cast<unsigned long long>(frames));
    std::printf("reader process CPU   %.4f s = %.3f %% of one core\n", cpu, 100.0 * cpu / wall);
    std::printf("transmitter CPU      %.4f s = %.3f %% of one core (child process, for comparison)\n", child_cpu,
                100.0 * child_cpu / wall);
    return 0;
}
