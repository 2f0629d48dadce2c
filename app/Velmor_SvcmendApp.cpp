#include "app/Velmor_SvcmendApp.h"

#include "mainwindow/Velmor_SvcmendFrm.h"

IMPLEMENT_APP(Velmor_SvcmendFrmApp)

// The base OnInit is not called on purpose: the tool reads no command line, so arguments,
// the toolkit's own options included, change nothing.
bool Velmor_SvcmendFrmApp::OnInit() {
    Velmor_SvcmendFrm* frame = new Velmor_SvcmendFrm(nullptr, 1, wxT("Velmor Ravelin"), wxDefaultPosition,
                                                     wxDefaultSize, wxSYSTEM_MENU);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int Velmor_SvcmendFrmApp::OnExit() {
    return 0;
}
