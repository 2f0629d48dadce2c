// Runs the GoogleTest suite inside an initialised toolkit, without a main loop: the tests build
// windows, dispatch events and yield themselves.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "support/WxTesting.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    // Errors the window reports go to the tests, not into dialogs that would wait for a click.
    delete wxLog::SetActiveTarget(new CollectedLog);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
