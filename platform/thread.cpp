// SPDX-License-Identifier: GPL-3.0-or-later
#include "thread.h"

namespace varnet {

void Thread::start() {
    thread_ = std::thread([this] { run(); });
}

void Thread::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace varnet
