/*
 * Toolkit test helpers: a log target and dialog hook that record messages and captions in static
 * vectors instead of showing them, and pumps and clicks that drive events without a main loop.
 */
#include "support/WxTesting.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>

#include <thread>

std::vector<std::string>& CollectedLog::Messages() {
    // A function-local static exists from first use, whatever order static objects are built in.
    static std::vector<std::string> messages;
    return messages;
}

std::vector<std::string>& CollectedLog::Captions() {
    static std::vector<std::string> captions;
    return captions;
}

void CollectedLog::Clear() {
    Messages().clear();
    Captions().clear();
}

int CollectedLog::Enter(wxDialog* dialog) {
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    // wxID_NONE lets any other dialog show as usual.
    if (!box) return wxID_NONE;
    Messages().push_back(box->GetMessage().utf8_string());
    Captions().push_back(box->GetTitle().utf8_string());
    // A message box is answered with OK at once and never shown.
    return wxID_OK;
}

void CollectedLog::DoLogTextAtLevel(wxLogLevel level, const wxString& message) {
    // Lower levels have larger numbers, so this keeps only errors and warnings.
    if (level <= wxLOG_Warning) Messages().push_back(message.utf8_string());
}

void Pump(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        // The do loop yields at least once, even for a zero duration.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Pump(std::chrono::milliseconds(10));
    }
    return true;
}

void Click(wxWindow* control) {
    // A link gets a hyperlink event, which is what its handlers listen for. Any other control gets
    // a button event with itself as the event object.
    if (auto* link = dynamic_cast<wxHyperlinkCtrlBase*>(control)) {
        wxHyperlinkEvent event(link, link->GetId(), link->GetURL());
        link->ProcessWindowEvent(event);
        return;
    }
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}
