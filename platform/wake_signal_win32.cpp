// SPDX-License-Identifier: GPL-3.0-or-later
#include "wake_signal.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace varnet {

WakeSignal::WakeSignal() : event_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (!event_) {
        throw std::runtime_error("cannot create a wake-up event: system error " + std::to_string(::GetLastError()));
    }
}

WakeSignal::~WakeSignal() { ::CloseHandle(event_); }

void WakeSignal::notify() const { ::SetEvent(event_); }

void WakeSignal::clear() const { ::ResetEvent(event_); }

bool WakeSignal::wait_until(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        // The system's timer may end a wait a little early, so the wait is taken again
        // until the deadline has really passed; rounded up for the same reason.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const DWORD result =
            ::WaitForSingleObject(event_, static_cast<DWORD>(std::clamp<long long>(left.count(), 0, INFINITE - 1)));
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_TIMEOUT || std::chrono::steady_clock::now() >= deadline) return false;
    }
}

}  // namespace varnet
