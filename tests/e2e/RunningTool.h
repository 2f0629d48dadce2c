#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/Files.h"
#include "support/StandInDrive.h"
#include "support/ToolProcess.h"
#include "support/WindowPoints.h"
#include "support/XDisplay.h"

using namespace std::chrono_literals;

// The real tool started in a stand-in drive, with its window found on the screen.
class RunningTool {
  public:
    explicit RunningTool(const std::vector<std::string>& environment = {},
                         StartFolder from = StartFolder::Tool)
        : process(drive, environment, {}, from), window(x.WaitForWindow("Velmor Svcmend", 10s)) {
        if (!window) throw std::runtime_error("the window did not appear");
        origin = x.Geometry(window);
    }

    void Click(ClientPoint point) { x.Click(origin.x + point.x, origin.y + point.y); }
    XDisplay::Rgb Pixel(ClientPoint point) { return x.Pixel(origin.x + point.x, origin.y + point.y); }
    bool WaitForPixel(ClientPoint point, bool (*wanted)(const XDisplay::Rgb&),
                      std::chrono::milliseconds timeout) {
        return x.WaitForPixel(origin.x + point.x, origin.y + point.y, wanted, timeout);
    }

    // The bar pulses: it reaches the cycle's teal peak, then moves on from it.
    bool SeesThePulse() {
        const auto notPeak = [](const XDisplay::Rgb& rgb) { return !IsPulsePeak(rgb); };
        return WaitForPixel(at::kPulseBar, IsPulsePeak, 5s) && WaitForPixel(at::kPulseBar, notPeak, 5s);
    }

    // The log's bytes, or "(none)" while there is no log, also in the moment the tool replaces it.
    std::string PhaseLog() const {
        try {
            return ReadBytes(drive.PhaseLog());
        } catch (const std::exception&) {
            return "(none)";
        }
    }
    bool WaitForPhaseLog(const std::string& bytes, std::chrono::milliseconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (PhaseLog() != bytes) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    std::string Transcript() const {
        return fs::exists(drive.Transcript()) ? ReadBytes(drive.Transcript()) : std::string();
    }

    StandInDrive drive;
    XDisplay x;
    ToolProcess process;
    unsigned long window;
    XDisplay::Rect origin{};
};
