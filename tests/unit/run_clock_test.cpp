// The repair run's waits go by the clock they are given: a steady one in the tool, a clock here that
// moves only when slept on, so that every wait is seen slice by slice without taking any time.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "flow/RunClock.h"

namespace {

using std::chrono::milliseconds;

class SleptClock : public RunClock {
  public:
    TimePoint Now() const override { return now; }
    void Sleep(Duration span) override {
        slices.push_back(span);
        now += span;
    }
    TimePoint now{};
    std::vector<Duration> slices;
};

}  // namespace

TEST(WaitUntil, SleepsInShortSlicesExactlyUpToTheMoment) {
    const struct {
        milliseconds ahead;
        std::vector<milliseconds> slices;
    } cases[] = {
        {milliseconds(0), {}},
        {milliseconds(-500), {}},  // a moment already past
        {milliseconds(15), {milliseconds(15)}},
        {milliseconds(75), {milliseconds(20), milliseconds(20), milliseconds(20), milliseconds(15)}},
        {milliseconds(1000), std::vector<milliseconds>(50, milliseconds(20))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ahead.count());
        SleptClock clock;
        clock.now += std::chrono::hours(1);
        const RunClock::TimePoint due = clock.now + row.ahead;
        WaitUntil(clock, due);
        EXPECT_EQ(clock.slices, row.slices);
        EXPECT_EQ(clock.now, std::max(due, RunClock::TimePoint{} + std::chrono::hours(1)));
    }
}

// A clock that stood still would hold the run for ever; one that jumps ends the wait at once, without
// sleeping the rest. The tool's clock is steady, so neither happens there.
TEST(WaitUntil, EndsWhenTheGivenClockReachesTheMoment) {
    class JumpingClock : public SleptClock {
      public:
        void Sleep(Duration span) override {
            SleptClock::Sleep(span);
            if (slices.size() == 3) now += std::chrono::minutes(10);
        }
    } clock;
    WaitUntil(clock, clock.now + std::chrono::seconds(15));
    EXPECT_EQ(clock.slices.size(), 3u);
    EXPECT_TRUE(RunClock::Clock::is_steady);
}
