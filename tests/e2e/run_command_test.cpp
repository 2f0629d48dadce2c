// The run command's second half, scripts/start.sh, as a user starts it: it lays out the stand-in drive
// and starts the built tool there, on the display when there is one, also when two starts come at
// once; and the drive checks that both halves make before anything is built or laid out.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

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

// A copy of the whole run command in `root`/checkout, for the script that starts it. Its installing
// and building steps leave a mark; the building step then makes the real build the copy's own, and
// fails while another build of the copy runs, as two builds of one tree at once can.
const char* const kSteps[] = {"setup-debian.sh", "build.sh"};
fs::path RunCommandCopy(const fs::path& root) {
    const fs::path scripts = root / "checkout" / "scripts";
    fs::create_directories(scripts);
    for (const char* script : {"run.sh", "start.sh", "drive.sh", "lock.sh"})
        fs::copy_file(kScripts / script, scripts / script);
    WriteBytes(scripts / "setup-debian.sh", "touch \"$0.ran\"\n");
    WriteBytes(
        scripts / "build.sh",
        "touch \"$0.ran\"\n"
        "mkdir \"$0.busy\" 2>/dev/null || { echo 'build.sh: another build of this tree runs' >&2; exit 1; }\n"
        "sleep 0.2\n"
        "ln -sfn " SVCMEND_BUILD_DIR
        " \"$(dirname \"$0\")/../build\"\n"
        "rmdir \"$0.busy\"\n");
    return scripts / "run.sh";
}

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

const passwd& NobodysEntry() {
    const passwd* user = getpwnam("nobody");
    if (!user) throw std::runtime_error("no user nobody");
    return *user;
}

uid_t Nobody() {
    return NobodysEntry().pw_uid;
}

// A user as setpriv takes it.
std::string SetprivUser(uid_t uid, gid_t gid) {
    return "--reuid=" + std::to_string(uid) + " --regid=" + std::to_string(gid);
}

std::string SetprivNobody() {
    return SetprivUser(NobodysEntry().pw_uid, NobodysEntry().pw_gid);
}

void GiveToNobody(const fs::path& entry) {
    if (lchown(entry.c_str(), Nobody(), -1) != 0)
        throw std::runtime_error("lchown failed: " + entry.string());
}

fs::path MadeFolder(const fs::path& folder, fs::perms perms) {
    fs::create_directory(folder);
    fs::permissions(folder, perms);
    return folder;
}

constexpr fs::perms kOwnersAlone = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;

// A folder above the drive that another user controls, who could put links in the drive that the
// tool, run as root, would follow.
struct ForeignFolder {
    const char* name;
    void (*lay)(const fs::path& folder);
    const char* named;  // the folder the refusal names, beside `folder`
};

void PrintTo(const ForeignFolder& row, std::ostream* out) {
    *out << row.name;
}

const ForeignFolder kForeignFolders[] = {
    {"OwnedByAnotherUser",
     [](const fs::path& folder) {
         fs::create_directory(folder);
         ASSERT_EQ(chown(folder.c_str(), Nobody(), -1), 0);
     },
     "above"},
    {"OthersMayWriteWithoutStickyBit",
     [](const fs::path& folder) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::all);
     },
     "above"},
    {"GroupMayWrite",
     [](const fs::path& folder) { MadeFolder(folder, kOwnersAlone | fs::perms::group_write); }, "above"},
    // Leading to a folder of this user's own, but the link is another user's to replace.
    {"LinkOfAnotherUser",
     [](const fs::path& folder) {
         fs::create_directory(folder.parent_path() / "mine");
         fs::create_directory_symlink(folder.parent_path() / "mine", folder);
         ASSERT_EQ(lchown(folder.c_str(), Nobody(), -1), 0);
     },
     "above"},
    {"OwnLinkToAFolderOthersMayWrite",
     [](const fs::path& folder) {
         fs::create_directory_symlink(MadeFolder(folder.parent_path() / "wide", fs::perms::all), folder);
     },
     "wide"},
    // Both links are this user's, and the path as written and as resolved lie in folders of this
    // user's; but the other user may replace the second link at any moment.
    {"LinkChainThroughAFolderOfAnotherUser",
     [](const fs::path& folder) {
         const fs::path foreign = MadeFolder(folder.parent_path() / "foreign", kOwnersAlone);
         GiveToNobody(foreign);
         fs::create_directory(folder.parent_path() / "mine");
         fs::create_directory_symlink("../mine", foreign / "L2");
         fs::create_directory_symlink(foreign / "L2", folder);
     },
     "foreign"},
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
    const fs::path named = scratch.place.root / GetParam().named;
    EXPECT_NE(Read(output).find("the folder " + named.string() + " "), std::string::npos) << Read(output);
    EXPECT_TRUE(fs::is_empty(folder)) << "something was made in it";
    EXPECT_FALSE(fs::exists(scratch.place.Transcript()));
}

