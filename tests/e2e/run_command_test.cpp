// The run command's second half, scripts/start.sh, as a user starts it: it lays out the stand-in drive
// and starts the built tool there, on the display when there is one; and the drive checks that both
// halves make before anything is built or laid out.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/RunningTool.h"
#include "support/Processes.h"
#include "support/WaitFor.h"

namespace {

const fs::path kScripts = fs::path(SVCMEND_START_SCRIPT).parent_path();

// `bash scripts/start.sh <build>` (or another `command`) from `folder`, in a process group of its own
// so that whatever it starts (xvfb-run, Xvfb, the tool) ends with it; its output and errors go to one
// file.
class StartCommand {
  public:
    StartCommand(const fs::path& folder, const std::vector<std::string>& environment, const fs::path& output,
                 const std::vector<std::string>& command = {SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR}) {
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
        std::vector<char*> argv{const_cast<char*>("bash")};
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv("/bin/bash", argv.data());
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

// The folders the command makes are its user's alone whatever the umask, so that the next start still
// takes them as a drive no other user controls.
TEST(RunCommand, MadeFoldersAreTheUsersAloneUnderAWideUmask) {
    Scratch scratch;
    const fs::path drive = scratch.place.root / "made" / "drive";
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=" + drive.string(), "DISPLAY"},
                     scratch.place.root / "output.txt",
                     {"-c", "umask 000 && exec bash \"$0\" \"$1\"", SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(drive / "info_log.txt"); }, 20s))
        << Read(scratch.place.root / "output.txt");
    for (const fs::path& folder : {drive.parent_path(), drive, drive / "Velmor_Svcmend"}) {
        const fs::perms others = fs::perms::group_write | fs::perms::others_write;
        EXPECT_EQ(fs::status(folder).permissions() & others, fs::perms::none) << folder;
    }
}

namespace {

uid_t Nobody() {
    const passwd* user = getpwnam("nobody");
    if (!user) throw std::runtime_error("no user nobody");
    return user->pw_uid;
}

// A folder above the drive that another user controls, who could put links in the drive that the
// tool, run as root, would follow.
struct ForeignFolder {
    const char* name;
    void (*lay)(const fs::path& folder);
};

void PrintTo(const ForeignFolder& row, std::ostream* out) {
    *out << row.name;
}

const ForeignFolder kForeignFolders[] = {
    {"OwnedByAnotherUser",
     [](const fs::path& folder) {
         fs::create_directory(folder);
         ASSERT_EQ(chown(folder.c_str(), Nobody(), -1), 0);
     }},
    {"OthersMayWriteWithoutStickyBit",
     [](const fs::path& folder) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::all);
     }},
    // Leading to a folder of this user's own, but the link is another user's to replace.
    {"LinkOfAnotherUser",
     [](const fs::path& folder) {
         fs::create_directory(folder.parent_path() / "mine");
         fs::create_directory_symlink(folder.parent_path() / "mine", folder);
         ASSERT_EQ(lchown(folder.c_str(), Nobody(), -1), 0);
     }},
};

class ForeignFolderTest : public testing::TestWithParam<ForeignFolder> {};

}  // namespace

TEST_P(ForeignFolderTest, StartRefusesTheDriveAndMakesNothing) {
    Scratch scratch;
    const fs::path folder = scratch.place.root / "above";
    ASSERT_NO_FATAL_FAILURE(GetParam().lay(folder));
    const fs::path output = scratch.place.root / "output.txt";
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=" + (folder / "drive").string()}, output);
    EXPECT_EQ(run.WaitForExit(10s), 2) << Read(output);
    EXPECT_EQ(Read(output).rfind("start.sh: ", 0), 0u) << Read(output);
    EXPECT_NE(Read(output).find("the folder " + folder.string() + " "), std::string::npos) << Read(output);
    EXPECT_TRUE(fs::is_empty(folder)) << "something was made in it";
    EXPECT_FALSE(fs::exists(scratch.place.Transcript()));
}

INSTANTIATE_TEST_SUITE_P(Folders, ForeignFolderTest, testing::ValuesIn(kForeignFolders),
                         [](const testing::TestParamInfo<ForeignFolder>& info) { return info.param.name; });

namespace {

// A drive the run command cannot use, under `root`.
struct UnusableDrive {
    const char* name;
    fs::path (*lay)(const fs::path& root);
};

void PrintTo(const UnusableDrive& row, std::ostream* out) {
    *out << row.name;
}

const UnusableDrive kUnusableDrives[] = {
    {"BlankInThePath", [](const fs::path& root) { return root / "my drive"; }},
    {"BelowAFolderOfAnotherUser",
     [](const fs::path& root) {
         fs::create_directory(root / "theirs");
         if (chown((root / "theirs").c_str(), Nobody(), -1) != 0) throw std::runtime_error("chown failed");
         return root / "theirs" / "drive";
     }},
};

class UnusableDriveTest : public testing::TestWithParam<UnusableDrive> {};

}  // namespace

// The whole run command, in a checkout whose installing and building steps only leave a mark: a drive
// it cannot use is said at once, in its own name, before either step.
TEST_P(UnusableDriveTest, RunCommandRefusesBeforeInstallingOrBuilding) {
    Scratch scratch;
    const fs::path checkout = scratch.place.root / "checkout";
    fs::create_directories(checkout / "scripts");
    for (const char* script : {"run.sh", "start.sh", "drive.sh"})
        fs::copy_file(kScripts / script, checkout / "scripts" / script);
    const char* const steps[] = {"setup-debian.sh", "build.sh"};
    for (const char* step : steps) WriteBytes(checkout / "scripts" / step, "touch \"$0.ran\"\n");

    const fs::path drive = GetParam().lay(scratch.place.root);
    const fs::path output = scratch.place.root / "output.txt";
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=" + drive.string()}, output,
                     {(checkout / "scripts" / "run.sh").string()});
    EXPECT_EQ(run.WaitForExit(10s), 2) << Read(output);
    EXPECT_EQ(Read(output).rfind("run.sh: ", 0), 0u) << Read(output);
    for (const char* step : steps)
        EXPECT_FALSE(fs::exists(checkout / "scripts" / (std::string(step) + ".ran"))) << step << " ran";
    EXPECT_FALSE(fs::exists(drive));
}

INSTANTIATE_TEST_SUITE_P(Drives, UnusableDriveTest, testing::ValuesIn(kUnusableDrives),
                         [](const testing::TestParamInfo<UnusableDrive>& info) { return info.param.name; });
