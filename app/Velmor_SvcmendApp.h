/*
 * Declares the toolkit application: it starts under a single-copy lock and opens the main window.
 */
#pragma once

#include <wx/app.h>

class Velmor_SvcmendFrmApp : public wxApp {
  public:
    bool OnInit() override;
    /* Releases the lock; an immediate end after the clean-up skips this. */
    int OnExit() override;
};

DECLARE_APP(Velmor_SvcmendFrmApp)