INSTANTIATE_TEST_SUITE_P(Folders, ForeignFolderTest, testing::ValuesIn(kForeignFolders),
                         [](const testing::TestParamInfo<ForeignFolder>& info) { return info.param.name; });

namespace {

// A file of root's that root alone may read, which another user's link leads to.
fs::path RootsFile(const fs::path& place) {
    WriteBytes(place / "roots", "root's own\n");
    fs::permissions(place / "roots", fs::perms::owner_read | fs::perms::owner_write);
    return place / "roots";
}

// Another user's moves while the command starts: what that user keeps in place/shared/theirs comes
// into place/shared once the command's first look is done and, with `outForTheSecondLook`, goes out
// of the way for the second look and comes back after it; once the tool is in place, that user puts a
// program of its own in its stead.
struct Race {
    std::vector<std::string> names;
    bool outForTheSecondLook = false;
    bool byThisUser = false;          // moved by the user who starts the command, not another
    bool goneBeforeExamined = false;  // away again before the command looks at what came in
};

// A drive below folders that hold it safe, which another user could steer from the drive down, also
// while the command starts, or which cannot be a drive at all, or not this user's; laid out in `place`.
struct UnsoundDrive {
    const char* name;
    fs::path (*lay)(const fs::path& place);
    std::string (*said)(const fs::path& place);  // how the refusal names what is in the way
    Race race = {};
    bool byNobody = false;  // started by the user nobody instead of root
};

void PrintTo(const UnsoundDrive& row, std::ostream* out) {
    *out << row.name;
}

std::string FolderNamed(const fs::path& folder) {
    return "the folder " + folder.string() + " ";
}

// Where anyone may make names under the sticky bit, as in /tmp, with another user's own folder
// `theirs` in it.
fs::path SharedFolder(const fs::path& place) {
    const fs::path shared = MadeFolder(place / "shared", fs::perms::all | fs::perms::sticky_bit);
    GiveToNobody(MadeFolder(shared / "theirs", kOwnersAlone));
    return shared;
}

// A link of nobody's in `top` at `link`, where the command writes, leading to `target`; everything in
// `top` becomes nobody's.
void NobodysLink(const fs::path& top, const fs::path& link, const fs::path& target) {
    fs::create_directories((top / link).parent_path());
    fs::create_symlink(target, top / link);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) GiveToNobody(entry.path());
}

// A drive whose folders an earlier start laid out, but for the transcript.
fs::path LaidOutDrive(const fs::path& drive) {
    fs::create_directories(drive / "Velmor_Svcmend" / "utils");
    return drive;
}

std::string SomeoneElsePut(const fs::path& name) {
    return "someone else put " + name.string() + " there";
}

// The default drive's case before its first start: its parent is missing, in a folder where anyone may
// make names, and another user keeps a tree ready to take that name, with a link where the tool's new
// file is copied to, leading to a file of root's.
fs::path TreeAtTheDrivesParent(const fs::path& place) {
    const fs::path shared = SharedFolder(place);
    NobodysLink(shared / "theirs", "velmor-drive/drive/Velmor_Svcmend/.Velmor_Svcmend.new", RootsFile(place));
    return shared / "velmor-drive" / "drive";
}

std::string TreeAtTheDrivesParentRefused(const fs::path& place) {
    return SomeoneElsePut(place / "shared" / "velmor-drive");
}

// A folder of nobody's that anyone may write in: a drive there is anyone's to steer.
fs::path WideFolderOfNobodys(const fs::path& place) {
    const fs::path wide = MadeFolder(place / "wide", fs::perms::all);
    GiveToNobody(wide);
    return wide;
}

