// Continue runs the whole repair inside its handler. It waits only in short sleeps, each followed by
// a yield, so the window stays live and its other handlers run nested inside the run.
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "flow/RunClock.h"
#include "flow/Scripts.h"
#include "mainwindow/PhaseLog.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

namespace {

struct PulseStep {
    unsigned char red, green, blue;
    int pauseMs;  // after the bar is drawn in this colour
};

// One cycle, 2925 ms of pauses: from the body colour up to teal, held for a second, back down,
// and half a second at rest.
// clang-format off
constexpr PulseStep kPulse[] = {
    {39, 43, 57, 75},   {37, 52, 63, 75},   {36, 62, 70, 75},    {34, 72, 76, 75},   {33, 82, 83, 75},
    {32, 92, 89, 75},   {30, 102, 96, 75},  {29, 112, 103, 75},  {27, 122, 109, 75}, {26, 132, 116, 75},
    {25, 142, 123, 1000},
    {26, 132, 116, 75}, {27, 122, 109, 75}, {29, 112, 103, 75},  {30, 102, 96, 75},  {32, 92, 89, 75},
    {33, 82, 83, 75},   {34, 72, 76, 75},   {36, 62, 70, 75},    {37, 52, 63, 75},
    {39, 43, 57, 500},
};
// clang-format on
const wxRect kPulseBar(18, 16, 298, 39);  // on the work-in-progress body

constexpr int kCountdownSeconds = 15;

// Another process may hold the old script open for a moment (an interpreter still running it, a
// virus scanner); the script is written again for about a second before the run gives up.
constexpr int kScriptAttempts = 10;
constexpr RunClock::Duration kScriptRetryPause{100};

// The lock goes first: after the end at once nothing of the tool runs, not the application's OnExit.
[[noreturn]] void EndProcess(int exitCode) {
    platform::ReleaseSingleCopyLock();
    platform::EndAtOnce(exitCode);
}

}  // namespace

void Velmor_SvcmendFrm::WxBitmapButton7Click(wxCommandEvent&) {
    const wxString drive = platform::SystemDrive();
    const PhaseLog log(drive);
    m_repairRunning = true;
    const bool recorded = EnterScreen(log, Screen::WorkInProgress);
    WxPanel6->Show(false);
    WxPanel9->Show(true);
    if (!recorded) ReportUnwritableLog(log.Path());

    // Only a script this run wrote whole is started; an older file at that path never is. Failures
    // are told in the tool's own words, not the toolkit's.
    const wxString script = RepairScriptPath(drive);
    long pid = 0;
    if (WriteRepairScriptWhole(drive)) {
        wxLogNull quiet;
        pid = platform::StartHiddenScript(script, ScriptFolder(drive), this);
    }
    if (pid == 0) {
        m_repairRunning = false;
        // Back to the description first, so that the message stands over the screen the user returns to.
        const bool back = EnterScreen(log, Screen::Description);
        WxPanel9->Show(false);
        // A quit box put up during the retries stays on top; No then finds the description.
        if (!WxPanel3->IsShown()) WxPanel6->Show(true);
        if (!back) ReportUnwritableLog(log.Path());
        Tell(Message::RepairNotStarted, script);
        return;
    }

    // The end event has the last word: once it has come, the id may already name another process.
    m_repairPid = pid;
    while (m_repairPid == pid && wxProcess::Exists(pid)) PulseOnce();
    m_repairPid = 0;

    const bool counting = EnterScreen(log, Screen::Countdown);
    WxPanel9->Show(false);
    WxPanel12->Show(true);
    Update();
    // Before the countdown starts, so that a message up meanwhile takes none of its seconds.
    if (!counting) ReportUnwritableLog(log.Path());
    CountDown();
    CleanUpAndExit(CleanupVariant::Restart);
}

bool Velmor_SvcmendFrm::WriteRepairScriptWhole(const wxString& drive) {
    for (int attempt = 1;; ++attempt) {
        if (WriteRepairScript(drive)) return true;
        if (attempt == kScriptAttempts) return false;
        WaitUntil(*m_clock, m_clock->Now() + kScriptRetryPause);
    }
}

void Velmor_SvcmendFrm::PulseOnce() {
    RunClock::TimePoint due = m_clock->Now();
    for (const PulseStep& step : kPulse) {
        // A context per step: on GTK one made before the box just shown is on screen draws nothing
        // for as long as it lives, which would leave the first cycle unseen.
        wxWindowDC dc(WxPanel11);
        const wxColour colour(step.red, step.green, step.blue);
        dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(kPulseBar);
        Update();
        wxYield();
        due += RunClock::Duration(step.pauseMs);
        WaitUntil(*m_clock, due);
    }
}

void Velmor_SvcmendFrm::CountDown() {
    RunClock::TimePoint due = m_clock->Now();
    int seconds = kCountdownSeconds;
    do {
        --seconds;
        const wxString label = wxString::Format("%i", seconds);
        due += std::chrono::seconds(1);
        WaitUntil(*m_clock, due);
        WxStaticText17->SetLabel(label);
    } while (seconds > 0);
}

// Ends the process at once, from inside whichever handler got here: no window is closed and the
// application's OnExit does not run. A clean-up that cannot start leaves the tool and the restart to
// the user, who is told so, and the exit code says it failed.
void Velmor_SvcmendFrm::CleanUpAndExit(CleanupVariant variant) {
    // A repair still running would go on changing the system, and the programs it runs from the tool
    // folder would keep the clean-up from removing that folder whole.
    if (m_repairPid != 0) platform::EndScript(m_repairPid);
    const wxString drive = platform::SystemDrive();
    if (StartCleanup(this, drive, variant)) EndProcess(0);
    Tell(variant == CleanupVariant::Restart ? Message::CleanupNorRestart : Message::CleanupNotStarted,
         ToolFolder(drive));
    EndProcess(1);
}

// Yes, whatever screen the quit box stands over, and Cancel during the countdown: no restart.
void Velmor_SvcmendFrm::WxBitmapButton5Click(wxCommandEvent&) {
    CleanUpAndExit(CleanupVariant::Plain);
}

void Velmor_SvcmendFrm::WxBitmapButton8Click(wxCommandEvent&) {
    CleanUpAndExit(CleanupVariant::Plain);
}

void Velmor_SvcmendFrm::OnProcessEnd(wxProcessEvent& event) {
    if (event.GetPid() == m_repairPid) m_repairPid = 0;
    event.Skip();  // so that the process object deletes itself, as it does unhandled
}
