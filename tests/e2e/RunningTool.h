#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/Files.h"
#include "support/StandInDrive.h"
#include "support/ToolProcess.h"
#include "support/XDisplay.h"

using namespace std::chrono_literals;

// Points of the window in its client area, as a person aims at them.
struct ClientPoint {
    int x, y;
};
namespace at {
constexpr ClientPoint kMinimise{640, 10};
constexpr ClientPoint kClose{658, 10};
constexpr ClientPoint kDecline{83, 410};
constexpr ClientPoint kAccept{585, 410};
constexpr ClientPoint kContinue{335, 301};
constexpr ClientPoint kYes{257, 220};
constexpr ClientPoint kNo{411, 220};
constexpr ClientPoint kCancel{333, 220};
constexpr ClientPoint kPulseBar{334, 220};
constexpr ClientPoint kBoxBody{169, 275};         // inside every box's body, clear of its texts and buttons
constexpr ClientPoint kCancelFace{266, 206};      // Cancel's light push-button face, above its label
constexpr ClientPoint kCountdownLabel{266, 254};  // top left of the seconds, 18 x 17
}  // namespace at

inline bool IsQuitBoxBody(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{39, 43, 59};
}
inline bool IsBoxBody(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{39, 43, 57};
}
inline bool IsCancelFace(const XDisplay::Rgb& rgb) {
    return rgb.red > 200 && rgb.green > 200 && rgb.blue > 200;
}
inline bool IsLitBar(const XDisplay::Rgb& rgb) {
    return !(rgb == XDisplay::Rgb{39, 43, 57});
}

// The real tool started in a stand-in drive, with its window found on the screen.
class RunningTool {
  public:
    explicit RunningTool(const std::vector<std::string>& environment = {})
        : process(drive, environment), window(x.WaitForWindow("Velmor Svcmend", 10s)) {
        if (!window) throw std::runtime_error("the window did not appear");
        origin = x.Geometry(window);
    }

    void Click(ClientPoint point) { x.Click(origin.x + point.x, origin.y + point.y); }
    XDisplay::Rgb Pixel(ClientPoint point) { return x.Pixel(origin.x + point.x, origin.y + point.y); }
    bool WaitForPixel(ClientPoint point, bool (*wanted)(const XDisplay::Rgb&),
                      std::chrono::milliseconds timeout) {
        return x.WaitForPixel(origin.x + point.x, origin.y + point.y, wanted, timeout);
    }

    std::string PhaseLog() const {
        std::error_code error;
        return fs::exists(drive.PhaseLog(), error) ? ReadBytes(drive.PhaseLog()) : std::string("(none)");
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