const UnsoundDrive kUnsoundDrives[] = {
    // The sticky bit keeps others from removing what is not theirs, not from making new names: a link
    // at the name the tool is copied to would have root's file overwritten.
    {"StickyDriveOthersMayWriteIn",
     [](const fs::path& place) {
         const fs::path drive = MadeFolder(place / "drive", fs::perms::all | fs::perms::sticky_bit);
         const fs::path tool = MadeFolder(drive / "Velmor_Svcmend", kOwnersAlone);
         GiveToNobody(tool);
         fs::create_symlink(RootsFile(place), tool / ".Velmor_Svcmend.new");
         GiveToNobody(tool / ".Velmor_Svcmend.new");
         return drive;
     },
     [](const fs::path& place) { return FolderNamed(place / "drive"); }},
    {"ToolFolderOfAnotherUser",
     [](const fs::path& place) {
         const fs::path drive = MadeFolder(place / "drive", kOwnersAlone);
         GiveToNobody(MadeFolder(drive / "Velmor_Svcmend", kOwnersAlone));
         return drive;
     },
     [](const fs::path& place) { return FolderNamed(place / "drive" / "Velmor_Svcmend"); }},
    {"ToolFolderOthersMayWrite",
     [](const fs::path& place) {
         const fs::path drive = MadeFolder(place / "drive", kOwnersAlone);
         MadeFolder(drive / "Velmor_Svcmend", fs::perms::all);
         return drive;
     },
     [](const fs::path& place) { return FolderNamed(place / "drive" / "Velmor_Svcmend"); }},
    // The interpreter, run as root, appends its transcript beside the drive: a name that another user
    // made there, in a folder where anyone may make names, would take the lines elsewhere.
    {"TranscriptLinkOfAnotherUser",
     [](const fs::path& place) {
         const fs::path shared = MadeFolder(place / "shared", fs::perms::all | fs::perms::sticky_bit);
         fs::create_symlink(RootsFile(place), shared / "transcript.txt");
         GiveToNobody(shared / "transcript.txt");
         return MadeFolder(shared / "drive", kOwnersAlone);
     },
     [](const fs::path& place) {
         return "the transcript's file " + (place / "shared" / "transcript.txt").string() + " ";
     }},
    {"TheRootThroughALink",
     [](const fs::path& place) {
         fs::create_directory_symlink("/", place / "root");
         return place / "root";
     },
     [](const fs::path& place) { return "the drive " + (place / "root").string() + " is the root folder"; }},
    {"LinkThatLeadsNowhere",
     [](const fs::path& place) {
         fs::create_directory_symlink(place / "gone" / "drive", place / "drive");
         return place / "drive";
     },
     [](const fs::path& place) { return (place / "drive").string(); }},
    {"BelowAFile",
     [](const fs::path& place) {
         WriteBytes(place / "file", "a file\n");
         return place / "file" / "drive";
     },
     [](const fs::path& place) { return (place / "file").string() + " is not a folder"; }},
    // namei gives up after 20 links in a row; the system follows 40.
    {"LinkChainLongerThanTheWalk",
     [](const fs::path& place) {
         WideFolderOfNobodys(place);
         for (int link = 1; link <= 25; ++link)
             fs::create_directory_symlink(link < 25 ? "l" + std::to_string(link + 1) : "wide",
                                          place / ("l" + std::to_string(link)));
         return place / "l1";
     },
     [](const fs::path& place) {
         return (place / "l1" / "Velmor_Svcmend" / "utils").string() + ": exceeded limit of symlinks";
     }},
    // A target that the system resolves, but namei, which joins it to the rest of the way, finds too long.
    {"LinkTooLongForTheWalk",
     [](const fs::path& place) {
         WideFolderOfNobodys(place);
         std::string target;
         for (int step = 0; step < 2045; ++step) target += "./";
         fs::create_directory_symlink(target + "wide", place / "long");
         return place / "long" / "drive";
     },
     [](const fs::path& place) { return place.string() + ": File name too long"; }},
    // A drive that root laid out, started by a user who may read it but not write in it.
    {"ByAUserWhoCannotWriteInIt",
     [](const fs::path& place) {
         WriteBytes(place / "transcript.txt", "");
         return LaidOutDrive(place / "drive");
     },
     [](const fs::path& place) { return "you cannot write in " + (place / "drive").string() + ","; },
     {},
     true},
    // The other user's tree takes the name after the first look, gets out of the way of the second, and
    // comes back for the install; or stays.
    {"RaceTreeAtTheDrivesParent",
     TreeAtTheDrivesParent,
     TreeAtTheDrivesParentRefused,
     {{"velmor-drive"}, true}},
    {"RaceTreeAtTheDrivesParentStays",
     TreeAtTheDrivesParent,
     TreeAtTheDrivesParentRefused,
     {{"velmor-drive"}, false}},
    {"RaceTreeAtTheDrive",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         NobodysLink(shared / "theirs", "drive/Velmor_Svcmend/.Velmor_Svcmend.new", RootsFile(place));
         return shared / "drive";
     },
     [](const fs::path& place) { return SomeoneElsePut(place / "shared" / "drive"); },
     {{"drive"}, true}},
    // A folder of this user's own that comes in after the first look is taken as it is, as another
    // start by this user may just have made it; but every name must be there at the second look.
    {"RaceOwnDriveGoneForTheSecondLook",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         fs::create_directories(shared / "theirs" / "drive" / "Velmor_Svcmend" / "utils");
         WriteBytes(shared / "transcript.txt", "");
         return shared / "drive";
     },
     [](const fs::path& place) {
         return "the folder " + (place / "shared" / "drive").string() + " is gone again";
     },
     {{"drive"}, true, true}},
    // The name beside a drive laid out before, where the command makes the transcript.
    {"RaceLinkAtTheTranscript",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         NobodysLink(shared / "theirs", "transcript.txt", place / "aimed");
         return LaidOutDrive(shared / "drive");
     },
     [](const fs::path& place) {
         return "the transcript's file " + (place / "shared" / "transcript.txt").string() + " (symbolic link";
     },
     {{"transcript.txt"}, true}},
    // A target that holds line breaks goes on in lines of namei's own shape, which must not be read as
    // further entries of the walk.
    {"LinkWithLineBreaksInItsTarget",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         NobodysLink(shared, "drive", "/tmp\ndrwxr-xr-x root root  /\n  x - No such file or directory");
         return shared / "drive";
     },
     [](const fs::path& place) {
         return "the link " + (place / "shared" / "drive").string() +
                " leads to a name that holds a line break";
     }},
    {"OwnLinkToAFolderWithALineBreak",
     [](const fs::path& place) {
         MadeFolder(place / "line\nbreak", kOwnersAlone);
         fs::create_directory_symlink("line\nbreak", place / "drive");
         return place / "drive";
     },
     [](const fs::path& place) {
         return "the link " + (place / "drive").string() + " leads to a name that holds a line break";
     }},
    // ".." right after a name not made yet is the folder before it: here the shared folder itself,
    // judged before anything is made in it.
    {"BackOutOfAFolderNotMadeYet", [](const fs::path& place) { return SharedFolder(place) / "x" / ".."; },
     [](const fs::path& place) { return FolderNamed(place / "shared"); }},
    // Another user's things come in after the first look and are gone again before the command looks
    // at what its mkdir or its new transcript met.
    {"RaceFolderGoneBeforeItIsExamined",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         GiveToNobody(MadeFolder(shared / "theirs" / "drive", kOwnersAlone));
         return shared / "drive";
     },
     [](const fs::path& place) {
         return SomeoneElsePut(place / "shared" / "drive") + " and took it away again";
     },
     {{"drive"}, false, false, true}},
    {"RaceTranscriptGoneBeforeItIsExamined",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         WriteBytes(shared / "theirs" / "transcript.txt", "theirs\n");
         GiveToNobody(shared / "theirs" / "transcript.txt");
         return LaidOutDrive(shared / "drive");
     },
     [](const fs::path& place) {
         return SomeoneElsePut(place / "shared" / "transcript.txt") + " and took it away again";
     },
     {{"transcript.txt"}, false, false, true}},
    // Another user may have opened a lock file that others could read, and hold it.
    {"StartLockOthersMayOpen",
     [](const fs::path& place) {
         WriteBytes(place / "transcript.txt", "");
         const fs::path drive = LaidOutDrive(place / "drive");
         WriteBytes(drive / "Velmor_Svcmend" / ".start.lock", "");
         return drive;
     },
     [](const fs::path& place) {
         return "the lock file " + (place / "drive" / "Velmor_Svcmend" / ".start.lock").string() +
                " is not a plain file that only you can open";
     }},
    // Opened for writing, a FIFO would hold the command until someone read from it.
    {"RaceFifoAtTheTranscript",
     [](const fs::path& place) {
         const fs::path shared = SharedFolder(place);
         if (mkfifo((shared / "theirs" / "transcript.txt").c_str(), 0644) != 0)
             throw std::runtime_error("mkfifo");
         GiveToNobody(shared / "theirs" / "transcript.txt");
         return LaidOutDrive(shared / "drive");
     },
     [](const fs::path& place) {
         return "the transcript's file " + (place / "shared" / "transcript.txt").string() + " (fifo";
     },
     {{"transcript.txt"}, false}},
};

