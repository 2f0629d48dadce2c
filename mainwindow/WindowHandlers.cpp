// The window has no caption, so it brings its own dragging, minimising and closing.
#include "BuildSettings.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

// Only presses on the window's own surface arrive here (the strip beside the logo and the two small
// buttons): the toolkit does not pass a child's mouse events on to its parent.
void Velmor_SvcmendFrm::OnMouseLeftDown(wxMouseEvent& event) {
    CaptureMouse();
    const wxPoint pointer = ClientToScreen(event.GetPosition());
    m_dragOffset = pointer - GetPosition();
}

void Velmor_SvcmendFrm::OnMouseLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
}

void Velmor_SvcmendFrm::OnMouseMotion(wxMouseEvent& event) {
    const wxString source = wxString::Format("%i", event.GetId());
    // Only a drag that began on the window's surface holds the capture. On GTK a press on the logo,
    // which has no window of its own, takes none, yet the later motion reaches the window.
    if (HasCapture() && event.Dragging() && event.LeftIsDown() && source == "1")
        Move(ClientToScreen(event.GetPosition()) - m_dragOffset);
}

// The capture was taken away mid-drag (another window, a message box, a switch of task): the drag
// ends here, as the motion handler moves the window only while the capture is held.
void Velmor_SvcmendFrm::OnMouseCaptureLost(wxMouseCaptureLostEvent&) {}

// No confirmation and no clean-up: closing leaves the tool and its phase log where they are.
// During the repair run the request is dropped: the toolkit deletes a destroyed window at idle
// time, which the run's yields include, and the run still needs its window. It ends the process
// itself.
void Velmor_SvcmendFrm::OnClose(wxCloseEvent&) {
    if (m_repairRunning) return;
    Destroy();
}

void Velmor_SvcmendFrm::WxBitmapButton1Click(wxCommandEvent&) {
    Iconize(true);
}

// Each link opens its own configured page, never the address stored in the control.
void Velmor_SvcmendFrm::WxHyperLinkCtrl1HyperLink(wxHyperlinkEvent&) {
    platform::OpenWebPage(settings::kNoticePageAddress);
}

void Velmor_SvcmendFrm::WxHyperLinkCtrl4HyperLink(wxHyperlinkEvent&) {
    platform::OpenWebPage(settings::kHomePageAddress);
}
