#pragma once

// Steps of the repair run as a user takes them, shared by the end-to-end tests.
#include "e2e/RunningTool.h"

// Accept, then Continue, as far as the start of the repair.
inline void StartRepair(RunningTool& tool) {
    ASSERT_TRUE(tool.Accept());
    tool.Click(at::kContinue);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Three\r\n", 5s));
}

// The repair run through to the countdown box, Cancel on it.
inline void ReachTheCountdown(RunningTool& tool) {
    ASSERT_NO_FATAL_FAILURE(StartRepair(tool));
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 10s));
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s));
}