// Puts the racing namei first on the command's PATH, from `bin`, for `race` in place/shared.
void AddRace(const fs::path& bin, const fs::path& place, const Race& race,
             std::vector<std::string>& environment) {
    fs::create_directory(bin);
    for (const char* tool : {"namei", "stat"}) {
        fs::copy_file(SVCMEND_RACING_NAMEI, bin / tool);
        fs::permissions(bin / tool, kOwnersAlone);
    }
    std::string names;
    for (const std::string& name : race.names) names += (names.empty() ? "" : " ") + name;
    const char* path = std::getenv("PATH");
    environment.insert(environment.end(),
                       {"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
                        "RACE_FOLDER=" + (place / "shared").string(), "RACE_NAMES=" + names,
                        std::string("RACE_OUT=") + (race.outForTheSecondLook ? "yes" : "no"),
                        std::string("RACE_GONE=") + (race.goneBeforeExamined ? "yes" : "no"),
                        "RACE_USER=" + (race.byThisUser ? SetprivUser(getuid(), getgid()) : SetprivNobody()),
                        "RACE_MARK=" + (place / "ran").string()});
}

// What the race left in place/shared goes back to the other user's own folder.
void EndRace(const fs::path& place, const Race& race) {
    for (const std::string& name : race.names)
        if (fs::exists(fs::symlink_status(place / "shared" / name)))
            fs::rename(place / "shared" / name, place / "shared" / "theirs" / name);
}

