// Only one copy of the tool runs on a system drive. A second one started there says so in the tool's
// own words and ends, leaving the phase log, the scripts and the first copy's screens alone; a copy
// started once the first has ended runs as usual. A lock file left behind, or gone from under a
// running copy, changes none of that, nor the exit code.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "e2e/RunningTool.h"
#include "support/BlockedWrites.h"
#include "support/WaitFor.h"

namespace {

const std::string kPhaseOne = "Phase: One\r\n";
const std::string kPhaseTwo = "Phase: Two\r\n";
const std::string kWindowTitle = "Velmor Svcmend";
const char* const kEnglishCaption = "Velmor Svcmend - Error";

std::string Listed(const std::vector<std::string>& titles) {
    std::string list;
    for (const std::string& title : titles) list += " \"" + title + "\"";
    return list.empty() ? " none" : list;
}

// Every window title other than `expected` that comes up on the screen for `watch`: a copy that
// should run quietly has nothing to say within that time.
std::set<std::string> OtherWindows(XDisplay& x, const std::set<std::string>& expected,
                                   std::chrono::milliseconds watch) {
    std::set<std::string> others;
    const auto end = std::chrono::steady_clock::now() + watch;
    do {
        for (const std::string& title : x.Titles())
            if (!expected.count(title)) others.insert(title);
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return others;
}

size_t CountWindows(XDisplay& x, const std::string& title) {
    const std::vector<std::string> titles = x.Titles();
    return std::count(titles.begin(), titles.end(), title);
}

struct Language {
    const char* name;
    std::vector<std::string> environment;
    const char* caption;
};

void PrintTo(const Language& row, std::ostream* out) {
    *out << row.name;
}

const Language kLanguages[] = {
    {"English", {"LANG=en_US.UTF-8"}, kEnglishCaption},
    {"Czech", {"LANG=cs_CZ.UTF-8"}, "Velmor Svcmend - Chyba"},
};

class SecondCopyTest : public testing::TestWithParam<Language> {};

}  // namespace

TEST_P(SecondCopyTest, SaysSoAndEndsLeavingTheFirstAlone) {
    const Language& row = GetParam();
    RunningTool first(row.environment);
    ASSERT_TRUE(first.Accept());

    const std::set<std::string> rootBefore = Entries(first.drive.drive);
    ToolProcess second(first.drive, row.environment);
    const unsigned long message = first.x.WaitForWindow(row.caption, 10s);
    ASSERT_NE(message, 0u) << "no message from the second copy; windows:" << Listed(first.x.Titles());
    EXPECT_EQ(first.PhaseLog(), kPhaseTwo) << "the second copy wrote the log";
    EXPECT_EQ(CountWindows(first.x, kWindowTitle), 1u) << "the second copy showed a window";
    first.x.RequestClose(message);
    const std::optional<int> exit = second.WaitForExit(5s);
    ASSERT_TRUE(exit.has_value()) << "the second copy still runs once its message is closed";
    EXPECT_EQ(*exit, 255) << "the toolkit's failure code";

    EXPECT_EQ(first.PhaseLog(), kPhaseTwo);
    EXPECT_EQ(Entries(first.drive.drive), rootBefore) << "the first copy's lock is the drive's to keep";
    EXPECT_EQ(first.Transcript(), "") << "a command was run";
    EXPECT_FALSE(fs::exists(first.drive.CleanupScript()));
    EXPECT_FALSE(fs::exists(first.drive.RepairScript()));

    // The first copy goes on from the description: the quit box comes over it and No brings it back.
    first.Click(at::kClose);
    EXPECT_TRUE(first.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s)) << "the quit box should be up";
    first.Click(at::kNo);
    EXPECT_TRUE(first.WaitForPixel(at::kDescriptionBody, IsBoxBody, 5s)) << "No should find the description";
    EXPECT_EQ(first.Pixel(at::kBoxBody), colour::kBoxBody) << "the quit box should be gone";
    EXPECT_EQ(first.PhaseLog(), kPhaseTwo);
    EXPECT_FALSE(first.process.WaitForExit(0ms)) << "the first copy ended";
}

INSTANTIATE_TEST_SUITE_P(Languages, SecondCopyTest, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) { return info.param.name; });

