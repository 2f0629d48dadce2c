#include "app/Velmor_SvcmendApp.h"

#include "mainwindow/Messages.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

IMPLEMENT_APP(Velmor_SvcmendFrmApp)

// The base OnInit is not called on purpose: the tool reads no command line, so arguments,
// the toolkit's own options included, change nothing.
bool Velmor_SvcmendFrmApp::OnInit() {
    // Before the window, whose construction writes the phase log the other copy works with. Refused,
    // the process ends with the toolkit's failure code: 255 on Linux, 0xFFFFFFFF on Windows. A lock
    // that cannot be taken cannot tell, and the tool runs as it would alone.
    if (platform::TakeSingleCopyLock(platform::SystemDrive()) == platform::SingleCopy::AnotherRuns) {
        ShowMessage(nullptr, Message::AlreadyRunning, Velmor_SvcmendFrm::IsCzechSystem());
        return false;
    }
    Velmor_SvcmendFrm* frame = new Velmor_SvcmendFrm(nullptr, 1, wxT("Velmor Ravelin"), wxDefaultPosition,
                                                     wxDefaultSize, wxSYSTEM_MENU);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

// The clean-up ends the process without coming here, and releases the lock itself.
int Velmor_SvcmendFrmApp::OnExit() {
    platform::ReleaseSingleCopyLock();
    return 0;
}