// The start script as the user nobody runs it: from copies of the scripts and the build that nobody
// can read, in `root`, which nobody must be able to enter.
std::vector<std::string> StartedByNobody(const fs::path& root) {
    const fs::path script = RunCommandCopy(root).parent_path() / "start.sh";
    const fs::path build = root / "build";
    const fs::path built = SVCMEND_BUILD_DIR;
    fs::create_directories(build / "platform" / "cmdstandin");
    for (const char* file : {"Velmor_Svcmend", "platform/cmdstandin/cmd_standin"})
        fs::copy_file(built / file, build / file);
    for (const char* folder : {"pics", "eula"})
        fs::copy(built / folder, build / folder, fs::copy_options::recursive);
    return {"-c", "exec setpriv " + SetprivNobody() + " --clear-groups bash \"$0\" \"$1\"", script.string(),
            build.string()};
}

// What the run command and the tool would make in the root folder, were it taken for the drive. Whatever
// of it was not there before the test is removed after it, and only that.
class RootFolderWatch {
  public:
    RootFolderWatch() {
        for (const char* name : {"Velmor_Svcmend", "info_log.txt", "cleanup.bat", "Velmor_Svcmend.lock"})
            if (!fs::exists(fs::symlink_status(fs::path("/") / name)))
                m_absent.push_back(fs::path("/") / name);
    }
    ~RootFolderWatch() {
        std::error_code ignored;
        for (const fs::path& made : Made()) fs::remove_all(made, ignored);
    }
    std::vector<fs::path> Made() const {
        std::vector<fs::path> made;
        for (const fs::path& entry : m_absent)
            if (fs::exists(fs::symlink_status(entry))) made.push_back(entry);
        return made;
    }

  private:
    std::vector<fs::path> m_absent;
};

class UnsoundDriveTest : public testing::TestWithParam<UnsoundDrive> {};

}  // namespace

TEST_P(UnsoundDriveTest, StartRefusesTheDriveAndChangesNothing) {
    const UnsoundDrive& row = GetParam();
    const bool racing = !row.race.names.empty();
    Scratch scratch;
    const fs::path place = scratch.place.root / "place";
    // Another user must reach what it acts on.
    if (racing || row.byNobody) fs::permissions(scratch.place.root, kOwnersAlone);
    MadeFolder(place, kOwnersAlone);
    const fs::path drive = row.lay(place);
    const std::string before = Listing(place);
    const RootFolderWatch root;
    const fs::path output = scratch.place.root / "output.txt";
    std::vector<std::string> environment{"SVCMEND_DRIVE=" + drive.string(), "DISPLAY"};
    if (racing) AddRace(scratch.place.root / "bin", place, row.race, environment);
    const std::vector<std::string> command =
        row.byNobody ? StartedByNobody(scratch.place.root)
                     : std::vector<std::string>{SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR};
    {
        StartCommand run(scratch.place.root, environment, output, command);
        EXPECT_EQ(run.WaitForExit(10s), 2) << Read(output);
    }
    // One line, the command's own, and nothing else.
    EXPECT_EQ(Read(output).rfind("start.sh: ", 0), 0u) << Read(output);
    EXPECT_EQ(Read(output).find('\n'), Read(output).size() - 1) << Read(output);
    EXPECT_NE(Read(output).find(row.said(place)), std::string::npos) << Read(output);
    if (racing) {
        EXPECT_EQ(Read(scratch.place.root / "bin" / "moves").rfind("in\n", 0), 0u)
            << "the other user's things did not come in after the first look";
        EXPECT_FALSE(fs::exists(place / "ran")) << "the other user's program ran";
        EndRace(place, row.race);
    }
    EXPECT_EQ(Listing(place), before);
    EXPECT_EQ(root.Made(), std::vector<fs::path>());
}

INSTANTIATE_TEST_SUITE_P(Drives, UnsoundDriveTest, testing::ValuesIn(kUnsoundDrives),
                         [](const testing::TestParamInfo<UnsoundDrive>& info) { return info.param.name; });

