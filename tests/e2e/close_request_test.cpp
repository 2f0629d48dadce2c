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

// Client points of the controls pressed.
constexpr Point kAccept{585, 410};  // the bottom bar at (0,382), Accept at (513,9) in it
constexpr Point kCloseButton{658, 10};

bool IsWhite(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{255, 255, 255};
}
bool IsWindowSurface(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{49, 53, 66};
}

struct PixelCheck {
    Point at;
    bool (*wanted)(const XDisplay::Rgb&);
};

// Pixels that tell the screens apart. The licence page is white in its margin; the boxes have
// white frames; where neither stands, the window's own surface shows.
const std::vector<PixelCheck> kAgreementScreen{{{14, 200}, IsWhite}};
const std::vector<PixelCheck> kDescriptionScreen{{{105, 75}, IsWhite}, {{14, 200}, IsWindowSurface}};
const std::vector<PixelCheck> kQuitBox{
    {{166, 140}, IsWhite}, {{105, 75}, IsWindowSurface}, {{14, 200}, IsWindowSurface}};

struct ClickStep {
    Point at;
    std::vector<PixelCheck> screenAfter;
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
    {"OnDescription", {{kAccept, kDescriptionScreen}}, kPhaseTwo},
    {"OnQuitBoxOverAgreement", {{kCloseButton, kQuitBox}}, kPhaseOne},
    {"OnQuitBoxOverDescription", {{kAccept, kDescriptionScreen}, {kCloseButton, kQuitBox}}, kPhaseTwo},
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
    const auto waitForScreen = [&](const std::vector<PixelCheck>& screen) {
        for (const PixelCheck& check : screen) {
            const int x = client.x + check.at.x, y = client.y + check.at.y;
            if (!display.WaitForPixel(x, y, check.wanted, 5s)) {
                ADD_FAILURE() << "unexpected " << display.Pixel(x, y) << " at client " << check.at.x << ","
                              << check.at.y;
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(waitForScreen(kAgreementScreen)) << "the agreement screen was not drawn";

    for (const ClickStep& step : row.clicks) {
        display.Click(client.x + step.at.x, client.y + step.at.y);
        ASSERT_TRUE(waitForScreen(step.screenAfter))
            << "after the click at " << step.at.x << "," << step.at.y;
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
