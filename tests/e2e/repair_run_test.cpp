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
    const std::string own = setacl + bfe + " -ot reg -actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent\n";
    const std::string reset = setacl + bfe +
        " -ot reg -actn ace -ace \"n:S-1-5-32-544;p:full\" -ace \"n:S-1-5-18;p:full\" -ace \"n:S-1-5-32-546;p:read\" "
        "-ace \"n:S-1-1-0;p:read\" -actn rstchldrn -rst \"dacl,sacl\" -rec cont_obj -silent\n";
    // %windir% and %COMPUTERNAME% are unset here and expand to nothing, as in a batch file.
    return d + "\\Velmor_Svcmend\\utils\\linkd.exe " + d + "\\Velmor_Svcmend\\utils\\system32 \\System32\n" + own +
           reset + "regedit /S " + d + "\\Velmor_Svcmend\\utils\\BFE_reset.reg\n" + own + reset + setacl + policy +
           " -ot reg -actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent\n" + setacl + policy +
           " -ot reg -actn ace -ace \"n:\\NT SERVICE\\BFE;p:full\" -silent\n" + d +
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
        labels.insert(tool.x.Snapshot(tool.origin.x + at::kCountdownLabel.x, tool.origin.y + at::kCountdownLabel.y,
                                      18, 17));
    ASSERT_EQ(exit, 0);
    EXPECT_GE(labels.size(), 14u) << "the countdown label should have shown 15 down to 1 at least";

    WaitForCleanup(tool, "shutdown -r -t 1\n");
    EXPECT_EQ(tool.Transcript(), ExpectedRepairTranscript(d) + kCleanupTranscript + "shutdown -r -t 1\n");
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, true));
    EXPECT_FALSE(fs::exists(tool.drive.tool));
    EXPECT_FALSE(fs::exists(tool.drive.PhaseLog()));
}