namespace {

// A drive the command lays out and starts the tool in, and takes as it is at the next start.
struct SoundDrive {
    const char* name;
    fs::path (*lay)(const fs::path& place);  // the drive as named
    const char* folder;                      // where it lies, in place
    std::vector<std::string> environment = {};
    bool byNobody = false;  // started by the user nobody instead of root
};

void PrintTo(const SoundDrive& row, std::ostream* out) {
    *out << row.name;
}

const SoundDrive kSoundDrives[] = {
    // A link of this user's own, to a folder of this user's own.
    {"ThroughAnOwnLink",
     [](const fs::path& place) {
         fs::create_directory(place / "mine");
         fs::create_directory_symlink(place / "mine", place / "link");
         return place / "link";
     },
     "mine"},
    {"ThroughAFolderNotMadeYet", [](const fs::path& place) { return place / "x" / ".." / "drive"; }, "drive"},
    // The default drive's case: its parent too is made, in a folder where anyone may make names.
    {"FreshInAStickyFolder",
     [](const fs::path& place) {
         return MadeFolder(place / "shared", fs::perms::all | fs::perms::sticky_bit) / "velmor-drive" /
                "drive";
     },
     "shared/velmor-drive/drive"},
    // The command's own look at what stands at a name does not take the user's language.
    {"InTheCzechLocale",
     [](const fs::path& place) { return place / "drive"; },
     "drive",
     {"LANG=cs_CZ.UTF-8"}},
    {"ByAnotherUserInAFolderOfTheirOwn",
     [](const fs::path& place) {
         GiveToNobody(MadeFolder(place / "theirs", kOwnersAlone));
         return place / "theirs" / "drive";
     },
     "theirs/drive",
     {},
     true},
};

class SoundDriveTest : public testing::TestWithParam<SoundDrive> {};

}  // namespace

TEST_P(SoundDriveTest, StartRunsTheToolThereEachTime) {
    const SoundDrive& row = GetParam();
    Scratch scratch;
    const fs::path place = scratch.place.root / "place";
    if (row.byNobody) fs::permissions(scratch.place.root, kOwnersAlone);
    MadeFolder(place, kOwnersAlone);
    const fs::path drive = row.lay(place);
    const fs::path folder = place / row.folder;
    const fs::path output = scratch.place.root / "output.txt";
    std::vector<std::string> environment{"SVCMEND_DRIVE=" + drive.string(), "DISPLAY"};
    environment.insert(environment.end(), row.environment.begin(), row.environment.end());
    const std::vector<std::string> command =
        row.byNobody ? StartedByNobody(scratch.place.root)
                     : std::vector<std::string>{SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR};
    for (const char* start : {"first start", "second start"}) {
        SCOPED_TRACE(start);
        fs::remove(folder / "info_log.txt");
        StartCommand run(scratch.place.root, environment, output, command);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(folder / "info_log.txt"); }, 20s)) << Read(output);
        EXPECT_TRUE(fs::is_regular_file(folder / "Velmor_Svcmend" / "Velmor_Svcmend"));
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, SoundDriveTest, testing::ValuesIn(kSoundDrives),
                         [](const testing::TestParamInfo<SoundDrive>& info) { return info.param.name; });

namespace {

// The script a user starts the tool with, in `root`.
struct StartScript {
    const char* name;
    std::vector<std::string> (*command)(const fs::path& root);
    bool freshDrive = false;  // each pair on a drive that does not exist yet, which both starts make
};

void PrintTo(const StartScript& row, std::ostream* out) {
    *out << row.name;
}

const StartScript kStartScripts[] = {
    {"StartScript",
     [](const fs::path&) {
         return std::vector<std::string>{SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR};
     }},
    {"RunScript",
     [](const fs::path& root) { return std::vector<std::string>{RunCommandCopy(root).string()}; }},
    {"StartScriptOnAFreshDrive",
     [](const fs::path&) {
         return std::vector<std::string>{SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR};
     },
     true},
};

class TwoStartsTest : public testing::TestWithParam<StartScript> {};

}  // namespace

