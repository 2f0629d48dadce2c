// The real executable started as a user starts it: one window, already under its own title,
// centred, with the phase log at the agreement screen; and closed as a window manager closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.h"
#include "support/StandInDrive.h"
#include "support/ToolProcess.h"
#include "support/XDisplay.h"

using namespace std::chrono_literals;

namespace {

struct Arguments {
    const char* testName;
    std::vector<std::string> arguments;
};

const Arguments kArguments[] = {
    {"None", {}},
    {"Help", {"--help"}},
    {"Verbose", {"--verbose"}},
    {"Unknown", {"foo"}},
};

void PrintTo(const Arguments& row, std::ostream* out) {
    *out << "{";
    for (const std::string& argument : row.arguments) *out << " " << argument;
    *out << " }";
}

class StartupTest : public testing::TestWithParam<Arguments> {
  protected:
    // Watches the screen from the start until the window comes, so that any title it had on the way
    // would be seen. Gives the window, or 0 when none came within the bound.
    unsigned long WaitForTheWindow(std::vector<std::string>& titlesSeen) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& title : display.Titles())
                if (std::find(titlesSeen.begin(), titlesSeen.end(), title) == titlesSeen.end())
                    titlesSeen.push_back(title);
            if (std::find(titlesSeen.begin(), titlesSeen.end(), "Velmor Svcmend") != titlesSeen.end())
                return display.WaitForWindow("Velmor Svcmend", 0ms);
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }

    StandInDrive drive;
    XDisplay display;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(CommandLines, StartupTest, testing::ValuesIn(kArguments),
                         [](const testing::TestParamInfo<Arguments>& info) { return info.param.testName; });

TEST_P(StartupTest, ShowsTheWindowAndClosesCleanly) {
    ToolProcess tool(drive, {}, GetParam().arguments);

    std::vector<std::string> titlesSeen;
    const unsigned long window = WaitForTheWindow(titlesSeen);
    ASSERT_NE(window, 0ul) << "no window titled \"Velmor Svcmend\" within 10 s";
    EXPECT_EQ(std::count(titlesSeen.begin(), titlesSeen.end(), "Velmor Ravelin"), 0);

    const XDisplay::Rect client = display.Geometry(window);
    EXPECT_EQ(client.x, 348);
    EXPECT_EQ(client.y, 163);
    EXPECT_EQ(client.width, 670);
    EXPECT_EQ(client.height, 441);
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: One\r\n");
    EXPECT_FALSE(tool.WaitForExit(500ms).has_value()) << "the tool ended on its own";

    // No confirmation and no clean-up on a close from outside.
    display.RequestClose(window);
    const auto exitCode = tool.WaitForExit(5s);
    ASSERT_TRUE(exitCode.has_value()) << "still running 5 s after the close request";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: One\r\n");
    EXPECT_FALSE(fs::exists(drive.CleanupScript()));
}
