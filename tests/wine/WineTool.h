#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/WaitFor.h"
#include "support/WindowPoints.h"
#include "support/XDisplay.h"
#include "wine/WinePrefix.h"

using namespace std::chrono_literals;

// The Windows executable installed on drive C: of the run's Wine prefix, as C:\Velmor_Svcmend with its
// pictures and licence pages, started with `wine` by its full name, by default from that folder, its
// window found on the screen. Whatever a test leaves running of it is ended before the next one starts.
class WineTool {
  public:
    // `environment` entries are "NAME=VALUE" (or "NAME" to remove one) for the wine process;
    // `beforeStart` runs once the tool is installed, right before it starts; `startFolder` is the
    // folder of drive C: it is started from, relative to the drive's root.
    explicit WineTool(const std::vector<std::string>& environment = {},
                      const std::function<void(WineTool&)>& beforeStart = {},
                      const fs::path& startFolder = "Velmor_Svcmend");
    ~WineTool();
    WineTool(const WineTool&) = delete;
    WineTool& operator=(const WineTool&) = delete;

    // Lays the tool out afresh in the prefix's C:\Velmor_Svcmend without starting it, once whatever an
    // earlier test left running of it has ended and its files on the drive are gone.
    static void Install(WinePrefix& prefix);

    void Click(ClientPoint point);
    XDisplay::Rgb Pixel(ClientPoint point);
    std::vector<XDisplay::Rgb> Pixels(int x, int y, int width, int height);  // client coordinates, by rows
    bool WaitForPixel(ClientPoint point, const XDisplay::Rgb& wanted, std::chrono::milliseconds timeout);
    std::string Snapshot(int x, int y, int width, int height);  // client coordinates

    // Accept, until the description box is on screen: the log moves on before the box is drawn, and a
    // click on Continue any sooner falls on the licence still beneath it.
    ::testing::AssertionResult Accept();

    // The phase log's bytes, "(none)" while there is no log.
    std::string PhaseLog() const;
    // A failure tells what the log held and what ran and showed meanwhile.
    ::testing::AssertionResult WaitForPhaseLog(const std::string& bytes,
                                               std::chrono::milliseconds timeout) const;

    // The title of each visible window of the tool, followed by its visible controls' texts as
    // "  <class>: <text>" lines: what a message box says. With a title, only that window's lines.
    static std::string MessageTexts(const std::string& title = "");
    // The processes of the prefix and the tool's windows' texts, for a failure message.
    std::string Situation() const;

    // The exit code of the `wine` process once it has ended within `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Until the interpreter of a script the tool started has run to its end.
    bool WaitForScript(const std::string& scriptName, std::chrono::milliseconds timeout) const;

    WinePrefix& prefix;
    const fs::path drive;  // drive_c, C: to the tool
    const fs::path tool;   // C:\Velmor_Svcmend
    fs::path PhaseLogFile() const { return drive / "info_log.txt"; }
    fs::path CleanupScript() const { return drive / "cleanup.bat"; }
    fs::path RepairScript() const { return tool / "utils" / "BFE_reset.bat"; }

    XDisplay x;
    unsigned long window = 0;
    XDisplay::Rect outer{};   // the frame, as X sees it
    XDisplay::Rect client{};  // on the screen, inside the frame's border
    int border[4] = {};       // measured widths: left, top, right, bottom

  private:
    void MeasureBorder();

    pid_t m_wine = -1;
    std::optional<int> m_exitCode;
};

// A file or folder a test puts on drive C:, removed with all it holds when the object goes, so that the
// next test's tool finds the drive as the prefix made it.
struct RemovedAtTheEnd {
    fs::path path;
    ~RemovedAtTheEnd() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Wine's command interpreter moved aside for as long as the object lives: no batch script can start,
// and on Windows a script that cannot start gives no process at all (process id 0).
class InterpreterAway {
  public:
    InterpreterAway();
    ~InterpreterAway();
    InterpreterAway(const InterpreterAway&) = delete;
    InterpreterAway& operator=(const InterpreterAway&) = delete;

  private:
    const fs::path m_interpreter;
};