// Two starts together on one drive both get through building and laying out the tool: one shows its
// window, the other the tool's own message. A race shows only now and then, so the pair starts again and
// again, each pair over what the one before laid out.
TEST_P(TwoStartsTest, BothReachTheTool) {
    constexpr int kPairs = 20;
    Scratch scratch;
    XDisplay x;
    const std::vector<std::string> command = GetParam().command(scratch.place.root);
    const fs::path drive = GetParam().freshDrive ? scratch.place.root / "fresh" / "drive" : scratch.drive;
    const std::vector<std::string> environment{"SVCMEND_DRIVE=" + drive.string(), "LANG=en_US.UTF-8"};
    const std::array<fs::path, 2> outputs{scratch.place.root / "first.txt",
                                          scratch.place.root / "second.txt"};
    const auto said = [&] { return Read(outputs[0]) + Read(outputs[1]); };
    for (int pair = 1; pair <= kPairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        if (GetParam().freshDrive) fs::remove_all(drive.parent_path());
        std::array<std::unique_ptr<StartCommand>, 2> starts;
        for (size_t i = 0; i < starts.size(); ++i)
            starts[i] = std::make_unique<StartCommand>(scratch.place.root, environment, outputs[i], command);

        const unsigned long message = x.WaitForWindow("Velmor Svcmend - Error", 20s);
        ASSERT_NE(message, 0u) << said();
        x.RequestClose(message);
        std::array<std::optional<int>, 2> exits;
        const auto oneEnded = [&] {
            for (size_t i = 0; i < starts.size(); ++i) exits[i] = starts[i]->WaitForExit(0ms);
            return exits[0] || exits[1];
        };
        ASSERT_TRUE(WaitFor(oneEnded, 5s)) << said();
        ASSERT_NE(exits[0].has_value(), exits[1].has_value()) << said();
        EXPECT_EQ(exits[0] ? *exits[0] : *exits[1], 255) << said();
        ASSERT_NE(x.WaitForWindow("Velmor Svcmend", 10s), 0u) << said();
        const std::vector<std::string> titles = x.Titles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "Velmor Svcmend"), 1) << said();
        for (const char* step : {"cp: ", "mv: ", "rm: ", "mkdir: ", "build.sh: "})
            EXPECT_EQ(said().find(step), std::string::npos) << said();
        EXPECT_EQ(Entries(drive / "Velmor_Svcmend"),
                  (std::set<std::string>{".start.lock", "Velmor_Svcmend", "eula", "pics", "utils"}));

        for (auto& start : starts) start.reset();
        ASSERT_TRUE(WaitFor([&] { return x.Titles().empty(); }, 5s));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, TwoStartsTest, testing::ValuesIn(kStartScripts),
                         [](const testing::TestParamInfo<StartScript>& info) { return info.param.name; });

namespace {

// A step of the run command that one command of the user's at a time takes, on a drive laid out in
// the scratch folder before.
struct LockedStep {
    const char* name;
    std::vector<std::string> (*command)(const fs::path& root);
    std::vector<const char*> readable;  // folders on its way, in root, that others may read
    const char* lock;                   // the file it locks, in root
    const char* waits;                  // what it says while it waits, before the lock's folder
};

void PrintTo(const LockedStep& row, std::ostream* out) {
    *out << row.name;
}

const LockedStep kLockedSteps[] = {
    {"StartScript",
     [](const fs::path&) {
         return std::vector<std::string>{SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR};
     },
     {"drive/Velmor_Svcmend"},
     "drive/Velmor_Svcmend/.start.lock",
     "start.sh: waiting for another start of yours to lay out "},
    {"RunScript",
     [](const fs::path& root) { return std::vector<std::string>{RunCommandCopy(root).string()}; },
     {"checkout", "drive/Velmor_Svcmend"},
     "checkout/.run.lock",
     "run.sh: waiting for another run command of yours to build in "},
};

class LockedStepTest : public testing::TestWithParam<LockedStep> {};

}  // namespace

// Anyone who may open a file or folder may hold a lock on it: another user holding the folders on the
// way keeps the command from nothing.
TEST_P(LockedStepTest, AnotherUserHoldsNothingUp) {
    Scratch scratch;
    const fs::path root = scratch.place.root;
    fs::permissions(root, kOwnersAlone);
    const std::vector<std::string> command = GetParam().command(root);
    std::string holds = "exec setpriv " + SetprivNobody() + " --clear-groups";
    for (const char* folder : GetParam().readable) holds += " flock -n " + (root / folder).string();
    StartCommand holder(root, {}, root / "held.txt", {"-c", holds + " sh -c 'echo held; exec sleep 60'"});
    ASSERT_TRUE(WaitFor([&] { return Read(root / "held.txt") == "held\n"; }, 10s)) << Read(root / "held.txt");

    const fs::path output = root / "output.txt";
    StartCommand run(root, {"SVCMEND_DRIVE=" + scratch.drive.string(), "DISPLAY"}, output, command);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(scratch.drive / "info_log.txt"); }, 20s)) << Read(output);
    EXPECT_EQ(Read(output).find("waiting"), std::string::npos) << Read(output);
}

