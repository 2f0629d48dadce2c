// The window dragged by its top strip under Wine, where the frame has a one-pixel border around the
// client area: the frame follows the pointer exactly, so the point pressed stays under the pointer.
#include <gtest/gtest.h>

#include <ostream>
#include <thread>

#include "wine/WineTool.h"

TEST(WineDrag, TopStripMovesTheFrameWithThePointer) {
    WineTool tool;
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: One\r\n", 5s));
    const XDisplay::Rect before = tool.x.Geometry(tool.window);
    const ClientPoint strip{400, 20};
    const int byX = 60, byY = 40, steps = 6;

    // A hand's pace, so that the tool sees each step.
    const auto pause = [] { std::this_thread::sleep_for(30ms); };
    const int fromX = tool.client.x + strip.x, fromY = tool.client.y + strip.y;
    tool.x.MoveTo(fromX, fromY);
    pause();
    tool.x.Press();
    for (int step = 1; step <= steps; ++step) {
        pause();
        tool.x.MoveTo(fromX + byX * step / steps, fromY + byY * step / steps);
    }
    pause();
    tool.x.Release();

    XDisplay::Rect after{};
    EXPECT_TRUE(WaitFor(
        [&] {
            after = tool.x.Geometry(tool.window);
            return after.x == before.x + byX && after.y == before.y + byY;
        },
        5s))
        << "the frame went from " << before.x << "," << before.y << " to " << after.x << "," << after.y
        << ", not by " << byX << "," << byY;
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_FALSE(tool.WaitForExit(0ms));
}
