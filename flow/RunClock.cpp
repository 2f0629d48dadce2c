/*
 * Gives a real run a steady clock and a toolkit sleep, and waits for a due moment in short slices,
 * handing control to the event loop between them.
 */
#include "flow/RunClock.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>

static_assert(RunClock::Clock::is_steady, "the run's waits need a clock that never steps");

namespace {

constexpr RunClock::Duration kSlice{20};

}  // namespace

RunClock::TimePoint RunClock::Now() const {
    return Clock::now();
}

void RunClock::Sleep(Duration span) {
    wxMilliSleep(static_cast<unsigned long>(span.count()));
}

RunClock& RunClock::Steady() {
    static RunClock clock;
    return clock;
}

void WaitUntil(RunClock& clock, RunClock::TimePoint due) {
    for (RunClock::TimePoint now = clock.Now(); now < due; now = clock.Now()) {
        // Rounding the last slice up means 0.4 ms left sleeps 1 ms, not 0, so the loop cannot spin
        // without sleeping.
        clock.Sleep(std::min(kSlice, std::chrono::ceil<RunClock::Duration>(due - now)));
        wxYield();
    }
}
