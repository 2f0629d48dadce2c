// The repair run as a user goes through it: the real tool, the stand-in interpreter running both
// scripts, clicks with the pointer, and what ends up on disk.
#include <set>

#include "e2e/RunningTool.h"
#include "support/ExpectedScripts.h"

namespace {

std::string ExpectedRepairTranscript(const std::string& d) {
    const std::string setacl = d + "\\Velmor_Svcmend\\utils\\setacl32.exe -ignoreerr -on ";
    const std::string bfe = "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\"";
    const std::string policy = "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\\Parameters\\Policy\"";
    const std::string own =
        setacl + bfe + " -ot reg -actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent\n";
    const std::string reset =
        setacl + bfe +
        " -ot reg -actn ace -ace \"n:S-1-5-32-544;p:full\" -ace \"n:S-1-5-18;p:full\" -ace "
        "\"n:S-1-5-32-546;p:read\" "
        "-ace \"n:S-1-1-0;p:read\" -actn rstchldrn -rst \"dacl,sacl\" -rec cont_obj -silent\n";
    // %windir% and %COMPUTERNAME% are unset here and expand to nothing, as in a batch file.
    return d + "\\Velmor_Svcmend\\utils\\linkd.exe " + d + "\\Velmor_Svcmend\\utils\\system32 \\System32\n" +
           own + reset + "regedit /S " + d + "\\Velmor_Svcmend\\utils\\BFE_reset.reg\n" + own + reset +
           setacl + policy + " -ot reg -actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent\n" + setacl +
           policy + " -ot reg -actn ace -ace \"n:\\NT SERVICE\\BFE;p:full\" -silent\n" + d +
           "\\Velmor_Svcmend\\utils\\system32\\sfc.exe /scanfile=" + d + "\\Windows\\system32\\bfe.dll\n";
}

const std::string kCleanupTranscript =
    "taskkill /f /IM setacl32.exe\ntaskkill /f /IM setacl64.exe\ntaskkill /f /IM Velmor_Svcmend.exe\n";

// Accept, then Continue, as far as the start of the repair.
void StartRepair(RunningTool& tool) {
    tool.Click(at::kAccept);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Two\r\n", 5s));
    tool.Click(at::kContinue);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Three\r\n", 5s));
}

// The clean-up script ends with the phase log's deletion, or with the restart request after it.
void WaitForCleanup(RunningTool& tool, const std::string& lastLine) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (fs::exists(tool.drive.PhaseLog()) || tool.Transcript().find(lastLine) == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << tool.Transcript();
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace

TEST(RepairRun, RepairsCountsDownAndRestarts) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=300"});
    const std::string d = tool.drive.drive.string();
    StartRepair(tool);
    EXPECT_TRUE(tool.WaitForPixel(at::kPulseBar, IsLitBar, 5s)) << "the pulse bar never lit";

    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 20s));
    EXPECT_EQ(ReadBytes(tool.drive.RepairScript()), RepairScriptFor(d));
    EXPECT_EQ(tool.Transcript(), ExpectedRepairTranscript(d));

    // Fifteen label changes, from 14 down to 0, about a second apart.
    std::set<std::string> labels;
    std::optional<int> exit;
    const auto end = std::chrono::steady_clock::now() + 25s;
    while (!(exit = tool.process.WaitForExit(100ms)) && std::chrono::steady_clock::now() < end)
        labels.insert(tool.x.Snapshot(tool.origin.x + at::kCountdownLabel.x,
                                      tool.origin.y + at::kCountdownLabel.y, 18, 17));
    ASSERT_EQ(exit, 0);
    EXPECT_GE(labels.size(), 14u) << "the countdown label should have shown 15 down to 1 at least";

    WaitForCleanup(tool, "shutdown -r -t 1\n");
    EXPECT_EQ(tool.Transcript(), ExpectedRepairTranscript(d) + kCleanupTranscript + "shutdown -r -t 1\n");
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, true));
    EXPECT_FALSE(fs::exists(tool.drive.tool));
    EXPECT_FALSE(fs::exists(tool.drive.PhaseLog()));
}

