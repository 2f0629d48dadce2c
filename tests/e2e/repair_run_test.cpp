// The repair run as a user goes through it: the real tool, the stand-in interpreter running both
// scripts, clicks with the pointer, and what ends up on disk.
#include <algorithm>
#include <optional>
#include <vector>

#include "e2e/RunSteps.h"
#include "support/BlockedWrites.h"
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

// Distinct successive pictures of the seconds label while the tool runs, up to the process's end.
// Only pictures of a label count: the box body with white figures on it.
std::vector<std::vector<XDisplay::Rgb>> CountdownLabels(RunningTool& tool, std::optional<int>& exit) {
    const auto isLabel = [](const std::vector<XDisplay::Rgb>& picture) {
        const auto white = [](const XDisplay::Rgb& rgb) {
            return rgb.red > 200 && rgb.green > 200 && rgb.blue > 200;
        };
        return std::find(picture.begin(), picture.end(), colour::kBoxBody) != picture.end() &&
               std::find_if(picture.begin(), picture.end(), white) != picture.end();
    };
    std::vector<std::vector<XDisplay::Rgb>> labels;
    const auto end = std::chrono::steady_clock::now() + 25s;
    while (!(exit = tool.process.WaitForExit(100ms)) && std::chrono::steady_clock::now() < end) {
        const auto picture = tool.x.Pixels(tool.origin.x + at::kCountdownLabel.x,
                                           tool.origin.y + at::kCountdownLabel.y, 18, 17);
        if (isLabel(picture) && (labels.empty() || labels.back() != picture)) labels.push_back(picture);
    }
    return labels;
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
    EXPECT_TRUE(tool.SeesThePulse()) << "the bar should pulse while the repair runs";

    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 20s));
    EXPECT_EQ(ReadBytes(tool.drive.RepairScript()), RepairScriptFor(d));
    EXPECT_EQ(tool.Transcript(), ExpectedRepairTranscript(d));

    // "15" down to "1", a second each; "0" is followed at once by the clean-up and never drawn.
    std::optional<int> exit;
    const auto labels = CountdownLabels(tool, exit);
    ASSERT_EQ(exit, 0);
    EXPECT_EQ(labels.size(), 15u);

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
    ASSERT_TRUE(tool.SeesThePulse());

    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
    tool.Click(at::kYes);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    // The repair ended before the tool did; the clean-up's first line is a command's pause away.
    const std::string repairLines = tool.Transcript();
    EXPECT_EQ(ExpectedRepairTranscript(d).rfind(repairLines, 0), 0u) << repairLines;
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, false));

    WaitForCleanup(tool, kCleanupTranscript);
    std::this_thread::sleep_for(2s);  // longer than one command's pause: a later line would be in by now
    EXPECT_EQ(tool.Transcript(), repairLines + kCleanupTranscript);
    EXPECT_FALSE(fs::exists(tool.drive.tool));
}

TEST(RepairRun, CancelDuringTheCountdownCleansUpWithoutRestart) {
    RunningTool tool;
    const std::string d = tool.drive.drive.string();
    ASSERT_NO_FATAL_FAILURE(ReachTheCountdown(tool));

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
    ASSERT_TRUE(tool.SeesThePulse());
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));

    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: Four\r\n", 20s));
    tool.Click(at::kNo);
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s)) << "the countdown box should be back";
    tool.Click(at::kCancel);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, false));
}

// The quit box over the countdown: Yes drops the restart, and a countdown left to run out under the
// box restarts all the same.
TEST(RepairRun, QuitBoxOverTheCountdown) {
    const struct {
        const char* name;
        bool pressYes;
    } rows[] = {{"Yes", true}, {"neither Yes nor No", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunningTool tool;
        const std::string d = tool.drive.drive.string();
        ASSERT_NO_FATAL_FAILURE(ReachTheCountdown(tool));
        tool.Click(at::kClose);
        ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
        if (row.pressYes) tool.Click(at::kYes);

        ASSERT_EQ(tool.process.WaitForExit(row.pressYes ? 5s : 20s), 0);
        EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, !row.pressYes));
        WaitForCleanup(tool, row.pressYes ? kCleanupTranscript : kCleanupTranscript + "shutdown -r -t 1\n");
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(tool.Transcript(), ExpectedRepairTranscript(d) + kCleanupTranscript +
                                         (row.pressYes ? "" : "shutdown -r -t 1\n"));
    }
}

