/*
 * Runs the tool's Windows executable in the shared prefix for one test. The constructor installs a
 * fresh copy, runs the optional hook, starts the tool through StartWine and finds its window on
 * the X display. It then waits until the window is drawn and measures the frame's border. Click,
 * Pixel, Pixels and Snapshot add the client origin found that way to client coordinates. Failure
 * messages gather the prefix's processes and the texts of the tool's windows. The destructor kills
 * the tool and reaps its wine process. InterpreterAway renames the prefix's cmd.exe for the length
 * of its life.
 */
#include "wine/WineTool.h"

#include <signal.h>

#include <sstream>
#include <stdexcept>

#include "support/Files.h"

WineTool::WineTool(const std::vector<std::string>& environment,
                   const std::function<void(WineTool&)>& beforeStart, const fs::path& startFolder)
    : prefix(WinePrefix::Current()), drive(prefix.DriveC()), tool(drive / "Velmor_Svcmend") {
    // Installing comes before the hook, so the hook sees the installed files and can change them
    // before the tool starts.
    Install(prefix);
    if (beforeStart) beforeStart(*this);

    m_wine = prefix.StartWine({"C:\\Velmor_Svcmend\\Velmor_Svcmend.exe"}, drive / startFolder, environment);
    window = x.WaitForWindow("Velmor Svcmend", 30s);
    // A window id of zero means no window with that title turned up within 30 seconds.
    if (!window) throw std::runtime_error("the window did not appear");
    outer = x.Geometry(window);
    // The frame is measured once it shows the window surface.
    if (!WaitFor([&] { return x.Pixel(outer.x + outer.width / 2, outer.y + 30) == colour::kWindow; }, 10s))
        throw std::runtime_error("the window was not drawn");
    MeasureBorder();
}

void WineTool::Install(WinePrefix& prefix) {
    const fs::path drive = prefix.DriveC(), tool = drive / "Velmor_Svcmend";
    // What an earlier test left must not act on this one's files.
    prefix.EndProcesses("Velmor_Svcmend.exe", 10s);
    prefix.EndProcesses(".bat", 10s);
    fs::remove_all(tool);
    fs::remove(drive / "info_log.txt");
    fs::remove(drive / "cleanup.bat");

    const fs::path executable(SVCMEND_WINDOWS_EXE);
    if (!fs::exists(executable)) throw std::runtime_error("no Windows executable at " + executable.string());
    fs::create_directories(tool / "utils");
    // copy_file fails on an existing target; remove_all above leaves none.
    fs::copy_file(executable, tool / "Velmor_Svcmend.exe");
    fs::copy(fs::path(SVCMEND_ASSETS_DIR) / "pics", tool / "pics", fs::copy_options::recursive);
    fs::copy(fs::path(SVCMEND_ASSETS_DIR) / "eula", tool / "eula", fs::copy_options::recursive);
}

WineTool::~WineTool() {
    prefix.EndProcesses("Velmor_Svcmend.exe", 10s);
    if (!WaitForExit(5s)) {
        kill(m_wine, SIGKILL);
        WaitForExit(5s);
    }
}

// Each side starts on the frame's outermost pixel at the middle of that edge and counts inward
// while the colour stays the same, up to 10. For example, a one-pixel border whose next pixel
// differs gives 1 on every side, so client becomes outer moved in by 1, and 2 narrower and
// shorter.
void WineTool::MeasureBorder() {
    // Walks in from each edge along its middle while the pixels keep the edge's colour.
    const int middleX = outer.x + outer.width / 2, middleY = outer.y + outer.height / 2;
    const struct {
        int x, y, stepX, stepY;
    } sides[4] = {
        {outer.x, middleY, 1, 0},
        {middleX, outer.y, 0, 1},
        {outer.x + outer.width - 1, middleY, -1, 0},
        {middleX, outer.y + outer.height - 1, 0, -1},
    };
    for (int side = 0; side < 4; ++side) {
        const auto& s = sides[side];
        const XDisplay::Rgb edge = x.Pixel(s.x, s.y);
        int width = 1;
        while (width < 10 && x.Pixel(s.x + width * s.stepX, s.y + width * s.stepY) == edge) ++width;
        border[side] = width;
    }
    client = {outer.x + border[0], outer.y + border[1], outer.width - border[0] - border[2],
              outer.height - border[1] - border[3]};
}