TEST(RepairRun, YesDuringThePulseCleansUpWithoutRestart) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=1500"});
    const std::string d = tool.drive.drive.string();
    StartRepair(tool);
    ASSERT_TRUE(tool.WaitForPixel(at::kPulseBar, IsLitBar, 5s));

    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
    tool.Click(at::kYes);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, false));

    WaitForCleanup(tool,
                   "taskkill /f /IM Velmor_Svcmend.exe\n");  // the repair's own lines still come in between
    std::this_thread::sleep_for(2s);  // longer than one command's pause: a restart request would be in by now
    EXPECT_EQ(tool.Transcript().find("shutdown"), std::string::npos) << tool.Transcript();
    EXPECT_FALSE(fs::exists(tool.drive.tool));
}

TEST(RepairRun, CancelDuringTheCountdownCleansUpWithoutRestart) {
    RunningTool tool;
    const std::string d = tool.drive.drive.string();
    StartRepair(tool);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 10s));
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s));

    tool.Click(at::kCancel);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, false));
    WaitForCleanup(tool, kCleanupTranscript);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(tool.Transcript(), ExpectedRepairTranscript(d) + kCleanupTranscript);
}

// The script ends while the quit box is up: the run goes on underneath and No finds the countdown.
TEST(RepairRun, RepairEndingUnderTheQuitBoxLeadsToTheCountdown) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=500"});
    const std::string d = tool.drive.drive.string();
    StartRepair(tool);
    ASSERT_TRUE(tool.WaitForPixel(at::kPulseBar, IsLitBar, 5s));
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));

    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 20s));
    tool.Click(at::kNo);
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s)) << "the countdown box should be back";
    tool.Click(at::kCancel);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, false));
}

// A repair that cannot be written or started is reported and undone: no countdown, no restart.
TEST(RepairRun, FailedStartReturnsToTheDescription) {
    const struct {
        const char* name;
        std::vector<std::string> environment;
        bool removeUtils;
    } rows[] = {
        {"no interpreter", {"COMSPEC=/nonexistent/cmd"}, false},
        {"script cannot be written", {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunningTool tool(row.environment);
        if (row.removeUtils) fs::remove_all(tool.drive.tool / "utils");
        tool.Click(at::kAccept);
        ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Two\r\n", 5s));
        tool.Click(at::kContinue);

        unsigned long dialog = 0;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!dialog && std::chrono::steady_clock::now() < end) {
            for (const std::string& title : tool.x.Titles())
                if (title.find("Error") != std::string::npos) dialog = tool.x.WaitForWindow(title, 1s);
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_NE(dialog, 0u) << "an error message should be up";
        EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
        tool.x.RequestClose(dialog);
        // The description box is back over the licence view.
        ASSERT_TRUE(tool.WaitForPixel({120, 300}, IsBoxBody, 5s));

        EXPECT_FALSE(tool.process.WaitForExit(1s)) << "the tool must not end";
        EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
        EXPECT_EQ(tool.Transcript(), "");
        EXPECT_FALSE(fs::exists(tool.drive.CleanupScript()));
        tool.x.RequestClose(tool.window);
        EXPECT_EQ(tool.process.WaitForExit(5s), 0);
    }
}

// Alt+F4 while the repair runs or counts down has no visible effect: the run goes on to its end.
TEST(RepairRun, CloseRequestDuringTheRunChangesNothing) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=300"});
    const std::string d = tool.drive.drive.string();
    StartRepair(tool);
    ASSERT_TRUE(tool.WaitForPixel(at::kPulseBar, IsLitBar, 5s));
    tool.x.RequestClose(tool.window);
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 20s)) << "the repair should go on";
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s)) << "the countdown box should show";
    tool.x.RequestClose(tool.window);
    EXPECT_FALSE(tool.process.WaitForExit(2s)) << "the countdown should go on";
    EXPECT_NE(tool.x.WaitForWindow("Velmor Svcmend", 0ms), 0u);

    ASSERT_EQ(tool.process.WaitForExit(20s), 0);
    WaitForCleanup(tool, "shutdown -r -t 1\n");
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, true));
}