// A repair that cannot be written or started is reported and undone: no countdown, no restart, and
// an older script at the path is never run in its place.
TEST(RepairRun, FailedStartReturnsToTheDescription) {
    enum class Obstacle { NoInterpreter, NoUtilsFolder, OlderScriptHeld };
    const struct {
        const char* name;
        Obstacle obstacle;
    } rows[] = {
        {"no interpreter", Obstacle::NoInterpreter},
        {"no folder to write the script into", Obstacle::NoUtilsFolder},
        {"an older script that cannot be replaced", Obstacle::OlderScriptHeld},
    };
    const std::string olderScript = CrLf({"@ECHO OFF", "older-script-ran", "exit"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunningTool tool(row.obstacle == Obstacle::NoInterpreter
                             ? std::vector<std::string>{"COMSPEC=/nonexistent/cmd"}
                             : std::vector<std::string>{});
        const fs::path utils = tool.drive.tool / "utils";
        std::optional<ImmutableFolder> held;
        if (row.obstacle == Obstacle::NoUtilsFolder) fs::remove_all(utils);
        if (row.obstacle == Obstacle::OlderScriptHeld) {
            WriteBytes(tool.drive.RepairScript(), olderScript);
            held.emplace(utils);
        }
        ASSERT_TRUE(tool.Accept());
        tool.Click(at::kContinue);

        const std::string error = tool.WaitForMessageBox(5s);
        ASSERT_NE(error, "") << "an error message should be up";
        const unsigned long dialog = tool.x.WaitForWindow(error, 1s);
        EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
        tool.x.RequestClose(dialog);
        // The description box is back over the licence view.
        ASSERT_TRUE(tool.WaitForPixel(at::kDescriptionBody, IsBoxBody, 5s));

        EXPECT_FALSE(tool.process.WaitForExit(1s)) << "the tool must not end";
        EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
        EXPECT_EQ(tool.Transcript(), "");
        EXPECT_FALSE(fs::exists(tool.drive.CleanupScript()));
        if (row.obstacle == Obstacle::OlderScriptHeld)
            EXPECT_EQ(ReadBytes(tool.drive.RepairScript()), olderScript);
        held.reset();
        tool.x.RequestClose(tool.window);
        EXPECT_EQ(tool.process.WaitForExit(5s), 0);
    }
}

// The phase log cannot be replaced once the run has begun (the drive's root held): the user is told
// once, and the run still leads from screen to screen.
TEST(RepairRun, LogThatCannotBeWrittenDuringTheRunIsToldOnce) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=300"});
    const std::string d = tool.drive.drive.string();
    ASSERT_TRUE(tool.Accept());
    std::optional<ImmutableFolder> held(tool.drive.drive);
    tool.Click(at::kContinue);

    const std::string error = tool.WaitForMessageBox(5s);
    ASSERT_NE(error, "") << "the log's failure should be told";
    tool.x.RequestClose(tool.x.WaitForWindow(error, 1s));
    ASSERT_TRUE(tool.SeesThePulse());
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s)) << "the quit box over the work";
    tool.Click(at::kNo);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsBoxBody, 5s)) << "the work in progress again";

    // The countdown comes without a second message, though its marker cannot be written either.
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 20s));
    EXPECT_EQ(tool.WaitForMessageBox(1s), "");
    EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
    tool.Click(at::kNo);
    ASSERT_TRUE(tool.WaitForPixel(at::kCancelFace, IsCancelFace, 5s)) << "the countdown again";

    held.reset();  // so that the clean-up script can be written
    tool.Click(at::kCancel);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()), CleanupScriptFor(d, false));
}

// Alt+F4 while the repair runs or counts down has no visible effect: the run goes on to its end.
TEST(RepairRun, CloseRequestDuringTheRunChangesNothing) {
    RunningTool tool({"SVCMEND_CMD_DELAY_MS=300"});
    const std::string d = tool.drive.drive.string();
    StartRepair(tool);
    ASSERT_TRUE(tool.SeesThePulse());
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
