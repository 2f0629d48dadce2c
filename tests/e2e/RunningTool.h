#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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
    // `beforeStart` lays out in the drive what the test needs there before the tool starts.
    explicit RunningTool(const std::vector<std::string>& environment = {},
                         const std::function<void(const StandInDrive&)>& beforeStart = {},
                         StartFolder from = StartFolder::Tool)
        : process(Prepared(drive, beforeStart), environment, {}, from), window(x.WaitForWindow(kTitle, 10s)) {
        if (!window) throw std::runtime_error("the window did not appear");
        origin = x.Geometry(window);
    }

    // The title of the first message box on the screen within `timeout`, empty when none came: any
    // titled top-level window other than the tool's own, whatever the caption says.
    std::string WaitForMessageBox(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            for (const std::string& title : x.Titles())
                if (!title.empty() && title != kTitle) return title;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < end);
        return "";
    }

    void Click(ClientPoint point) { x.Click(origin.x + point.x, origin.y + point.y); }
    XDisplay::Rgb Pixel(ClientPoint point) { return x.Pixel(origin.x + point.x, origin.y + point.y); }
    bool WaitForPixel(ClientPoint point, bool (*wanted)(const XDisplay::Rgb&),
                      std::chrono::milliseconds timeout) {
        return x.WaitForPixel(origin.x + point.x, origin.y + point.y, wanted, timeout);
    }

    // Accept, until the description box is on screen: the log moves on before the box is drawn, and a
    // click on Continue any sooner falls on the licence still beneath it.
    ::testing::AssertionResult Accept() {
        Click(at::kAccept);
        if (!WaitForPhaseLog("Phase: Two\r\n", 5s))
            return ::testing::AssertionFailure() << "the log holds " << ::testing::PrintToString(PhaseLog());
        if (!WaitForPixel(at::kBoxBody, IsBoxBody, 5s))
            return ::testing::AssertionFailure() << "no description box: " << Pixel(at::kBoxBody);
        return ::testing::AssertionSuccess();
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

    static constexpr const char* kTitle = "Velmor Svcmend";

    StandInDrive drive;
    XDisplay x;
    ToolProcess process;
    unsigned long window;
    XDisplay::Rect origin{};

  private:
    static const StandInDrive& Prepared(const StandInDrive& drive,
                                        const std::function<void(const StandInDrive&)>& beforeStart) {
        if (beforeStart) beforeStart(drive);
        return drive;
    }
};
