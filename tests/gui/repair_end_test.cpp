// The repair script's end is known by the toolkit's end-of-process event. Once it has come, the id may
// already name another process, which the run must neither wait for nor end. Here the event comes in
// the middle of the pulse while the interpreter, sleeping on its first command, still answers to its
// id. The run ends the process, so it runs in a child of the test.
#include <signal.h>
#include <stdlib.h>
#include <wx/process.h>

#include <cstdio>
#include <string>

#include "gui/WindowFixture.h"
#include "support/Processes.h"
#include "support/WaitFor.h"

namespace {

const std::string kRepairScript = "BFE_reset.bat";

// The interpreters the window started, found by the transcript they were given.
std::vector<FoundProcess> Interpreters(const std::string& transcriptEntry, const std::string& script) {
    std::vector<FoundProcess> found;
    for (const FoundProcess& process : ProcessesWith(transcriptEntry))
        if (process.commandLine.find(script) != std::string::npos) found.push_back(process);
    return found;
}

// Moves only when the run sleeps on it. Mid-pulse it hands the window the end event of the repair's
// interpreter; at the countdown's first sleep it answers Yes on the quit box. A pulse that outlasts the
// event by a minute of its time is taken as one that would go on for the other process's life.
class EventClock : public RunClock {
  public:
    EventClock(Velmor_SvcmendFrm* window, std::string transcriptEntry)
        : m_window(window), m_transcriptEntry(std::move(transcriptEntry)) {}

    TimePoint Now() const override { return m_now; }
    void Sleep(Duration span) override {
        m_now += span;
        if (m_window->WxPanel12->IsShown()) {
            fprintf(stderr, "countdown\n");
            Click(m_window->WxBitmapButton2);  // the close button
            Click(m_window->WxBitmapButton5);  // Yes
            fprintf(stderr, "Yes came back\n");
            _exit(97);
        }
        if (!m_window->WxPanel9->IsShown()) return;
        if (!m_sentAt && m_now > TimePoint{} + std::chrono::seconds(4)) SendEndEvent();
        if (m_sentAt && m_now > *m_sentAt + std::chrono::minutes(1)) {
            fprintf(stderr, "the pulse went on after the end event\n");
            _exit(98);
        }
    }

  private:
    void SendEndEvent() {
        const std::vector<FoundProcess> found = Interpreters(m_transcriptEntry, kRepairScript);
        if (found.size() != 1 || !wxProcess::Exists(found.front().pid)) {
            fprintf(stderr, "no one repair interpreter to end: %zu\n", found.size());
            _exit(96);
        }
        wxQueueEvent(m_window, new wxProcessEvent(0, found.front().pid, 0));
        m_sentAt = m_now;
    }

    Velmor_SvcmendFrm* m_window;
    std::string m_transcriptEntry;
    TimePoint m_now{};
    std::optional<TimePoint> m_sentAt;
};

class RepairEndTest : public WindowTest {
  protected:
    [[noreturn]] void RunPastTheEndEvent(const std::string& transcriptEntry) {
        EventClock clock(window, transcriptEntry);
        window->UseClock(clock);
        Click(window->WxBitmapButton4);  // Accept
        Click(window->WxBitmapButton7);  // Continue
        fprintf(stderr, "the run came back\n");
        _exit(95);
    }
};

}  // namespace

TEST_F(RepairEndTest, EndEventEndsThePulseAndYesThenEndsNothing) {
    RunChildrenUnderThisDrive();
    // The child's interpreters are given this test's transcript, by which they are found (the child
    // runs this body again and keeps what it inherits), and sleep a minute on each command.
    setenv("COMSPEC", SVCMEND_CMD_STANDIN, 1);
    setenv("SVCMEND_CMD_LOG", (drive.root / "child-transcript.txt").c_str(), 0);
    setenv("SVCMEND_CMD_DELAY_MS", "60000", 1);
    const std::string transcriptEntry = std::string("SVCMEND_CMD_LOG=") + getenv("SVCMEND_CMD_LOG");
    struct EndInterpreters {
        std::string entry;
        ~EndInterpreters() {
            for (const FoundProcess& process : ProcessesWith(entry)) kill(process.pid, SIGKILL);
            WaitFor([&] { return ProcessesWith(entry).empty(); }, std::chrono::seconds(5));
        }
    } endInterpreters{transcriptEntry};

    EXPECT_EXIT(RunPastTheEndEvent(transcriptEntry), testing::ExitedWithCode(0), "^countdown\n$");
    for (const char* name : {"COMSPEC", "SVCMEND_CMD_LOG", "SVCMEND_CMD_DELAY_MS"}) unsetenv(name);

    // Yes started the clean-up and left the repair's interpreter alone.
    EXPECT_EQ(Interpreters(transcriptEntry, kRepairScript).size(), 1u) << "Yes ended the process of the id";
    EXPECT_EQ(Interpreters(transcriptEntry, "cleanup.bat").size(), 1u) << "no clean-up started";
}
