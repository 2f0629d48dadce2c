// A close request from outside (what a window manager sends on Alt+F4) ends the tool at once on
// every screen a user can reach before the repair: no confirmation, no clean-up, the log untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/StandInDrive.h"
#include "support/ToolProcess.h"
#include "support/XDisplay.h"

namespace {

using namespace std::chrono_literals;

const std::string kTitle = "Velmor Svcmend";
const std::string kPhaseOne = "Phase: One\r\n";
const std::string kPhaseTwo = "Phase: Two\r\n";

struct Point {
    int x, y;
};

// Client points of the controls pressed, and of pixels that tell which screen is up.
constexpr Point kAccept{585, 410};  // the bottom bar at (0,382), Accept at (513,9) in it
constexpr Point kCloseButton{658, 10};
constexpr Point kQuitBoxFrame{166, 140};
constexpr Point kDescriptionFrame{105, 75};

bool IsWhite(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{255, 255, 255};
}
bool IsAgreementSurface(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{49, 53, 66};
}

struct ClickStep {
    Point at;
    Point whiteWhenDone;  // the frame of the box the click brings up
};

struct CloseCase {
    const char* name;
    std::vector<ClickStep> clicks;
    std::string log;  // as it stands before the close request, and after it
};

void PrintTo(const CloseCase& row, std::ostream* out) {
    *out << row.name;
}

const CloseCase kCases[] = {
    {"OnAgreement", {}, kPhaseOne},
    {"OnDescription", {{kAccept, kDescriptionFrame}}, kPhaseTwo},
    {"OnQuitBoxOverAgreement", {{kCloseButton, kQuitBoxFrame}}, kPhaseOne},
    {"OnQuitBoxOverDescription", {{kAccept, kDescriptionFrame}, {kCloseButton, kQuitBoxFrame}}, kPhaseTwo},
};

class CloseRequestTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequestTest, EndsAtOnceLeavingTheLog) {
    const CloseCase& row = GetParam();
    StandInDrive drive;
    ToolProcess tool(drive);
    XDisplay display;

    const unsigned long window = display.WaitForWindow(kTitle, 10s);
    ASSERT_NE(window, 0u) << "the window did not come up";
    const XDisplay::Rect client = display.Geometry(window);
    const auto onScreen = [&](Point at) { return Point{client.x + at.x, client.y + at.y}; };
    const Point quitFrame = onScreen(kQuitBoxFrame);
    ASSERT_TRUE(display.WaitForPixel(quitFrame.x, quitFrame.y, IsAgreementSurface, 5s))
        << "the agreement screen was not drawn: " << display.Pixel(quitFrame.x, quitFrame.y);

    for (const ClickStep& step : row.clicks) {
        const Point at = onScreen(step.at), done = onScreen(step.whiteWhenDone);
        display.Click(at.x, at.y);
        ASSERT_TRUE(display.WaitForPixel(done.x, done.y, IsWhite, 5s))
            << "the click at " << step.at.x << "," << step.at.y
            << " showed nothing: " << display.Pixel(done.x, done.y);
    }
    ASSERT_EQ(ReadBytes(drive.PhaseLog()), row.log);

    display.RequestClose(window);
    EXPECT_EQ(tool.WaitForExit(5s), std::optional<int>(0));

    const auto titles = display.Titles();
    EXPECT_EQ(std::find(titles.begin(), titles.end(), kTitle), titles.end());
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), row.log);
    EXPECT_FALSE(fs::exists(drive.CleanupScript()));
    EXPECT_FALSE(fs::exists(drive.Transcript())) << "a command was run: " << ReadBytes(drive.Transcript());
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseRequestTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
