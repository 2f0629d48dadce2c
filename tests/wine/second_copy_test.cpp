// A second copy started under Wine while another runs, as a user who starts the tool twice gets it:
// the second says so in the tool's own words and ends, and the first goes on undisturbed.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/Files.h"
#include "wine/WineTool.h"

namespace {

struct Language {
    const char* lang;
    const char* caption;
    const char* text;
};

const Language kLanguages[] = {
    {"en_US.UTF-8", "Velmor Svcmend - Error",
     "Velmor Svcmend is already running on this computer. This copy closes now."},
    {"cs_CZ.UTF-8", "Velmor Svcmend - Chyba",
     "Velmor Svcmend už na tomto počítači běží. Tato kopie se nyní zavře."},
};

// The refused copy's box, as window_texts.exe reads it: its caption, its words and its button.
std::string RefusalBox(const Language& row) {
    return std::string(row.caption) + "\n  Static: " + row.text + "\n  Button: OK\n";
}

// OnInit's false becomes the process's exit code -1, of which Linux keeps the low byte.
constexpr int kRefused = 255;

// Kills a wine process of the test's on the way out, unless it has ended.
struct EndsWithTheTest {
    pid_t pid;
    ~EndsWithTheTest() {
        if (WaitForChild(pid, 0ms)) return;
        kill(pid, SIGKILL);
        WaitForChild(pid, 5s);
    }
};

}  // namespace

TEST(WineSecondCopy, SaysSoAndEndsLeavingTheFirstAlone) {
    for (const Language& row : kLanguages) {
        SCOPED_TRACE(row.lang);
        const std::vector<std::string> environment{std::string("LANG=") + row.lang};
        WineTool first(environment);
        ASSERT_TRUE(first.Accept());

        const pid_t second = first.prefix.StartWine({"Velmor_Svcmend.exe"}, first.tool, environment);
        const EndsWithTheTest endSecond{second};

        const unsigned long message = first.x.WaitForWindow(row.caption, 30s);
        ASSERT_NE(message, 0u) << "no message from the second copy\n" << first.Situation();
        EXPECT_EQ(first.MessageTexts(row.caption), RefusalBox(row));
        EXPECT_EQ(first.PhaseLog(), "Phase: Two\r\n") << "the second copy wrote the log";
        first.x.RequestClose(message);
        const std::optional<int> exit = WaitForChild(second, 10s);
        ASSERT_TRUE(exit.has_value()) << "the second copy still runs once its message is closed\n"
                                      << first.Situation();
        EXPECT_EQ(*exit, kRefused);

        EXPECT_EQ(first.PhaseLog(), "Phase: Two\r\n");
        EXPECT_FALSE(fs::exists(first.CleanupScript()));
        EXPECT_FALSE(fs::exists(first.RepairScript()));
        first.Click(at::kClose);
        EXPECT_TRUE(first.WaitForPixel(at::kBoxBody, colour::kQuitBoxBody, 5s))
            << "the quit box should be up";
        first.Click(at::kNo);
        EXPECT_TRUE(first.WaitForPixel(at::kDescriptionBody, colour::kBoxBody, 5s))
            << "No should find the description";
        EXPECT_FALSE(first.WaitForExit(0ms)) << "the first copy ended";
    }
}

// A copy that runs where this session shows no window of it, in another user's session, holds the
// machine's mutex for drive C: all the same: the copy started here is refused before it writes anything.
TEST(WineSecondCopy, CopyInAnotherSessionIsAnotherCopy) {
    WinePrefix& prefix = WinePrefix::Current();
    WineTool::Install(prefix);
    const fs::path said = prefix.Scratch() / "hold_mutex.txt";
    fs::remove(said);
    const EndsWithTheTest holder{prefix.StartWine({SVCMEND_HOLD_MUTEX}, prefix.Scratch(), {}, -1, said)};
    ASSERT_TRUE(WaitFor([&] { return fs::exists(said) && ReadBytes(said).rfind("held", 0) == 0; }, 30s))
        << "the mutex was not taken";

    const Language& english = kLanguages[0];
    XDisplay x;
    const pid_t tool =
        prefix.StartWine({"C:\\Velmor_Svcmend\\Velmor_Svcmend.exe"}, prefix.DriveC() / "Velmor_Svcmend");
    const EndsWithTheTest endTool{tool};
    const unsigned long message = x.WaitForWindow(english.caption, 30s);
    ASSERT_NE(message, 0u) << "the tool was not refused; windows of the tool:\n" << WineTool::MessageTexts();
    EXPECT_EQ(WineTool::MessageTexts(english.caption), RefusalBox(english));
    x.RequestClose(message);
    EXPECT_EQ(WaitForChild(tool, 10s), kRefused);
    EXPECT_FALSE(fs::exists(prefix.DriveC() / "info_log.txt")) << "the refused copy wrote the log";
}
