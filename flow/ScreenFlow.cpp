// Moves between screens. The handlers learn the current screen only from the phase log, read afresh
// at every press, and act on every screen it names, in order.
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

// The close button, and Decline on the agreement screen: ask whether to quit.
void Velmor_SvcmendFrm::WxBitmapButton2Click(wxCommandEvent&) {
    WxBitmapButton3->Show(false);
    WxBitmapButton4->Show(false);
    for (Screen screen : PhaseLog(platform::SystemDrive()).ScreensNamed()) {
        ScreenPanel(screen)->Show(false);
        WxPanel3->Show(true);
    }
}

// No: back to the screen the log names now, which the repair run may have moved on meanwhile.
void Velmor_SvcmendFrm::WxBitmapButton6Click(wxCommandEvent&) {
    for (Screen screen : PhaseLog(platform::SystemDrive()).ScreensNamed()) {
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
    PhaseLog(platform::SystemDrive()).Write(Screen::Description);
    WxBitmapButton3->Show(false);
    WxBitmapButton4->Show(false);
    WxPanel1->Show(false);
    WxPanel6->Show(true);
}
