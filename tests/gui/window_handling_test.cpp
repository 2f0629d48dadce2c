// Minimising without a window manager: the window asks the root window to iconify it, as a window
// manager expects; nobody acts on the request, so the window, its screen and the phase log stay as
// they were.
#include <algorithm>
#include <ostream>
#include <string>

#include "gui/WindowFixture.h"
#include "support/Files.h"
#include "support/XDisplay.h"

namespace {

// One row: the phase log's bytes, and which of the agreement screen, quit box and description is
// set on screen before minimise is pressed.
struct MinimiseCase {
    const char* name;
    std::string log;
    bool agreement, quitBox, description;  // what is on screen when minimise is pressed
};

void PrintTo(const MinimiseCase& row, std::ostream* out) {
    *out << row.name;
}

// The first two rows share the same log line, so what differs is only the screen, here with the
// quit box over the agreement.
const MinimiseCase kCases[] = {
    {"OnAgreement", "Phase: One\r\n", true, false, false},
    {"OnQuitBox", "Phase: One\r\n", false, true, false},
    {"OnDescription", "Phase: Two\r\n", false, false, true},
};

class MinimiseTest : public WindowTest, public testing::WithParamInterface<MinimiseCase> {};

TEST_P(MinimiseTest, AsksToBeIconifiedLeavingTheScreenAsItWas) {
    const MinimiseCase& row = GetParam();
    WriteBytes(drive.PhaseLog(), row.log);
    // Decline and Accept are shown with the agreement panel, as the real agreement screen leaves
    // them.
    window->WxPanel1->Show(row.agreement);
    window->WxBitmapButton3->Show(row.agreement);
    window->WxBitmapButton4->Show(row.agreement);
    window->WxPanel3->Show(row.quitBox);
    window->WxPanel6->Show(row.description);
    // Pump lets the show and hide take effect before the position is read for later comparison.
    Pump();
    const wxPoint position = window->GetScreenPosition();
    XDisplay display;
    // The window is found on the display by its title; zero means it did not appear within five
    // seconds.
    const unsigned long ours = display.WaitForWindow("Velmor Svcmend", std::chrono::seconds(5));
    ASSERT_NE(ours, 0u);
    // Watching starts before the click so that the request it sends to the root window can be
    // caught.
    display.WatchRootRequests();

    Click(window->WxBitmapButton1);
    // A zero wait checks once per pump, so the event loop keeps running while the request is
    // looked for.
    EXPECT_TRUE(PumpUntil([&] { return display.WaitForIconifyRequest(ours, std::chrono::milliseconds(0)); }))
        << "the window did not ask to be iconified";

    // Nobody acts on the request, so the window stays shown, in place and mapped.
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetScreenPosition(), position);
    const auto titles = display.Titles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Velmor Svcmend"), titles.end())
        << "the window is still mapped";

    // Each screen matches its row, the work and countdown panels were never shown, and the bottom
    // bar stays.
    EXPECT_EQ(window->WxPanel1->IsShown(), row.agreement);
    EXPECT_EQ(window->WxBitmapButton3->IsShown(), row.agreement);
    EXPECT_EQ(window->WxBitmapButton4->IsShown(), row.agreement);
    EXPECT_EQ(window->WxPanel3->IsShown(), row.quitBox);
    EXPECT_EQ(window->WxPanel6->IsShown(), row.description);
    EXPECT_FALSE(window->WxPanel9->IsShown());
    EXPECT_FALSE(window->WxPanel12->IsShown());
    EXPECT_TRUE(window->WxPanel2->IsShown());
    // The log is unchanged byte for byte, and no message was put before the user.
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), row.log);
    EXPECT_TRUE(CollectedLog::Messages().empty()) << testing::PrintToString(CollectedLog::Messages());
}

// Each row is named by its name field.
INSTANTIATE_TEST_SUITE_P(Rows, MinimiseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MinimiseCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
