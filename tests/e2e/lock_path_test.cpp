// What stands at the single-copy lock file's path when a copy starts. Only a plain file of the drive's
// own is a copy's lock: anything else (a FIFO, a link, a second name of a file elsewhere, a folder)
// stays as it is, and the tool runs as it would alone, with nothing outside the drive made, changed or
// locked. A copy that starts just as another ends takes the next lock, not none.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/RunningTool.h"
#include "support/WaitFor.h"

namespace {

const std::string kWindowTitle = "Velmor Svcmend";
const std::string kCaption = "Velmor Svcmend - Error";
const std::vector<std::string> kEnglish{"LANG=en_US.UTF-8"};

// Whether this process can lock `file` now, so that no other holds it locked.
bool Unlocked(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) close(fd);
    return free;
}

// Whether a window other than the tool's own comes up within a second.
bool OtherWindowComesUp(XDisplay& x) {
    return WaitFor(
        [&] {
            for (const std::string& title : x.Titles())
                if (title != kWindowTitle) return true;
            return false;
        },
        1s);
}

struct Standing {
    const char* name;
    // Lays it out at `lock`, perhaps leading into `outside`, which holds the file "theirs.txt".
    void (*lay)(const fs::path& lock, const fs::path& outside);
    fs::file_type after;  // what the lock's path holds once the tool has ended
};

void PrintTo(const Standing& row, std::ostream* out) {
    *out << row.name;
}

const Standing kStandings[] = {
    {"Fifo", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); },
     fs::file_type::fifo},
    {"DanglingLink",
     [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside / "made.lock", lock); },
     fs::file_type::symlink},
    {"LinkToAFileOutside",
     [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside / "theirs.txt", lock); },
     fs::file_type::symlink},
    {"SecondNameOfAFileOutside",
     [](const fs::path& lock, const fs::path& outside) {
         fs::create_hard_link(outside / "theirs.txt", lock);
     },
     fs::file_type::regular},
    {"Folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
     fs::file_type::directory},
};

class LockPathTest : public testing::TestWithParam<Standing> {};

}  // namespace

TEST_P(LockPathTest, ToolRunsAloneAndLeavesItAsItWas) {
    const Standing& row = GetParam();
    StandInDrive drive;
    XDisplay x;
    const fs::path outside = drive.root / "outside";
    WriteBytes(outside / "theirs.txt", "theirs\n");
    ASSERT_NO_FATAL_FAILURE(row.lay(drive.SingleCopyLock(), outside));
    const std::string before = Listing(outside);

    ToolProcess tool(drive, kEnglish);
    const unsigned long window = x.WaitForWindow(kWindowTitle, 10s);
    ASSERT_NE(window, 0u) << "the tool did not start";
    EXPECT_FALSE(OtherWindowComesUp(x)) << "a message came up";
    EXPECT_TRUE(Unlocked(outside / "theirs.txt")) << "the tool locked a file outside the drive";
    x.RequestClose(window);
    EXPECT_EQ(tool.WaitForExit(5s), 0);

    EXPECT_TRUE(fs::symlink_status(drive.SingleCopyLock()).type() == row.after)
        << "what stood at the lock's path was changed";
    EXPECT_EQ(Listing(outside), before) << "something outside the drive was made or changed";
}

INSTANTIATE_TEST_SUITE_P(Standings, LockPathTest, testing::ValuesIn(kStandings),
                         [](const testing::TestParamInfo<Standing>& info) { return info.param.name; });

// The second copy opens the lock file while the first holds it, and locks it only once the first has
// removed it and let go: the lock it got is on a file without a name, so it takes the next one, and a
// third copy is refused.
TEST(LockFile, CopyStartingAsAnotherEndsTakesTheNextLock) {
    StandInDrive drive;
    XDisplay x;
    ToolProcess first(drive, kEnglish);
    const unsigned long window = x.WaitForWindow(kWindowTitle, 10s);
    ASSERT_NE(window, 0u);

    const fs::path waiting = drive.root / "second copy waits";
    ToolProcess second(drive, {"LANG=en_US.UTF-8", std::string("LD_PRELOAD=") + SVCMEND_LATE_FLOCK,
                               "SVCMEND_LATE_FLOCK_WAITING=" + waiting.string()});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(waiting); }, 10s))
        << "the second copy never came to its lock";
    x.RequestClose(window);
    ASSERT_EQ(first.WaitForExit(5s), 0);
    const auto secondsWindow = [&] {
        const unsigned long shown = x.WaitForWindow(kWindowTitle, 0ms);
        return shown != 0 && shown != window;
    };
    ASSERT_TRUE(WaitFor(secondsWindow, 10s)) << "the second copy shows no window";
    EXPECT_FALSE(OtherWindowComesUp(x)) << "the second copy was refused";

    ToolProcess third(drive, kEnglish);
    const unsigned long message = x.WaitForWindow(kCaption, 10s);
    ASSERT_NE(message, 0u) << "the third copy was not refused";
    x.RequestClose(message);
    EXPECT_EQ(third.WaitForExit(5s), 255);
    EXPECT_FALSE(second.WaitForExit(0ms)) << "the second copy ended";
}
