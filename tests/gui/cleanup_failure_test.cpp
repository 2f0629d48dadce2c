// The clean-up script cannot be started (the interpreter has gone by then): what the user is told,
// and that the process ends with exit code 1 once the message is closed. The process ends,
// so each row runs in a child of the test, which prints what it was told on its way out.
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <string>

#include "gui/WindowFixture.h"

namespace {

// Moves only when the run sleeps on it, and lets a test act at the countdown's first sleep.
class CountdownClock : public RunClock {
  public:
    CountdownClock(Velmor_SvcmendFrm* window, std::function<void()> atCountdown)
        : m_window(window), m_atCountdown(std::move(atCountdown)) {}

    TimePoint Now() const override { return m_now; }
    void Sleep(Duration span) override {
        if (m_window->WxPanel12->IsShown() && m_atCountdown) std::exchange(m_atCountdown, nullptr)();
        m_now += span;
    }

  private:
    Velmor_SvcmendFrm* m_window;
    std::function<void()> m_atCountdown;
    TimePoint m_now{};
};

enum class Moment { YesOverTheDescription, CancelOnTheCountdown, CountdownEnd };

std::string g_toolFolder;

// "told: <caption>: <text>" for each message, the tool folder written as <tool folder>.
void PrintWhatWasTold() {
    const auto& captions = CollectedLog::Captions();
    const auto& messages = CollectedLog::Messages();
    for (size_t i = 0; i < messages.size(); ++i) {
        std::string text = messages[i];
        for (size_t at = text.find(g_toolFolder); at != std::string::npos; at = text.find(g_toolFolder))
            text.replace(at, g_toolFolder.size(), "<tool folder>");
        fprintf(stderr, "told: %s: %s\n", i < captions.size() ? captions[i].c_str() : "(no box)",
                text.c_str());
    }
}

class CleanupFailureTest : public WindowTest {
  protected:
    // In the child: from the agreement to the moment, the interpreter taken away just before it.
    [[noreturn]] void RunTo(Moment moment) {
        setenv("COMSPEC", SVCMEND_CMD_STANDIN, 1);
        setenv("SVCMEND_CMD_LOG", drive.Transcript().c_str(), 1);
        g_toolFolder = drive.tool.string();
        g_toolFolder.replace(g_toolFolder.rfind('/'), 1, "\\");  // the tool names it the Windows way
        at_quick_exit(PrintWhatWasTold);
        const auto noInterpreter = [] { setenv("COMSPEC", "/nonexistent/cmd", 1); };
        Click(window->WxBitmapButton4);  // Accept
        if (moment == Moment::YesOverTheDescription) {
            noInterpreter();
            Click(window->WxBitmapButton2);  // the close button
            Click(window->WxBitmapButton5);  // Yes
        } else {
            CountdownClock clock(window, [&] {
                noInterpreter();
                if (moment == Moment::CancelOnTheCountdown) Click(window->WxBitmapButton8);
            });
            window->UseClock(clock);
            Click(window->WxBitmapButton7);  // Continue
        }
        fprintf(stderr, "the run came back\n");
        _exit(99);
    }
};

}  // namespace

TEST_F(CleanupFailureTest, ToldWhatIsLeftToDoAndEndsWithOne) {
    const std::string caption = "Velmor Svcmend - Error";
    const std::string notRemoved =
        "Velmor Svcmend could not remove itself. Delete the folder <tool folder> yourself. The tool closes "
        "now.";
    const std::string norRestarted =
        "Velmor Svcmend could not remove itself or restart the computer. Delete the folder <tool folder> "
        "yourself, then restart the computer. The tool closes now.";
    const struct {
        const char* name;
        Moment moment;
        const std::string& told;
    } rows[] = {
        {"Yes on the quit box over the description", Moment::YesOverTheDescription, notRemoved},
        {"Cancel on the countdown", Moment::CancelOnTheCountdown, notRemoved},
        {"the countdown's end", Moment::CountdownEnd, norRestarted},
    };
    RunChildrenUnderThisDrive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // One message, the tool's own, and nothing after it.
        EXPECT_EXIT(RunTo(row.moment), testing::ExitedWithCode(1),
                    "^told: " + caption + ": " + row.told + "\n$");
    }
}
