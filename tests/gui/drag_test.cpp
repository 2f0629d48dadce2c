// The window has no caption: it is dragged by its own bare surface, and only by that. Each row
// presses a mouse button at a client point, moves the pointer as a hand would and lets go.
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <ostream>
#include <string>

#include "gui/WindowFixture.h"

namespace {

const wxPoint kStart(300, 150);
const wxPoint kDragBy(60, 40);
constexpr int kSteps = 6;

struct DragCase {
    const char* name;
    wxPoint from;  // client point where the button goes down
    int button;
    bool moves;  // the window follows the pointer, holding the mouse captured meanwhile
};

void PrintTo(const DragCase& drag, std::ostream* out) {
    *out << drag.name;
}

const DragCase kCases[] = {
    // Between the logo and the two small buttons, above the agreement panel.
    {"LeftOnTopStrip", {400, 20}, wxMOUSE_BTN_LEFT, true},
    {"LeftOnTopStripRightOfLogo", {290, 8}, wxMOUSE_BTN_LEFT, true},
    {"LeftOnLogo", {100, 25}, wxMOUSE_BTN_LEFT, false},
    {"LeftOnAgreementPanel", {300, 200}, wxMOUSE_BTN_LEFT, false},
    {"LeftOnBottomBar", {585, 436}, wxMOUSE_BTN_LEFT, false},
    {"LeftOnAcceptButton", {585, 410}, wxMOUSE_BTN_LEFT, false},
    {"LeftOnMinimiseButton", {640, 10}, wxMOUSE_BTN_LEFT, false},
    {"RightOnTopStrip", {400, 20}, wxMOUSE_BTN_RIGHT, false},
    {"MiddleOnTopStrip", {400, 20}, wxMOUSE_BTN_MIDDLE, false},
};

class DragTest : public WindowTest, public testing::WithParamInterface<DragCase> {
  protected:
    void PlaceWindow() {
        window->Move(kStart);
        ASSERT_TRUE(PumpUntil([&] { return window->GetScreenPosition() == kStart; }));
    }

    wxUIActionSimulator hand;
};

TEST_P(DragTest, OnlyTheBareSurfaceDragsTheWindow) {
    const DragCase& drag = GetParam();
    PlaceWindow();
    const wxPoint pressAt = window->ClientToScreen(drag.from);

    hand.MouseMove(pressAt);
    Pump();
    hand.MouseDown(drag.button);
    Pump();
    EXPECT_EQ(window->HasCapture(), drag.moves);

    for (int step = 1; step <= kSteps; ++step) {
        hand.MouseMove(pressAt + wxPoint(kDragBy.x * step / kSteps, kDragBy.y * step / kSteps));
        Pump();
    }
    hand.MouseUp(drag.button);
    Pump();

    const wxPoint expected = drag.moves ? kStart + kDragBy : kStart;
    EXPECT_EQ(window->GetPosition(), expected);
    EXPECT_EQ(window->GetScreenPosition(), expected);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "the mouse is let go with the button";

    // Once the button is up, the pointer moves alone.
    hand.MouseMove(pressAt + kDragBy + wxPoint(30, 30));
    Pump();
    EXPECT_EQ(window->GetScreenPosition(), expected);
    EXPECT_TRUE(window->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Rows, DragTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.name);
                         });

// A release with nothing captured, as when the press happened outside the window.
TEST_F(DragTest, ReleaseWithoutCaptureDoesNothing) {
    PlaceWindow();
    ASSERT_FALSE(window->HasCapture());

    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(window);
    release.SetId(window->GetId());
    release.SetPosition({400, 20});
    window->ProcessWindowEvent(release);
    Pump();

    EXPECT_EQ(window->GetScreenPosition(), kStart);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_TRUE(window->IsShown());
}

}  // namespace

TEST_F(DragTest, CaptureTakenAwayMidDragEndsTheDrag) {
    PlaceWindow();
    const wxPoint pressAt = window->ClientToScreen({400, 20});
    hand.MouseMove(pressAt);
    Pump();
    hand.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    hand.MouseMove(pressAt + wxPoint(10, 10));
    Pump();
    ASSERT_TRUE(window->HasCapture());
    ASSERT_EQ(window->GetScreenPosition(), kStart + wxPoint(10, 10));

    // A box that comes up takes the capture, as another window or a task switch would; the toolkit
    // asserts when the window that held it does not handle the loss, which fails the test.
    {
        wxDialog box(window, wxID_ANY, "Another window", wxPoint(0, 0), wxSize(100, 100));
        box.CallAfter([&box] { box.EndModal(wxID_OK); });
        box.ShowModal();
    }
    Pump();
    EXPECT_FALSE(window->HasCapture());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);

    // The button is still held, but the drag has ended where the capture went.
    hand.MouseMove(pressAt + kDragBy);
    Pump();
    hand.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    EXPECT_EQ(window->GetScreenPosition(), kStart + wxPoint(10, 10));

    // The next press on the strip drags as ever, once it can no longer count as a double click.
    Pump(std::chrono::milliseconds(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) + 100));
    const wxPoint again = window->ClientToScreen({400, 20});
    hand.MouseMove(again);
    Pump();
    hand.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    EXPECT_TRUE(window->HasCapture());
    hand.MouseMove(again + wxPoint(30, 20));
    Pump();
    hand.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    EXPECT_EQ(window->GetScreenPosition(), kStart + wxPoint(40, 30));
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}
