// The run command's second half, scripts/start.sh, as a user starts it: it lays out the stand-in drive
// and starts the built tool there, on the display when there is one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/RunningTool.h"
#include "support/Processes.h"
#include "support/WaitFor.h"

namespace {

// `bash scripts/start.sh <build>` from `folder`, in a process group of its own so that whatever it
// starts (xvfb-run, Xvfb, the tool) ends with it; its output and errors go to one file.
class StartCommand {
  public:
    StartCommand(const fs::path& folder, const std::vector<std::string>& environment,
                 const fs::path& output) {
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork failed");
        if (m_pid > 0) return;
        setpgid(0, 0);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(127);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        ApplyEnvironment(environment);
        execl("/bin/bash", "bash", SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR, static_cast<char*>(nullptr));
        _exit(127);
    }
    ~StartCommand() {
        kill(-m_pid, SIGKILL);
        WaitForExit(std::chrono::seconds(5));
    }

    std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
        if (!m_exit && WaitFor([&] { return waitpid(m_pid, &m_status, WNOHANG) == m_pid; }, timeout))
            m_exit = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
        return m_exit;
    }

  private:
    pid_t m_pid = -1;
    int m_status = 0;
    std::optional<int> m_exit;
};

std::string Read(const fs::path& file) {
    return fs::exists(file) ? ReadBytes(file) : std::string();
}

// A scratch folder holding the drive, whose interpreters are ended on the way out.
struct Scratch {
    StandInDrive place{StandInDrive::Assets::Missing};
    fs::path drive = place.root / "drive";
    ~Scratch() {
        const std::string entry = "SVCMEND_CMD_LOG=" + (place.root / "transcript.txt").string();
        for (const FoundProcess& process : ProcessesWith(entry)) kill(process.pid, SIGKILL);
    }
};

}  // namespace

// Named relative to where the command is started, the drive still reaches the scripts whole: Yes
// removes the tool.
TEST(RunCommand, RelativeDriveIsMadeWhole) {
    Scratch scratch;
    XDisplay x;
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=drive"}, scratch.place.root / "output.txt");
    const unsigned long window = x.WaitForWindow("Velmor Svcmend", 20s);
    ASSERT_NE(window, 0u) << Read(scratch.place.root / "output.txt");
    EXPECT_NE(
        Read(scratch.place.root / "output.txt").find("System drive:      " + scratch.drive.string() + "\n"),
        std::string::npos)
        << Read(scratch.place.root / "output.txt");

    const XDisplay::Rect origin = x.Geometry(window);
    x.Click(origin.x + at::kClose.x, origin.y + at::kClose.y);
    ASSERT_TRUE(x.WaitForPixel(origin.x + at::kBoxBody.x, origin.y + at::kBoxBody.y, IsQuitBoxBody, 5s));
    x.Click(origin.x + at::kYes.x, origin.y + at::kYes.y);
    ASSERT_EQ(run.WaitForExit(5s), 0) << Read(scratch.place.root / "output.txt");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(scratch.drive / "Velmor_Svcmend"); }, 10s))
        << "the clean-up did not remove the tool";
}

// A second start while the tool runs gets as far as the tool's own refusal.
TEST(RunCommand, SecondStartReachesTheTool) {
    Scratch scratch;
    XDisplay x;
    const std::vector<std::string> environment{"SVCMEND_DRIVE=" + scratch.drive.string(), "LANG=en_US.UTF-8"};
    StartCommand first(scratch.place.root, environment, scratch.place.root / "first.txt");
    ASSERT_NE(x.WaitForWindow("Velmor Svcmend", 20s), 0u) << Read(scratch.place.root / "first.txt");

    StartCommand second(scratch.place.root, environment, scratch.place.root / "second.txt");
    const unsigned long message = x.WaitForWindow("Velmor Svcmend - Error", 20s);
    ASSERT_NE(message, 0u) << Read(scratch.place.root / "second.txt");
    x.RequestClose(message);
    EXPECT_EQ(second.WaitForExit(5s), 255) << Read(scratch.place.root / "second.txt");
    EXPECT_FALSE(first.WaitForExit(0ms)) << "the first copy ended";
}

// Without a display the tool runs where nobody sees it: the command says how to stop it.
TEST(RunCommand, HeadlessStartSaysHowToStop) {
    Scratch scratch;
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=" + scratch.drive.string(), "DISPLAY"},
                     scratch.place.root / "output.txt");
    const auto started = [&] { return fs::exists(scratch.drive / "info_log.txt"); };
    ASSERT_TRUE(WaitFor(started, 20s)) << Read(scratch.place.root / "output.txt");
    EXPECT_NE(Read(scratch.place.root / "output.txt").find("Press Ctrl+C to stop it."), std::string::npos)
        << Read(scratch.place.root / "output.txt");
}
