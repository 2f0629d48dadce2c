#include "app/Velmor_SvcmendApp.h"

#include <wx/log.h>
#include <wx/snglinst.h>

#include "mainwindow/Messages.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

IMPLEMENT_APP(Velmor_SvcmendFrmApp)

namespace {

// Whether another copy of the tool runs on this system drive. The lock is held for the life of the
// process: the clean-up ends it with std::exit from inside a handler, which destroys a static but
// never the application object. A lock that cannot be taken (a drive root that cannot be written)
// cannot tell; the toolkit's reports of it are kept back and the tool runs as it would alone.
bool AnotherCopyRuns() {
    static wxSingleInstanceChecker checker;
    const platform::SingleCopyLock lock = platform::SingleCopyLockFor(platform::SystemDrive());
    wxLogNull quiet;
    checker.Create(lock.name, lock.folder);
    return checker.IsAnotherRunning();
}

}  // namespace

// The base OnInit is not called on purpose: the tool reads no command line, so arguments,
// the toolkit's own options included, change nothing.
bool Velmor_SvcmendFrmApp::OnInit() {
    // Before the window, whose construction writes the phase log the other copy works with. Refused,
    // the process ends with the toolkit's failure code: 255 on Linux, 0xFFFFFFFF on Windows.
    if (AnotherCopyRuns()) {
        ShowMessage(nullptr, Message::AlreadyRunning, Velmor_SvcmendFrm::IsCzechSystem());
        return false;
    }
    Velmor_SvcmendFrm* frame = new Velmor_SvcmendFrm(nullptr, 1, wxT("Velmor Ravelin"), wxDefaultPosition,
                                                     wxDefaultSize, wxSYSTEM_MENU);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int Velmor_SvcmendFrmApp::OnExit() {
    return 0;
}
