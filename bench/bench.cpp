// Figures of the tool taken from outside, as its user's screen shows them: start-up against a bare
// frame of the same size, the pulse bar's period, the restart countdown, and how soon the quit box
// answers a click on the close button. Needs a display of its own (bench/run gives it one).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/WindowPoints.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// How often each figure is taken.
constexpr int kStartUps = 7;
constexpr int kPulseRuns = 3;
constexpr int kCountdownRuns = 2;
constexpr int kClicksPerPhase = 24;
constexpr int kLongCommandMs = 4000;  // per Windows command: the repair's nine keep the bar pulsing 36 s

constexpr double kPulseSleepsMs = 2925;  // what one cycle's sleeps add up to

using Rgb = XDisplay::Rgb;
using Point = ClientPoint;  // in the client area; the points and colours are the tests' own table

const std::string kPhaseTwo = "Phase: Two\r\n", kPhaseThree = "Phase: Three\r\n",
                  kPhaseFour = "Phase: Four\r\n";

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Polls `done` until it holds; gives the moment it was seen to hold, nothing after `timeout`.
std::optional<Clock::time_point> WaitFor(const std::function<bool()>& done, Clock::duration timeout,
                                         Clock::duration interval = 1ms) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return Clock::now();
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(interval);
    }
}

// The X client: sees top-level windows being mapped, reads single pixels, clicks through XTest.
class XClient {
  public:
    XClient() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) throw std::runtime_error("no X display");
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    }
    ~XClient() { XCloseDisplay(m_display); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // Drops the window events seen so far, so that a wait sees only what comes after.
    void ForgetEvents() { XSync(m_display, True); }

    struct Mapped {
        Window window;
        Clock::time_point at;
    };
    // Without a window manager a top-level window is a child of the root: its MapNotify is the
    // moment it goes on screen.
    std::optional<Mapped> WaitForMap(const std::string& title, Clock::duration timeout) {
        const auto deadline = Clock::now() + timeout;
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (XPending(m_display)) {
                const auto seen = Clock::now();
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && TitleOf(event.xmap.window) == title)
                    return Mapped{event.xmap.window, seen};
            }
            poll(&connection, 1, 5);
        }
        return std::nullopt;
    }

    Point Origin(Window window) {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return {x, y};
    }

    Rgb Pixel(Point at) {
        XImage* image =
            XGetImage(m_display, DefaultRootWindow(m_display), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) throw std::runtime_error("XGetImage failed");
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
    }

    void MoveTo(Point at) {
        XTestFakeMotionEvent(m_display, -1, at.x, at.y, CurrentTime);
        XSync(m_display, False);
    }
    void PressAndRelease() {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

  private:
    std::string TitleOf(Window window) {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    Display* m_display;
};

// A temporary folder playing the system drive, with the tool folder as the tool ships: the
// executable beside its pictures and licence pages. The bare frame is put there too, so that both
// programs load from the same place.
struct Drive {
    Drive() {
        std::string pattern = (fs::temp_directory_path() / "svcmend-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        drive = root / "drive";
        tool = drive / "Velmor_Svcmend";
        fs::create_directories(tool / "utils");
        fs::copy(fs::path(BENCH_ASSETS) / "pics", tool / "pics", fs::copy_options::recursive);
        fs::copy(fs::path(BENCH_ASSETS) / "eula", tool / "eula", fs::copy_options::recursive);
        fs::copy_file(BENCH_TOOL, tool / "Velmor_Svcmend");
        fs::copy_file(BENCH_MINIMAL_FRAME, tool / "minimal_frame");
    }
    ~Drive() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    std::string PhaseLog() const {
        std::ifstream file(drive / "info_log.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    fs::path root, drive, tool;
};

// A program of the tool folder, started from there as the user starts the tool, with the
// stand-in interpreter running the scripts.
class Process {
  public:
    Process(const Drive& drive, const std::string& program, int commandDelayMs) {
        const std::string output = (drive.root / "output.txt").string();
        started = Clock::now();
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork failed");
        if (m_pid == 0) {
            if (chdir(drive.tool.c_str()) != 0) _exit(127);
            setenv("systemdrive", drive.drive.c_str(), 1);
            setenv("COMSPEC", BENCH_CMD_STANDIN, 1);
            setenv("SVCMEND_CMD_LOG", (drive.root / "transcript.txt").c_str(), 1);
            setenv("SVCMEND_CMD_DELAY_MS", std::to_string(commandDelayMs).c_str(), 1);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            close(out);
            const std::string path = (drive.tool / program).string();
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Process() {
        if (!Exited()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Exited() {
        if (!m_exited) m_exited = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
        return m_exited;
    }

    // CPU time of the main thread so far: unlike the wall clock, hardly moved by other load.
    double CpuMs() const {
        std::ifstream schedstat("/proc/" + std::to_string(m_pid) + "/schedstat");
        double ns = 0;
        schedstat >> ns;
        return ns / 1e6;
    }

    double PeakResidentMiB() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
        throw std::runtime_error("no VmHWM");
    }

    Clock::time_point started;

  private:
    pid_t m_pid = -1;
    bool m_exited = false;
};

// The tool running in a drive of its own, its window on screen.
struct Session {
    Session(XClient& screen, int commandDelayMs, const std::string& program = "Velmor_Svcmend",
            const std::string& title = "Velmor Svcmend")
        // Window events from before the start are dropped, so that the wait sees only this window's.
        : screen(screen), process((screen.ForgetEvents(), drive), program, commandDelayMs) {
        const auto found = screen.WaitForMap(title, 10s);
        if (!found) throw std::runtime_error(program + ": no window in 10 s");
        mapped = found->at;
        cpuMsWhenMapped = process.CpuMs();
        origin = screen.Origin(found->window);
    }

    Point OnScreen(Point at) const { return {origin.x + at.x, origin.y + at.y}; }
    Rgb Pixel(Point at) { return screen.Pixel(OnScreen(at)); }
    void Click(Point at) {
        screen.MoveTo(OnScreen(at));
        std::this_thread::sleep_for(30ms);  // the pointer arrives before the button goes down, as by hand
        screen.PressAndRelease();
    }
    bool WaitForPhase(const std::string& phase, Clock::duration timeout) {
        return bool(WaitFor([&] { return drive.PhaseLog() == phase; }, timeout));
    }

    // Accept, then Continue: the repair starts and the pulse bar runs.
    void StartRepair() {
        Click(at::kAccept);
        if (!WaitForPhase(kPhaseTwo, 5s)) throw std::runtime_error("Accept did not lead to the description");
        Click(at::kContinue);
        if (!WaitForPhase(kPhaseThree, 5s)) throw std::runtime_error("Continue did not start the repair");
    }

    XClient& screen;
    Drive drive;
    Process process;
    Clock::time_point mapped;
    double cpuMsWhenMapped = 0;
    Point origin{};
};

struct StartUp {
    double ms, cpuMs, mib;
};

StartUp MeasureStartUp(XClient& screen, const std::string& program, const std::string& title) {
    Session session(screen, 0, program, title);
    // Settled: first paint done, the licence page laid out.
    std::this_thread::sleep_for(1s);
    return {Ms(session.mapped - session.process.started), session.cpuMsWhenMapped,
            session.process.PeakResidentMiB()};
}

// A cycle starts when the bar leaves its resting colour for the pulse's first step (not for the
// window surface that shows for a moment as the boxes change); the period is the time between starts.
std::vector<double> PulsePeriods(XClient& screen) {
    Session session(screen, kLongCommandMs);
    session.StartRepair();
    std::vector<Clock::time_point> starts;
    bool atRest = false;
    for (;;) {
        const Rgb bar = session.Pixel(at::kPulseBar);
        const auto seen = Clock::now();
        // The log changes before the countdown box covers the bar: the pixel above was still the bar.
        if (session.drive.PhaseLog() != kPhaseThree) break;
        if (bar == colour::kBoxBody) {
            atRest = true;
        } else if (atRest && bar == colour::kPulseRise) {
            starts.push_back(seen);
            atRest = false;
        }
        std::this_thread::sleep_for(2ms);
    }
    std::vector<double> periods;
    for (size_t i = 1; i < starts.size(); ++i) periods.push_back(Ms(starts[i] - starts[i - 1]));
    return periods;
}

// From the countdown box (the log turns to the countdown just before it shows) to the process end.
double CountdownSeconds(XClient& screen) {
    Session session(screen, 0);
    session.StartRepair();
    const auto shown = WaitFor([&] { return session.drive.PhaseLog() == kPhaseFour; }, 20s);
    if (!shown) throw std::runtime_error("no countdown");
    const auto ended = WaitFor([&] { return session.process.Exited(); }, 30s);
    if (!ended) throw std::runtime_error("the countdown did not end the process");
    return Ms(*ended - *shown) / 1000;
}

constexpr double kNoAnswerMs = 2000;  // what a click counts that the quit box never answered

// From the click on the close button to the quit box on screen; No then puts the screen back. Nothing
// when the process ended meanwhile.
std::optional<double> QuitBoxLatency(Session& session) {
    session.screen.MoveTo(session.OnScreen(at::kClose));
    std::this_thread::sleep_for(30ms);
    const auto clicked = Clock::now();
    session.screen.PressAndRelease();
    const auto shown = WaitFor([&] { return session.Pixel(at::kBoxBody) == colour::kQuitBoxBody; }, 2s);
    if (!shown) return session.process.Exited() ? std::nullopt : std::optional<double>(kNoAnswerMs);
    session.Click(at::kNo);
    WaitFor([&] { return session.Pixel(at::kBoxBody) == colour::kBoxBody || session.process.Exited(); }, 2s);
    return Ms(*shown - clicked);
}

// Clicks at random moments, so that they land all over the pulse's and the countdown's sleeps.
void ClickRounds(Session& session, std::vector<double>& latencies, const std::function<bool()>& phaseLasts) {
    static std::mt19937 random(2925);
    std::uniform_int_distribution<int> pauseMs(50, 400);
    while (int(latencies.size()) < kClicksPerPhase && phaseLasts()) {
        if (const auto latency = QuitBoxLatency(session)) latencies.push_back(*latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    }
}

std::vector<double> LatenciesDuringPulse(XClient& screen) {
    std::vector<double> latencies;
    while (int(latencies.size()) < kClicksPerPhase) {
        Session session(screen, kLongCommandMs);
        session.StartRepair();
        WaitFor([&] { return !(session.Pixel(at::kPulseBar) == colour::kBoxBody); }, 5s);
        ClickRounds(session, latencies, [&] { return session.drive.PhaseLog() == kPhaseThree; });
    }
    return latencies;
}

std::vector<double> LatenciesDuringCountdown(XClient& screen) {
    std::vector<double> latencies;
    while (int(latencies.size()) < kClicksPerPhase) {
        Session session(screen, 0);
        session.StartRepair();
        if (!session.WaitForPhase(kPhaseFour, 20s)) throw std::runtime_error("no countdown");
        WaitFor([&] { return session.Pixel(at::kBoxBody) == colour::kBoxBody; }, 2s);
        ClickRounds(session, latencies, [&] { return !session.process.Exited(); });
    }
    return latencies;
}

struct Spread {
    double median, min, max;
};

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) throw std::runtime_error("no values");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::string Fixed(double value, int decimals) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

struct Row {
    std::string figure;
    std::vector<double> values;
    int decimals;
    std::string target;                      // empty: shown for reference only
    std::function<bool(const Spread&)> met;  // judges the target
};

void PrintTable(const std::vector<Row>& rows) {
    const char* format = "%-52s | %8s | %-17s | %-28s | %s\n";
    std::printf(format, "figure", "median", "spread (min-max)", "target", "verdict");
    std::printf("%s\n", std::string(124, '-').c_str());
    for (const Row& row : rows) {
        const Spread s = SpreadOf(row.values);
        const std::string figure = row.figure + " (n=" + std::to_string(row.values.size()) + ")";
        const std::string spread = Fixed(s.min, row.decimals) + " - " + Fixed(s.max, row.decimals);
        const char* verdict = row.target.empty() ? "-" : row.met(s) ? "met" : "MISSED";
        std::printf(format, figure.c_str(), Fixed(s.median, row.decimals).c_str(), spread.c_str(),
                    row.target.empty() ? "-" : row.target.c_str(), verdict);
    }
}

std::vector<double> Ratios(const std::vector<double>& tool, const std::vector<double>& frame) {
    std::vector<double> ratios;
    for (size_t i = 0; i < tool.size(); ++i) ratios.push_back(tool[i] / frame[i]);
    return ratios;
}

// Other work on the machine slows and spreads the wall-clock figures: the table says how busy it was.
std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string oneMinute;
    loadavg >> oneMinute;
    return oneMinute;
}

void Progress(const std::string& what) {
    std::cerr << "bench: " << what << std::endl;
}

}  // namespace

int main() {
    try {
        XClient screen;
        const std::string loadAtStart = LoadAverage();

        Progress("start-up, tool and bare frame in turn");
        // Not counted: the first toolkit program on a fresh display probes OpenGL and leaves the answer
        // on the root window for the ones after it; and the files come into the cache.
        MeasureStartUp(screen, "Velmor_Svcmend", "Velmor Svcmend");
        MeasureStartUp(screen, "minimal_frame", "Minimal frame");
        std::vector<double> toolMs, frameMs, toolCpuMs, frameCpuMs, toolMiB, frameMiB;
        for (int i = 0; i < kStartUps; ++i) {
            const StartUp tool = MeasureStartUp(screen, "Velmor_Svcmend", "Velmor Svcmend");
            const StartUp frame = MeasureStartUp(screen, "minimal_frame", "Minimal frame");
            toolMs.push_back(tool.ms);
            frameMs.push_back(frame.ms);
            toolCpuMs.push_back(tool.cpuMs);
            frameCpuMs.push_back(frame.cpuMs);
            toolMiB.push_back(tool.mib);
            frameMiB.push_back(frame.mib);
        }

        Progress("pulse period");
        std::vector<double> periods;
        for (int i = 0; i < kPulseRuns; ++i) {
            const std::vector<double> run = PulsePeriods(screen);
            periods.insert(periods.end(), run.begin(), run.end());
        }
        Progress("quit box during the pulse");
        const std::vector<double> pulseLatencies = LatenciesDuringPulse(screen);
        Progress("countdown");
        std::vector<double> countdowns;
        for (int i = 0; i < kCountdownRuns; ++i) countdowns.push_back(CountdownSeconds(screen));
        Progress("quit box during the countdown");
        const std::vector<double> countdownLatencies = LatenciesDuringCountdown(screen);

        const double pulseLimit = kPulseSleepsMs * 1.03;
        PrintTable({
            {"Start-up to window mapped, tool, ms", toolMs, 0, "", nullptr},
            {"Start-up to window mapped, bare frame, ms", frameMs, 0, "", nullptr},
            {"Start-up time, tool / bare frame", Ratios(toolMs, frameMs), 2, "median <= 1.30",
             [](const Spread& s) { return s.median <= 1.30; }},
            {"Start-up CPU (main thread), tool / bare frame", Ratios(toolCpuMs, frameCpuMs), 2, "", nullptr},
            {"Peak resident memory, tool, MiB", toolMiB, 1, "", nullptr},
            {"Peak resident memory, bare frame, MiB", frameMiB, 1, "", nullptr},
            {"Peak resident memory, tool / bare frame", Ratios(toolMiB, frameMiB), 2, "median <= 1.20",
             [](const Spread& s) { return s.median <= 1.20; }},
            {"Pulse period, ms", periods, 0, "median <= " + Fixed(pulseLimit, 0) + " (2925 + 3 %)",
             [=](const Spread& s) { return s.median <= pulseLimit; }},
            {"Countdown, box shown to exit, s", countdowns, 2, "every run 15.00 - 15.50",
             [](const Spread& s) { return s.min >= 15.0 && s.max <= 15.5; }},
            {"Quit box after click, during pulse, ms", pulseLatencies, 1, "max <= 100",
             [](const Spread& s) { return s.max <= 100; }},
            {"Quit box after click, during countdown, ms", countdownLatencies, 1, "max <= 250",
             [](const Spread& s) { return s.max <= 250; }},
        });
        std::printf("Load average (1 min) at start / end: %s / %s, on %u CPUs.\n", loadAtStart.c_str(),
                    LoadAverage().c_str(), std::thread::hardware_concurrency());
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "bench: " << error.what() << std::endl;
        return 1;
    }
}