namespace {

struct Ending {
    const char* name;
    void (*end)(RunningTool&);
    // What the drive's root holds once the first copy has gone; not looked at when empty.
    std::set<std::string> rootAfter;
};

void PrintTo(const Ending& row, std::ostream* out) {
    *out << row.name;
}

const Ending kEndings[] = {
    {"ClosedFromOutside",
     [](RunningTool& tool) {
         tool.x.RequestClose(tool.window);
         ASSERT_EQ(tool.process.WaitForExit(5s), 0);
     },
     {"info_log.txt", "Velmor_Svcmend"}},
    // Its lock stays behind, naming a process that no longer exists.
    {"Killed",
     [](RunningTool& tool) {
         kill(tool.process.pid(), SIGKILL);
         ASSERT_TRUE(tool.process.WaitForExit(5s).has_value());
     },
     {}},
};

class FirstCopyEndedTest : public testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(FirstCopyEndedTest, NextCopyRuns) {
    const Ending& row = GetParam();
    RunningTool first;
    ASSERT_TRUE(first.Accept());
    ASSERT_NO_FATAL_FAILURE(row.end(first));
    if (!row.rootAfter.empty()) EXPECT_EQ(Entries(first.drive.drive), row.rootAfter);

    ToolProcess next(first.drive);
    ASSERT_TRUE(first.WaitForPhaseLog(kPhaseOne, 10s)) << "the next copy did not start its agreement screen";
    ASSERT_NE(first.x.WaitForWindow(kWindowTitle, 10s), 0u);
    // Neither its own message nor one of the toolkit's about the lock.
    EXPECT_EQ(OtherWindows(first.x, {kWindowTitle}, 1s), std::set<std::string>{});
    EXPECT_FALSE(next.WaitForExit(0ms)) << "the next copy ended";
}

INSTANTIATE_TEST_SUITE_P(Endings, FirstCopyEndedTest, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

// The clean-up ends the process from inside a handler; the lock goes with it all the same, and the
// drive keeps only the script.
TEST(SecondCopy, CleanUpLeavesNoLockBehind) {
    RunningTool tool;
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
    tool.Click(at::kYes);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    const auto cleanedUp = [&] { return !fs::exists(tool.drive.PhaseLog()) && !fs::exists(tool.drive.tool); };
    ASSERT_TRUE(WaitFor(cleanedUp, 10s)) << "the clean-up did not run:" << tool.Transcript();
    EXPECT_EQ(Entries(tool.drive.drive), std::set<std::string>{"cleanup.bat"});
}

// Where the drive's root cannot be written, no copy can tell whether another runs: each goes on as
// it would alone, with the tool's own message about the log and nothing from the toolkit.
TEST(SecondCopy, UnwritableDriveRootLeavesEveryCopyRunning) {
    StandInDrive drive;
    XDisplay x;
    const ImmutableFolder held(drive.drive);
    const std::set<std::string> expected{kWindowTitle, kEnglishCaption};
    std::vector<std::unique_ptr<ToolProcess>> copies;
    for (const char* copy : {"first copy", "second copy"}) {
        SCOPED_TRACE(copy);
        copies.push_back(std::make_unique<ToolProcess>(drive, kLanguages[0].environment));
        const unsigned long message = x.WaitForWindow(kEnglishCaption, 10s);
        ASSERT_NE(message, 0u) << "no message about the log; windows:" << Listed(x.Titles());
        EXPECT_EQ(OtherWindows(x, expected, 1s), std::set<std::string>{});
        x.RequestClose(message);
        ASSERT_TRUE(WaitFor([&] { return CountWindows(x, kEnglishCaption) == 0; }, 5s))
            << "windows:" << Listed(x.Titles());
    }
    EXPECT_EQ(CountWindows(x, kWindowTitle), 2u) << "windows:" << Listed(x.Titles());
    for (const auto& copy : copies) EXPECT_FALSE(copy->WaitForExit(0ms)) << "a copy ended";
}

namespace {

void Remove(const StandInDrive& drive) {
    fs::remove(drive.SingleCopyLock());
}
void Rename(const StandInDrive& drive) {
    fs::rename(drive.SingleCopyLock(), drive.drive / "moved.lock");
}

void QuitWithYes(RunningTool& tool) {
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
    tool.Click(at::kYes);
}
void RequestClose(RunningTool& tool) {
    tool.x.RequestClose(tool.window);
}

struct LockGone {
    const char* name;
    void (*befall)(const StandInDrive&);
    void (*end)(RunningTool&);
};

void PrintTo(const LockGone& row, std::ostream* out) {
    *out << row.name;
}

const LockGone kLocksGone[] = {
    {"RemovedThenYes", Remove, QuitWithYes},
    {"RemovedThenClosed", Remove, RequestClose},
    {"RenamedThenClosed", Rename, RequestClose},
};

class LockGoneTest : public testing::TestWithParam<LockGone> {};

}  // namespace

// Whatever became of its lock file meanwhile, the tool ends as it would have ended anyway.
TEST_P(LockGoneTest, EndsWithZero) {
    const LockGone& row = GetParam();
    RunningTool tool;
    ASSERT_TRUE(fs::exists(tool.drive.SingleCopyLock()));
    row.befall(tool.drive);
    ASSERT_NO_FATAL_FAILURE(row.end(tool));
    EXPECT_EQ(tool.process.WaitForExit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(Fates, LockGoneTest, testing::ValuesIn(kLocksGone),
                         [](const testing::TestParamInfo<LockGone>& info) { return info.param.name; });

// A copy started once the first one's lock file was removed runs, holding a lock of its own: the first
// one's end leaves that lock in place, and a third copy is refused.
TEST(SecondCopy, FirstCopysEndLeavesTheNextOnesLock) {
    RunningTool first(kLanguages[0].environment);
    fs::remove(first.drive.SingleCopyLock());
    ToolProcess second(first.drive, kLanguages[0].environment);
    ASSERT_TRUE(WaitFor([&] { return CountWindows(first.x, kWindowTitle) == 2; }, 10s))
        << "windows:" << Listed(first.x.Titles());
    first.x.RequestClose(first.window);
    ASSERT_EQ(first.process.WaitForExit(5s), 0);
    EXPECT_TRUE(fs::exists(first.drive.SingleCopyLock()));

    ToolProcess third(first.drive, kLanguages[0].environment);
    const unsigned long message = first.x.WaitForWindow(kEnglishCaption, 10s);
    ASSERT_NE(message, 0u) << "the third copy was not refused; windows:" << Listed(first.x.Titles());
    first.x.RequestClose(message);
    EXPECT_EQ(third.WaitForExit(5s), 255);
    EXPECT_FALSE(second.WaitForExit(0ms)) << "the second copy ended";
}

namespace {

struct LeftLock {
    const char* name;
    std::string (*bytes)();
};

void PrintTo(const LeftLock& row, std::ostream* out) {
    *out << row.name;
}

const LeftLock kLeftLocks[] = {
    // As the toolkit's own checker writes it, left by a copy killed long ago whose process number has
    // since gone to another process.
    {"NamingALiveProcess", [] { return std::to_string(getpid()) + '\0'; }},
    {"Empty", [] { return std::string(); }},
};

class LeftLockTest : public testing::TestWithParam<LeftLock> {};

}  // namespace

// A lock file found at the start, whatever it holds, neither stops the tool nor lets a second copy run.
TEST_P(LeftLockTest, FirstCopyRunsSecondIsRefused) {
    StandInDrive drive;
    XDisplay x;
    WriteBytes(drive.SingleCopyLock(), GetParam().bytes());
    // As the toolkit's checker makes its lock files: its owner's alone.
    fs::permissions(drive.SingleCopyLock(), fs::perms::owner_read | fs::perms::owner_write);
    ToolProcess first(drive, kLanguages[0].environment);
    ASSERT_NE(x.WaitForWindow(kWindowTitle, 10s), 0u) << "windows:" << Listed(x.Titles());

    ToolProcess second(drive, kLanguages[0].environment);
    const unsigned long message = x.WaitForWindow(kEnglishCaption, 10s);
    ASSERT_NE(message, 0u) << "the second copy was not refused; windows:" << Listed(x.Titles());
    x.RequestClose(message);
    EXPECT_EQ(second.WaitForExit(5s), 255);
    EXPECT_FALSE(first.WaitForExit(0ms)) << "the first copy ended";
}

INSTANTIATE_TEST_SUITE_P(Contents, LeftLockTest, testing::ValuesIn(kLeftLocks),
                         [](const testing::TestParamInfo<LeftLock>& info) { return info.param.name; });
