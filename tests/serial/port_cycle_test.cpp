// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the port over and over, as a user switching MONITOR on and off
// does, with the transmitter streaming all along: each cycle must give back every
// descriptor and end its reader thread.

#include "serial/serial_link.h"

#include "tests/cli/child_process.h"
#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

namespace varnet {
namespace {

using test::ChildProcess;
using test::eventually;

long entries_in(const char* folder) {
    using std::filesystem::directory_iterator;
    return static_cast<long>(std::distance(directory_iterator(folder), directory_iterator()));
}

long open_descriptors() { return entries_in("/proc/self/fd"); }
long running_threads() { return entries_in("/proc/self/task"); }

constexpr int cycles = 200;

class PortCycle : public ::testing::Test {
protected:
    // A cycle cut short by a failed check leaves its reader running; it is stopped here.
    void TearDown() override { close_port(link); }

    void open_read_and_close(int cycle) {
        const auto failure = open_port(link, table);
        ASSERT_FALSE(failure) << "cycle " << cycle << ": " << failure->message;
        // The reader must really have run on the stream before it is stopped.
        const auto received = link.health.counters().bytes.load();
        ASSERT_TRUE(eventually([&] { return link.health.counters().bytes.load() > received; })) << "cycle " << cycle;
        close_port(link);
        ASSERT_FALSE(link.reader_thread) << "cycle " << cycle;
        ASSERT_FALSE(link.comm_handle.is_open()) << "cycle " << cycle;
    }

    SerialLink link;
    ChannelTable table;
};

TEST_F(PortCycle, twoHundredOpensAndClosesLeaveNoDescriptorOrThreadBehind) {
    // More frames a second than the cable carries: txsim sends at the cable's full rate.
    ChildProcess txsim({VARNET_EXECUTABLE, "txsim", "--rate", "1000"});
    const auto port_path = txsim.read_line();
    ASSERT_TRUE(port_path) << txsim.error_output();
    // txsim stops once the last holder of its port side closes it, so this idle
    // descriptor keeps it streaming between the cycles; it never reads, so every byte
    // still goes to the port under test.
    const int keeper = ::open(port_path->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(keeper, 0) << "cannot open " << *port_path;

    link.port_name = *port_path;
    // The first cycle comes before the counts: the first thread a process starts may
    // bring a helper thread of the runtime's along for good (ThreadSanitizer's does).
    ASSERT_NO_FATAL_FAILURE(open_read_and_close(0));
    const long descriptors_before = open_descriptors();
    const long threads_before = running_threads();
    for (int cycle = 1; cycle <= cycles; ++cycle) ASSERT_NO_FATAL_FAILURE(open_read_and_close(cycle));
    EXPECT_GT(table.frames_completed.load(), 0u);
    EXPECT_EQ(open_descriptors(), descriptors_before);
    // A joined thread may linger in the task list for a moment while the system
    // finishes its exit, so this waits for the count to settle instead of reading it once.
    // The count before may itself hold the first cycle's reader on its way out, so it is
    // an upper bound: a reader left behind by any cycle would stand above it.
    EXPECT_TRUE(eventually([&] { return running_threads() <= threads_before; }))
        << running_threads() << " threads, " << threads_before << " before the counted cycles";
    ::close(keeper);
    // With its last reader gone, the transmitter ends on its own.
    EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
}

}  // namespace
}  // namespace varnet
