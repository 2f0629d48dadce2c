#pragma once

#include <chrono>

// The repair run's sense of time. It is steady, so that a step of the system clock (time
// synchronisation, a resume from sleep) neither cuts the countdown short nor stalls the pulse.
// Tests put a clock of their own in its place.
class RunClock {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = std::chrono::milliseconds;

    virtual ~RunClock() = default;
    virtual TimePoint Now() const;
    virtual void Sleep(Duration span);

    // The clock of a real run.
    static RunClock& Steady();
};

// Waits until `due`, in slices of at most 20 ms with a yield after each, so that a click is answered
// within a slice. Waiting for a moment rather than for a span keeps the time that drawing and nested
// handlers take from adding up.
void WaitUntil(RunClock& clock, RunClock::TimePoint due);