// Another command of the user's own holds the step: the command says so once, and goes on when it is
// let go.
TEST_P(LockedStepTest, OwnCommandHoldingItIsWaitedForAndSaid) {
    Scratch scratch;
    const fs::path root = scratch.place.root;
    const std::vector<std::string> command = GetParam().command(root);
    const fs::path lock = root / GetParam().lock;
    const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const fs::path output = root / "output.txt";
    StartCommand run(root, {"SVCMEND_DRIVE=" + scratch.drive.string(), "DISPLAY"}, output, command);
    const std::string waits = GetParam().waits + lock.parent_path().string() + "\n";
    const bool said = WaitFor([&] { return Read(output).find(waits) != std::string::npos; }, 20s);
    const bool started = fs::exists(scratch.drive / "info_log.txt");
    close(held);
    ASSERT_TRUE(said) << Read(output);
    EXPECT_FALSE(started) << "the tool started while the step was held";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(scratch.drive / "info_log.txt"); }, 20s)) << Read(output);
    EXPECT_EQ(Read(output).find("waiting"), Read(output).rfind("waiting")) << "said more than once";
}

INSTANTIATE_TEST_SUITE_P(Commands, LockedStepTest, testing::ValuesIn(kLockedSteps),
                         [](const testing::TestParamInfo<LockedStep>& info) { return info.param.name; });

// The scripts and the log that the tool writes are its user's alone whatever the umask: root's
// interpreter runs the scripts. The tool's new file keeps the mode of the one it replaces, so a
// clean-up script that an earlier run left writable by others must lose that right too, and so must
// the transcript that the interpreter appends to.
TEST(RunCommand, WrittenFilesAreTheUsersAloneUnderAWideUmask) {
    Scratch scratch;
    const fs::perms readWrite =
        fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec;
    WriteBytes(scratch.drive / "cleanup.bat", "left by an earlier run\r\n");
    fs::permissions(scratch.drive / "cleanup.bat", readWrite);
    WriteBytes(scratch.place.Transcript(), "left by an earlier run\n");
    fs::permissions(scratch.place.Transcript(), readWrite);
    XDisplay x;
    const fs::path output = scratch.place.root / "output.txt";
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=" + scratch.drive.string(), "LANG=en_US.UTF-8"},
                     output,
                     {"-c", "umask 000 && exec bash \"$0\" \"$1\"", SVCMEND_START_SCRIPT, SVCMEND_BUILD_DIR});
    const unsigned long window = x.WaitForWindow("Velmor Svcmend", 20s);
    ASSERT_NE(window, 0u) << Read(output);
    EXPECT_EQ(
        fs::status(scratch.place.Transcript()).permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const XDisplay::Rect origin = x.Geometry(window);
    const auto click = [&](ClientPoint point) { x.Click(origin.x + point.x, origin.y + point.y); };
    const auto shows = [&](ClientPoint point, bool (*wanted)(const XDisplay::Rgb&)) {
        return x.WaitForPixel(origin.x + point.x, origin.y + point.y, wanted, 10s);
    };
    const fs::path log = scratch.drive / "info_log.txt";
    const auto phase = [&](const std::string& name) {
        return WaitFor([&] { return Read(log) == "Phase: " + name + "\r\n"; }, 20s);
    };
    const auto othersMayWrite = [](const fs::path& file) {
        return (fs::status(file).permissions() & (fs::perms::group_write | fs::perms::others_write)) !=
               fs::perms::none;
    };

    click(at::kAccept);
    ASSERT_TRUE(phase("Two")) << Read(log);
    ASSERT_TRUE(shows(at::kBoxBody, IsBoxBody));
    click(at::kContinue);
    ASSERT_TRUE(phase("Four")) << Read(log);
    EXPECT_FALSE(othersMayWrite(log));
    EXPECT_FALSE(othersMayWrite(scratch.drive / "Velmor_Svcmend" / "utils" / "BFE_reset.bat"));

    ASSERT_TRUE(shows(at::kCancelFace, IsCancelFace));
    click(at::kCancel);
    ASSERT_EQ(run.WaitForExit(5s), 0) << Read(output);
    EXPECT_FALSE(othersMayWrite(scratch.drive / "cleanup.bat"));
}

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
    const fs::path runScript = RunCommandCopy(scratch.place.root);
    const fs::path drive = GetParam().lay(scratch.place.root);
    const fs::path output = scratch.place.root / "output.txt";
    StartCommand run(scratch.place.root, {"SVCMEND_DRIVE=" + drive.string()}, output, {runScript.string()});
    EXPECT_EQ(run.WaitForExit(10s), 2) << Read(output);
    EXPECT_EQ(Read(output).rfind("run.sh: ", 0), 0u) << Read(output);
    for (const char* step : kSteps)
        EXPECT_FALSE(fs::exists(runScript.parent_path() / (std::string(step) + ".ran"))) << step << " ran";
    EXPECT_FALSE(fs::exists(drive));
}

INSTANTIATE_TEST_SUITE_P(Drives, UnusableDriveTest, testing::ValuesIn(kUnusableDrives),
                         [](const testing::TestParamInfo<UnusableDrive>& info) { return info.param.name; });
