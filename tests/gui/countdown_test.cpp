// The restart countdown second by second, on a clock that moves only when the run sleeps on it: the
// label the window shows at every moment, from the box's appearance to the clean-up that ends the
// process. The run ends the process, so it runs in a child of the test.
#include <stdlib.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gui/WindowFixture.h"

namespace {

// What the seconds label read from which moment on, in milliseconds after the countdown box came up.
struct Shown {
    long at;
    std::string label;
};

class CountdownClock : public RunClock {
  public:
    explicit CountdownClock(Velmor_SvcmendFrm* window) : m_window(window) {}

    TimePoint Now() const override { return m_now; }
    void Sleep(Duration span) override {
        Look();
        m_now += span;
    }

    // Notes the label whenever it has changed since the last look.
    void Look() {
        if (!m_window->WxPanel12->IsShown()) return;
        if (!m_boxShown) m_boxShown = m_now;
        const std::string label = m_window->WxStaticText17->GetLabel().ToStdString();
        if (shown.empty() || shown.back().label != label)
            shown.push_back(
                {static_cast<long>(std::chrono::duration_cast<Duration>(m_now - *m_boxShown).count()),
                 label});
    }

    // "15@0 14@1000 ...": the timeline, as the child prints it on its way out.
    std::string Timeline() const {
        std::string text;
        for (const Shown& entry : shown)
            text += (text.empty() ? "" : " ") + entry.label + "@" + std::to_string(entry.at);
        return text;
    }

    std::vector<Shown> shown;

  private:
    Velmor_SvcmendFrm* m_window;
    TimePoint m_now{};
    std::optional<TimePoint> m_boxShown;
};

CountdownClock* g_clock = nullptr;

class CountdownTest : public WindowTest {
  protected:
    // In the child: the whole run, to the process's end.
    [[noreturn]] void RunToTheEnd() {
        setenv("COMSPEC", SVCMEND_CMD_STANDIN, 1);
        setenv("SVCMEND_CMD_LOG", drive.Transcript().c_str(), 1);
        g_clock = new CountdownClock(window);
        window->UseClock(*g_clock);
        // The last label is set right before the clean-up ends the process, with no sleep after it.
        at_quick_exit([] {
            g_clock->Look();
            fprintf(stderr, "countdown: %s\n", g_clock->Timeline().c_str());
        });
        Click(window->WxBitmapButton4);  // Accept
        Click(window->WxBitmapButton7);  // Continue
        fprintf(stderr, "the run came back\n");
        _exit(1);
    }
};

std::string ExpectedTimeline() {
    std::string text;
    for (int second = 15; second >= 0; --second)
        text +=
            (second == 15 ? "" : " ") + std::to_string(second) + "@" + std::to_string((15 - second) * 1000);
    return text;
}

}  // namespace

// "15" while the first second runs, then one label a second down to "0", which the clean-up follows.
TEST_F(CountdownTest, CountsFifteenSecondsDownToNought) {
    RunChildrenUnderThisDrive();
    EXPECT_EXIT(RunToTheEnd(), testing::ExitedWithCode(0), "countdown: " + ExpectedTimeline() + "\n");
}
