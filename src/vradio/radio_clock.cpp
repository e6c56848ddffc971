// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/radio_clock.h"

#include <time.h>

#include <cerrno>

namespace parlo::vradio {

// Waits on either clock until a given time: the system's clock really sleeps, the virtual one
// moves its counter forward, and both return at once when the time has passed.
void SystemClock::SleepUntil(TimePoint when) {
    const auto left = when - Now();
    if (left <= TimePoint::duration::zero()) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void VirtualClock::SleepUntil(TimePoint when) {
    const auto target =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    auto now = m_now.load();
    // A failed exchange reloads now, so the loop also ends when another thread has gone past
    // target, and the clock never runs backwards.
    while (target > now && !m_now.compare_exchange_weak(now, target)) {
    }
}

}  // namespace parlo::vradio
