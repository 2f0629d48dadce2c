// A second copy started under Wine while the first runs, as a user who starts the tool twice gets it:
// the second says so in the tool's own words and ends, and the first goes on undisturbed.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/Files.h"
#include "wine/WineTool.h"

TEST(WineSecondCopy, SaysSoAndEndsLeavingTheFirstAlone) {
    const struct {
        const char* lang;
        const char* caption;
        const char* text;
    } rows[] = {
        {"en_US.UTF-8", "Velmor Svcmend - Error",
         "Velmor Svcmend is already running. Use its open window; this copy closes now."},
        {"cs_CZ.UTF-8", "Velmor Svcmend - Chyba",
         "Velmor Svcmend už běží. Použijte jeho otevřené okno; tato kopie se nyní zavře."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lang);
        const std::vector<std::string> environment{std::string("LANG=") + row.lang};
        WineTool first(environment);
        ASSERT_TRUE(first.Accept());

        const pid_t second = first.prefix.StartWine({"Velmor_Svcmend.exe"}, first.tool, environment);
        struct EndSecond {
            pid_t pid;
            ~EndSecond() {
                if (WaitForChild(pid, 0ms)) return;
                kill(pid, SIGKILL);
                WaitForChild(pid, 5s);
            }
        } endSecond{second};

        const unsigned long message = first.x.WaitForWindow(row.caption, 30s);
        ASSERT_NE(message, 0u) << "no message from the second copy\n" << first.Situation();
        const std::string texts = first.MessageTexts(row.caption);
        EXPECT_NE(texts.find(row.text), std::string::npos) << texts;
        EXPECT_EQ(first.PhaseLog(), "Phase: Two\r\n") << "the second copy wrote the log";
        first.x.RequestClose(message);
        const std::optional<int> exit = WaitForChild(second, 10s);
        ASSERT_TRUE(exit.has_value()) << "the second copy still runs once its message is closed\n"
                                      << first.Situation();
        EXPECT_NE(*exit, 0);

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
