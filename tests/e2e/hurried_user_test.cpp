// A user who clicks faster than the tool answers: the run must neither start twice nor lose its way.
#include "e2e/RunningTool.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Inside the description box but outside the work-in-progress box, and over the licence view.
constexpr ClientPoint kBesideTheBoxes{120, 300};

}  // namespace

TEST(HurriedUser, DoubleClickOnContinueStartsOneRepair) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=100"});
    ASSERT_TRUE(tool.Accept());
    // Both clicks reach the X server before the tool has handled the first one.
    tool.x.MoveTo(tool.origin.x + at::kContinue.x, tool.origin.y + at::kContinue.y);
    std::this_thread::sleep_for(50ms);
    for (int click = 0; click < 2; ++click) {
        tool.x.Press();
        tool.x.Release();
    }

    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 15s));
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s));
    std::this_thread::sleep_for(1500ms);  // a second repair's commands would arrive meanwhile
    EXPECT_EQ(Count(tool.Transcript(), "linkd.exe"), 1u) << tool.Transcript();
    tool.Click(at::kCancel);
    EXPECT_EQ(tool.process.WaitForExit(5s), 0);
}

TEST(HurriedUser, QuickCloseAndNoDuringThePulseKeepTheRunGoing) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=1000"});
    ASSERT_TRUE(tool.Accept());
    tool.Click(at::kContinue);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Three\r\n", 5s));
    ASSERT_TRUE(tool.SeesThePulse());

    for (int i = 0; i < 20; ++i) {
        tool.Click(at::kClose);
        tool.Click(at::kNo);
    }
    // The log still names the work in progress, its box is back and the bar goes on pulsing.
    EXPECT_EQ(tool.PhaseLog(), "Phase: Three\r\n");
    EXPECT_TRUE(tool.WaitForPixel(at::kBoxBody, IsBoxBody, 5s));
    EXPECT_TRUE(tool.SeesThePulse());
    EXPECT_FALSE(tool.process.WaitForExit(0ms));
}

// A second press of the close button finds the quit box already up: nothing changes, and No still
// finds the work in progress alone. What the press did is looked at only once No has shown, which
// the tool handles after it: the outcome does not hang on how soon the screen is looked at.
TEST(HurriedUser, CloseButtonOverTheQuitBoxChangesNothing) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=1000"});
    ASSERT_TRUE(tool.Accept());
    tool.Click(at::kContinue);
    ASSERT_TRUE(tool.SeesThePulse());
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));

    tool.Click(at::kClose);
    tool.Click(at::kNo);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsBoxBody, 5s)) << "No should find the work in progress";
    EXPECT_TRUE(tool.SeesThePulse());
    EXPECT_EQ(tool.PhaseLog(), "Phase: Three\r\n");
    // Nothing else came up meanwhile: no description box beside the work, no agreement screen.
    EXPECT_EQ(tool.Pixel(kBesideTheBoxes), colour::kWindow);
    EXPECT_EQ(tool.Pixel(at::kDecline), colour::kBottomBar);
}
