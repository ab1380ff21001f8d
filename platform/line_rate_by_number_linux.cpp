// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_rate_by_number.h"

// The kernel's own terminal structure, termios2, with its rate fields; never together
// with <termios.h>, whose struct termios has the same name.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace varnet {

bool set_line_rate_by_number(int fd, int baud) {
    termios2 line{};
    if (::ioctl(fd, TCGETS2, &line) != 0) return false;
    // No input rate of its own (zero in CIBAUD): input follows the output rate.
    line.c_cflag &= ~(CBAUD | CIBAUD);
    line.c_cflag |= BOTHER;
    line.c_ispeed = line.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &line) == 0;
}

std::optional<int> line_rate_by_number(int fd) {
    termios2 line{};
    if (::ioctl(fd, TCGETS2, &line) != 0 || (line.c_cflag & CBAUD) != BOTHER) return std::nullopt;
    if (line.c_ispeed != line.c_ospeed) return std::nullopt;
    return static_cast<int>(line.c_ospeed);
}

}  // namespace varnet
