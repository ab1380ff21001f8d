// SPDX-License-Identifier: GPL-3.0-or-later
#include "thread.h"

namespace varnet {

void Thread::Start() {
    thread_ = std::thread([this] { Execute(); });
}

void Thread::WaitFor() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace varnet
