// The Windows executable starting under Wine: its phase log and its window, measured from outside.
#include <gtest/gtest.h>

#include "wine/WineTool.h"

TEST(WineStartup, LogsPhaseOneInACentredBorderedWindow) {
    WineTool tool;
    EXPECT_TRUE(tool.WaitForPhaseLog("Phase: One\r\n", 5s));

    EXPECT_EQ(tool.outer.x, 348);
    EXPECT_EQ(tool.outer.y, 163);
    EXPECT_EQ(tool.outer.width, 670);
    EXPECT_EQ(tool.outer.height, 441);
    // Windows draws a one-pixel border inside the frame, so the client area is two pixels smaller.
    for (int side = 0; side < 4; ++side) EXPECT_EQ(tool.border[side], 1) << "side " << side;
    EXPECT_EQ(tool.client.width, 668);
    EXPECT_EQ(tool.client.height, 439);
}
