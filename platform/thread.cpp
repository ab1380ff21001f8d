// SPDX-License-Identifier: GPL-3.0-or-later
#include "thread.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace varnet {

void Thread::start(const char* name) {
    // The lambda keeps only the pointer `name`, so the text must still exist when the new thread
    // reads it; a literal does.
    thread_ = std::thread([this, name] {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), name);
#else
        static_cast<void>(name);
#endif
        run();
    });
}

void Thread::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace varnet
