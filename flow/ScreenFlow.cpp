// Moves between screens. The handlers learn the current screen from the phase log, read afresh at
// every press, and act on every screen it names, in order. Where the log cannot say (missing,
// unreadable, foreign, or behind because a write failed), they act on the screen on display, so
// that the user can always leave it.
#include "mainwindow/Messages.h"
#include "mainwindow/PhaseLog.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

wxPanel* Velmor_SvcmendFrm::ScreenPanel(Screen screen) const {
    switch (screen) {
        case Screen::Agreement:
            return WxPanel1;
        case Screen::Description:
            return WxPanel6;
        case Screen::WorkInProgress:
            return WxPanel9;
        case Screen::Countdown:
            return WxPanel12;
    }
    return nullptr;
}

bool Velmor_SvcmendFrm::EnterScreen(const PhaseLog& log, Screen screen) {
    m_shownScreen = screen;
    m_logBehind = !log.Write(screen);
    return !m_logBehind;
}

std::vector<Screen> Velmor_SvcmendFrm::CurrentScreens() const {
    if (!m_logBehind) {
        const std::vector<Screen> named = PhaseLog(platform::SystemDrive()).ScreensNamed();
        if (!named.empty()) return named;
    }
    return {m_shownScreen};
}

void Velmor_SvcmendFrm::Tell(Message message, const wxString& path) {
    ShowMessage(this, message, m_czech, path);
}

// Once: a log that cannot be written at start usually cannot be written later either.
void Velmor_SvcmendFrm::ReportUnwritableLog(const wxString& path) {
    if (m_logFailureReported) return;
    m_logFailureReported = true;
    Tell(Message::PhaseLogNotWritable, path);
}

// The close button, and Decline on the agreement screen: ask whether to quit.
void Velmor_SvcmendFrm::WxBitmapButton2Click(wxCommandEvent&) {
    WxBitmapButton3->Show(false);
    WxBitmapButton4->Show(false);
    for (Screen screen : CurrentScreens()) {
        ScreenPanel(screen)->Show(false);
        WxPanel3->Show(true);
    }
}

// No: back to the current screen, which the repair run may have moved on meanwhile.
void Velmor_SvcmendFrm::WxBitmapButton6Click(wxCommandEvent&) {
    for (Screen screen : CurrentScreens()) {
        if (screen == Screen::Agreement) {
            WxBitmapButton3->Show(true);
            WxBitmapButton4->Show(true);
        }
        WxPanel3->Show(false);
        ScreenPanel(screen)->Show(true);
    }
}

// Accept: the log moves on before anything on screen does.
void Velmor_SvcmendFrm::WxBitmapButton4Click(wxCommandEvent&) {
    const PhaseLog log(platform::SystemDrive());
    const bool recorded = EnterScreen(log, Screen::Description);
    WxBitmapButton3->Show(false);
    WxBitmapButton4->Show(false);
    WxPanel1->Show(false);
    WxPanel6->Show(true);
    if (!recorded) ReportUnwritableLog(log.Path());
}