void WineTool::Click(ClientPoint point) {
    x.Click(client.x + point.x, client.y + point.y);
}

XDisplay::Rgb WineTool::Pixel(ClientPoint point) {
    return x.Pixel(client.x + point.x, client.y + point.y);
}

std::vector<XDisplay::Rgb> WineTool::Pixels(int left, int top, int width, int height) {
    return x.Pixels(client.x + left, client.y + top, width, height);
}

bool WineTool::WaitForPixel(ClientPoint point, const XDisplay::Rgb& wanted,
                            std::chrono::milliseconds timeout) {
    return WaitFor([&] { return Pixel(point) == wanted; }, timeout);
}

std::string WineTool::Snapshot(int left, int top, int width, int height) {
    return x.Snapshot(client.x + left, client.y + top, width, height);
}

// The tool can delete the log between the exists check and the read; that case also gives
// "(none)".
std::string WineTool::PhaseLog() const {
    try {
        return fs::exists(PhaseLogFile()) ? ReadBytes(PhaseLogFile()) : std::string("(none)");
    } catch (const std::exception&) {
        return "(none)";  // deleted between the two calls
    }
}

::testing::AssertionResult WineTool::WaitForPhaseLog(const std::string& bytes,
                                                     std::chrono::milliseconds timeout) const {
    if (WaitFor([&] { return PhaseLog() == bytes; }, timeout)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the phase log holds " << ::testing::PrintToString(PhaseLog())
                                         << ", not " << ::testing::PrintToString(bytes) << "\n"
                                         << Situation();
}

::testing::AssertionResult WineTool::Accept() {
    Click(at::kAccept);
    // The log line comes first, and the box's pixel is checked only after it.
    if (::testing::AssertionResult logged = WaitForPhaseLog("Phase: Two\r\n", 5s); !logged) return logged;
    if (!WaitForPixel(at::kBoxBody, colour::kBoxBody, 5s))
        return ::testing::AssertionFailure() << "no description box: " << Pixel(at::kBoxBody) << "\n"
                                             << Situation();
    return ::testing::AssertionSuccess();
}

// Lines that do not start with two spaces are window titles. Each title decides whether its own
// line and the indented lines after it are kept. With title "Error", for example, the "Error" line
// and its control lines are kept up to the next title.
std::string WineTool::MessageTexts(const std::string& title) {
    const std::string all = WinePrefix::Current().Output({SVCMEND_WINDOW_TEXTS, "Velmor_Svcmend.exe"}, 30s);
    if (title.empty()) return all;
    std::istringstream lines(all);
    std::string texts;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) != 0) inside = line == title;
        if (inside) texts += line + "\n";
    }
    return texts;
}

std::string WineTool::Situation() const {
    std::string situation = "processes of the prefix:\n";
    for (const WinePrefix::Process& process : prefix.Processes())
        situation += "  " + std::to_string(process.pid) + " " + process.commandLine + "\n";
    // MessageTexts starts a Wine program and can take up to 30 seconds.
    const std::string texts = MessageTexts();
    return situation + "windows of the tool:\n" + (texts.empty() ? "  none\n" : texts);
}

// The code is kept once obtained: a reaped child cannot be waited for again, and a second waitpid
// would fail and report nullopt.
std::optional<int> WineTool::WaitForExit(std::chrono::milliseconds timeout) {
    if (!m_exitCode) m_exitCode = WaitForChild(m_wine, timeout);
    return m_exitCode;
}

// The script must show up within 5 seconds and then vanish within the timeout; one never seen
// gives false.
bool WineTool::WaitForScript(const std::string& scriptName, std::chrono::milliseconds timeout) const {
    const auto named = [&] {
        for (const WinePrefix::Process& process : prefix.Processes())
            if (process.commandLine.find(scriptName) != std::string::npos) return true;
        return false;
    };
    // An interpreter starts and reads a script in well under a second; one never seen was never started.
    return WaitFor(named, 5s) && WaitFor([&] { return !named(); }, timeout);
}

// The renamed file stays in system32 next to its own name, and the destructor moves it back.
InterpreterAway::InterpreterAway()
    : m_interpreter(WinePrefix::Current().DriveC() / "windows" / "system32" / "cmd.exe") {
    fs::rename(m_interpreter, m_interpreter.string() + ".away");
}

InterpreterAway::~InterpreterAway() {
    fs::rename(m_interpreter.string() + ".away", m_interpreter);
}
