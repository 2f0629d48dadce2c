// Runs the GoogleTest suite inside an initialised toolkit, without a main loop: the tests build
// windows, dispatch events and yield themselves.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "support/WxTesting.h"

namespace {

// An assertion inside a handler would otherwise open a dialog and wait for a click nobody makes.
void FailOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "toolkit assertion in " << function << ": " << condition << " " << message;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    // Errors the window reports go to the tests, not into dialogs that would wait for a click.
    auto* collected = new CollectedLog;
    delete wxLog::SetActiveTarget(collected);
    collected->Register();
    wxSetAssertHandler(&FailOnAssertion);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
