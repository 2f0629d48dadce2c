#pragma once

// Steps of the repair run as a user takes them, shared by the end-to-end tests.
#include "e2e/RunningTool.h"

// Accept, then Continue, as far as the start of the repair.
inline void StartRepair(RunningTool& tool) {
    tool.Click(at::kAccept);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Two\r\n", 5s));
    tool.Click(at::kContinue);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Three\r\n", 5s));
}

// The repair run through to the countdown box, Cancel on it.
inline void ReachTheCountdown(RunningTool& tool) {
    ASSERT_NO_FATAL_FAILURE(StartRepair(tool));
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 10s));
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s));
}

// The title of the first error message on the screen within `timeout`; empty when none came.
inline std::string WaitForErrorMessage(RunningTool& tool, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        for (const std::string& title : tool.x.Titles())
            if (title.find("Error") != std::string::npos) return title;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return "";
}
