// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock the virtual radio keeps its pace by. On a device it is the
// system's steady clock; in a test's own process it may be a virtual one,
// on which waiting takes no time, so a transfer over a slow link or one
// that waits out every timeout runs as fast as its commands can be handled.

#include <atomic>
#include <chrono>

namespace parlo::vradio {

class RadioClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~RadioClock() = default;
    virtual TimePoint Now() const = 0;
    // Returns at `when` (at once when that has passed).
    virtual void SleepUntil(TimePoint when) = 0;
    void SleepFor(std::chrono::nanoseconds span) { SleepUntil(Now() + span); }
};

// The system's steady clock; a sleep is a real one.
class SystemClock final : public RadioClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    void SleepUntil(TimePoint when) override;
};

// A clock that moves only when someone sleeps on it: a sleep sets it to
// the time slept until. Safe to read from any thread.
class VirtualClock final : public RadioClock {
public:
    TimePoint Now() const override { return TimePoint(std::chrono::nanoseconds(m_now.load())); }
    void SleepUntil(TimePoint when) override;
    // The time that has passed on this clock since it was made.
    std::chrono::nanoseconds Elapsed() const { return std::chrono::nanoseconds(m_now.load()); }

private:
    std::atomic<std::chrono::nanoseconds::rep> m_now{0};
};

}  // namespace parlo::vradio
