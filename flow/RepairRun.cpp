// Continue runs the whole repair inside its handler. It waits only in short sleeps, each followed by
// a yield, so the window stays live and its other handlers run nested inside the run.
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>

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

// Every wait is sliced this fine, with a yield after each slice: a click is answered within it.
constexpr long kSliceMs = 20;

// Waits until `due` (in wxGetUTCTimeMillis), yielding after every slice. Waiting for a moment
// rather than for a span keeps the time that drawing and nested handlers take from adding up.
void WaitUntil(const wxLongLong& due) {
    for (wxLongLong now = wxGetUTCTimeMillis(); now < due; now = wxGetUTCTimeMillis()) {
        wxMilliSleep(std::min(kSliceMs, (due - now).ToLong()));
        wxYield();
    }
}

}  // namespace

void Velmor_SvcmendFrm::WxBitmapButton7Click(wxCommandEvent&) {
    const wxString drive = platform::SystemDrive();
    const PhaseLog log(drive);
    m_repairRunning = true;
    log.Write(Screen::WorkInProgress);
    WxPanel6->Show(false);
    WxPanel9->Show(true);

    // Only a script this run wrote whole is started; an older file at that path never is.
    const wxString script = RepairScriptPath(drive);
    const long pid =
        WriteRepairScript(drive) ? platform::StartHiddenScript(script, ScriptFolder(drive), this) : 0;
    if (pid == 0) {
        m_repairRunning = false;
        // Back to the description first, so that the message stands over the screen the user returns to.
        log.Write(Screen::Description);
        WxPanel9->Show(false);
        WxPanel6->Show(true);
        ReportRepairNotStarted(script);
        return;
    }

    while (wxProcess::Exists(pid)) PulseOnce();

    log.Write(Screen::Countdown);
    WxPanel9->Show(false);
    WxPanel12->Show(true);
    Update();
    CountDown();
    CleanUpAndExit(this, drive, CleanupVariant::Restart);
}

void Velmor_SvcmendFrm::PulseOnce() {
    wxWindowDC dc(WxPanel11);
    wxLongLong due = wxGetUTCTimeMillis();
    for (const PulseStep& step : kPulse) {
        const wxColour colour(step.red, step.green, step.blue);
        dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(kPulseBar);
        Update();
        wxYield();
        due += step.pauseMs;
        WaitUntil(due);
    }
}

void Velmor_SvcmendFrm::CountDown() {
    wxLongLong due = wxGetUTCTimeMillis();
    int seconds = kCountdownSeconds;
    do {
        --seconds;
        const wxString label = wxString::Format("%i", seconds);
        due += 1000;
        WaitUntil(due);
        WxStaticText17->SetLabel(label);
    } while (seconds > 0);
}

void Velmor_SvcmendFrm::ReportRepairNotStarted(const wxString& scriptPath) {
    const wxString message =
        m_czech
            ? wxString::Format(L"Opravný skript %s se nepodařilo zapsat nebo spustit. Nic nebylo změněno.",
                               scriptPath)
            : wxString::Format("The repair script %s could not be written or started. Nothing was changed.",
                               scriptPath);
    wxLogError("%s", message);
    wxLog::FlushActive();
}

// Yes, whatever screen the quit box stands over, and Cancel during the countdown: no restart.
void Velmor_SvcmendFrm::WxBitmapButton5Click(wxCommandEvent&) {
    CleanUpAndExit(this, platform::SystemDrive(), CleanupVariant::Plain);
}

void Velmor_SvcmendFrm::WxBitmapButton8Click(wxCommandEvent&) {
    CleanUpAndExit(this, platform::SystemDrive(), CleanupVariant::Plain);
}
