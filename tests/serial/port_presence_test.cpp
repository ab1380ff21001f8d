// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a port's device is there, as a wait for an unplugged cable sees it: a
// symbolic link such as a by-id name counts only while it leads to a device.
#include "platform/serial_port.h"

#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnet {
namespace {

class PortPresence : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/varnet-presence-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        for (const std::string& name : {link_to_port(), dangling_link()}) ::unlink(name.c_str());
        ::rmdir(folder.c_str());
    }

    std::string link_to_port() const { return folder + "/by-id-port"; }
    std::string dangling_link() const { return folder + "/by-id-gone"; }

    test::PseudoTerminal pty;
    std::string folder;
};

TEST_F(PortPresence, aPortIsPresentWhileItsDeviceIsThere) {
    ASSERT_EQ(::symlink(pty.port_path().c_str(), link_to_port().c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/nothing").c_str(), dangling_link().c_str()), 0);
    struct PresenceCase {
        std::string name;
        std::string port;
        bool present;
    };
    const std::vector<PresenceCase> cases{
        {"a device path", pty.port_path(), true},
        {"a link to a device", link_to_port(), true},
        {"a link to nothing, as an unplugged adapter leaves", dangling_link(), false},
        {"a path with nothing there", folder + "/ttyUSB9", false},
        {"a name with no device", "ttyUSB0", false},
    };
    for (const PresenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(port_device_present(c.port), c.present);
    }
    // The look never opens the device, so it does not stand in the way of an open.
    SerialPort port;
    EXPECT_FALSE(port.open(link_to_port()));
    EXPECT_TRUE(port_device_present(link_to_port()));
}

}  // namespace
}  // namespace varnet
