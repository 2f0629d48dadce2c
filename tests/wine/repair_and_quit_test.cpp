// The repair run and the quit confirmation under Wine: the scripts are run by Wine's own cmd.exe, so
// what they remove and what the restart request does are seen for real.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "support/ExpectedScripts.h"
#include "support/Files.h"
#include "wine/WineTool.h"

namespace {

// When the Linux host booted, and when its first process started: a restart of the host changes both.
struct HostStart {
    std::string bootTime, initStart;
    bool operator==(const HostStart& other) const {
        return bootTime == other.bootTime && initStart == other.initStart;
    }
};

HostStart ReadHostStart() {
    HostStart start;
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);)
        if (line.rfind("btime ", 0) == 0) start.bootTime = line.substr(6);
    std::ifstream init("/proc/1/stat");
    std::string field;
    // The start time is field 22; the name in field 2 holds no spaces for init.
    for (int i = 0; i < 22 && init >> field; ++i) start.initStart = field;
    return start;
}

std::string Leftovers(const WineTool& tool) {
    std::ostringstream out;
    if (fs::exists(tool.PhaseLogFile())) out << " " << tool.PhaseLogFile().filename() << " is still there;";
    if (fs::exists(tool.tool)) {
        out << " " << tool.tool.filename() << " is still there, holding:";
        if (fs::is_empty(tool.tool)) out << " nothing";
        for (const auto& entry : fs::recursive_directory_iterator(tool.tool))
            out << " " << fs::relative(entry.path(), tool.tool);
    }
    return out.str();
}

// The clean-up script has run to its end and removed the tool and its log.
void ExpectCleanedUp(WineTool& tool) {
    EXPECT_TRUE(tool.WaitForScript("cleanup.bat", 20s)) << "the clean-up script did not run to its end";
    EXPECT_FALSE(fs::exists(tool.PhaseLogFile()));
    EXPECT_FALSE(fs::exists(tool.tool)) << Leftovers(tool);
}

// The tool's own words for a repair script it could not write or start, not the toolkit's report
// of the failure, nor its log dialog, whose hidden details would hold that report.
void ExpectRepairNotStartedMessage(const std::string& texts) {
    EXPECT_NE(texts.find("The repair script C:\\Velmor_Svcmend\\utils\\BFE_reset.bat could not be written or "
                         "started. Nothing was changed."),
              std::string::npos)
        << texts;
    for (const char* raw : {"Execution of command", "failed (error", "&Details", "can't"})
        EXPECT_EQ(texts.find(raw), std::string::npos) << texts;
}

// The close button, then Yes on the quit box: the tool ends and cleans up without a restart.
void QuitWithYes(WineTool& tool) {
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, colour::kQuitBoxBody, 5s)) << "the quit box should be up";
    tool.Click(at::kYes);
    ASSERT_EQ(tool.WaitForExit(10s), 0);
    EXPECT_EQ(ReadBytes(tool.CleanupScript()), CleanupScriptFor("C:", false));
    ExpectCleanedUp(tool);
}

}  // namespace

TEST(WineRepairRun, RepairsCountsDownRestartsAndCleansUp) {
    const HostStart hostBefore = ReadHostStart();
    WineTool tool;
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: One\r\n", 5s));
    ASSERT_TRUE(tool.Accept());
    tool.Click(at::kContinue);

    // Phase Three lasts as long as cmd.exe takes over the script, which may be brief. A read may
    // catch the log empty while the tool replaces it.
    std::vector<std::string> phases;
    std::string repairScript;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
        const std::string log = tool.PhaseLog();
        const bool replacing = log.empty() || log == "(none)";
        if (!replacing && (phases.empty() || phases.back() != log)) phases.push_back(log);
        if (log == "Phase: Four\r\n") {
            repairScript = ReadBytes(tool.RepairScript());
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    const std::vector<std::string> withThree{"Phase: Two\r\n", "Phase: Three\r\n", "Phase: Four\r\n"};
    const std::vector<std::string> withoutThree{"Phase: Two\r\n", "Phase: Four\r\n"};
    ASSERT_TRUE(phases == withThree || phases == withoutThree) << ::testing::PrintToString(phases);
    EXPECT_EQ(repairScript, RepairScriptFor("C:"));

    // The seconds count down on the label until the tool ends itself.
    const auto countdownStart = std::chrono::steady_clock::now();
    std::set<std::string> labels;
    std::optional<int> exit;
    while (!(exit = tool.WaitForExit(100ms)) && std::chrono::steady_clock::now() < countdownStart + 30s)
        labels.insert(tool.Snapshot(at::kCountdownLabel.x, at::kCountdownLabel.y, 18, 17));
    const auto countdown = std::chrono::steady_clock::now() - countdownStart;
    ASSERT_EQ(exit, 0);
    EXPECT_GE(labels.size(), 14u) << "the label should have shown 15 down to 1 at least";
    EXPECT_GE(countdown, 13s);

    EXPECT_EQ(ReadBytes(tool.CleanupScript()), CleanupScriptFor("C:", true));
    ExpectCleanedUp(tool);

    // "shutdown -r -t 1" went to Wine, not to the host.
    EXPECT_EQ(ReadHostStart(), hostBefore) << "the host restarted";
    // What the restart request did to the Wine session is recorded, not judged: that is Wine's business.
    std::string survivors;
    for (const WinePrefix::Process& process : tool.prefix.Processes())
        survivors += (survivors.empty() ? "" : ", ") + process.commandLine;
    const std::string record = std::string("the session keeper ") +
                               (tool.prefix.SessionKeeperRuns() ? "still runs" : "has ended") +
                               "; processes of the prefix: " + (survivors.empty() ? "none" : survivors);
    ::testing::Test::RecordProperty("WineSessionAfterShutdown", record);
    std::cout << "After shutdown -r -t 1 in Wine's cmd.exe: " << record << "\n";
}

// On Windows a script that cannot be started gives no process at all (process id 0): without Wine's
// cmd.exe the tool must say so and go back to the description, changing nothing.
TEST(WineRepairRun, ScriptThatCannotStartIsReported) {
    const InterpreterAway noInterpreter;
    WineTool tool;
    ASSERT_TRUE(tool.Accept());
    tool.Click(at::kContinue);

    unsigned long dialog = 0;
    std::string errorTitle;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!dialog && std::chrono::steady_clock::now() < end) {
        for (const std::string& title : tool.x.Titles())
            if (title.find("Error") != std::string::npos) {
                errorTitle = title;
                dialog = tool.x.WaitForWindow(title, 0ms);
            }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(dialog, 0u) << "an error message should be up";
    EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
    ExpectRepairNotStartedMessage(tool.MessageTexts(errorTitle));
    tool.x.RequestClose(dialog);
    const auto closing = std::chrono::steady_clock::now() + 5s;
    while (tool.x.WaitForWindow(errorTitle, 0ms) && std::chrono::steady_clock::now() < closing)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(tool.x.WaitForWindow(errorTitle, 0ms), 0u) << "the message should close";
    EXPECT_TRUE(tool.WaitForPixel(at::kDescriptionBody, colour::kBoxBody, 5s))
        << "the description should be back";

    EXPECT_FALSE(tool.WaitForExit(1s)) << "the tool must not end";
    EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
    EXPECT_FALSE(fs::exists(tool.CleanupScript()));
}

// An older script still running in an interpreter, which holds it open: replacing it then could leave
// nothing at the path once the interpreter lets go. The tool tries again for about a second, then
// says so in its own words and changes nothing: the old script, the log and the drive stay as they were.
TEST(WineRepairRun, OldScriptStillRunningIsLeftAlone) {
    WineTool tool;
    const std::string oldScript = CrLf({"@ECHO OFF", "ping -n 120 127.0.0.1 > NUL", "exit"});
    WriteBytes(tool.RepairScript(), oldScript);
    const pid_t holder =
        tool.prefix.StartWine({"cmd.exe", "/c", "C:\\Velmor_Svcmend\\utils\\BFE_reset.bat"}, tool.drive);
    struct EndHolder {
        WineTool& tool;
        pid_t pid;
        ~EndHolder() {
            tool.prefix.EndProcesses("BFE_reset.bat", 10s);
            tool.prefix.EndProcesses("ping -n 120", 10s);
            WaitForChild(pid, 10s);
        }
    } endHolder{tool, holder};
    // Once the script's long command runs, the interpreter is inside the script.
    const auto holding = [&] { return tool.prefix.Runs("ping -n 120"); };
    ASSERT_TRUE(WaitFor(holding, 10s)) << "the old script should be running\n" << tool.Situation();

    ASSERT_TRUE(tool.Accept());
    const auto clicked = std::chrono::steady_clock::now();
    tool.Click(at::kContinue);
    const std::string caption = "Velmor Svcmend - Error";
    const auto told = [&] { return tool.x.WaitForWindow(caption, 0ms) != 0; };
    ASSERT_TRUE(WaitFor(told, 30s)) << "the tool should say it could not write the script\n"
                                    << "the phase log holds " << ::testing::PrintToString(tool.PhaseLog())
                                    << "\n"
                                    << tool.Situation();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked);
    EXPECT_GE(took.count(), 900) << "ms from Continue to the message: the write should be tried for a second";

    ExpectRepairNotStartedMessage(tool.MessageTexts(caption));
    EXPECT_EQ(tool.PhaseLog(), "Phase: Two\r\n");
    EXPECT_FALSE(fs::exists(tool.CleanupScript()));
    EXPECT_EQ(ReadBytes(tool.RepairScript()), oldScript);
}

TEST(WineQuit, YesOnTheAgreementCleansUpWithoutRestart) {
    WineTool tool;
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: One\r\n", 5s));
    QuitWithYes(tool);
}

// Yes while the repair script waits on a slow program of the tool's own utils folder, which has started
// a copy of itself: the script, that program and its copy end before the clean-up, which then finds
// nothing of the folder in use.
TEST(WineQuit, YesDuringTheRepairEndsItBeforeTheCleanUp) {
    WineTool tool;
    fs::copy_file(SVCMEND_SLOW_TOOL, tool.tool / "utils" / "linkd.exe");
    struct EndSlowTool {
        const WinePrefix& prefix;
        ~EndSlowTool() { prefix.EndProcesses("linkd.exe", 10s); }
    } endSlowTool{tool.prefix};
    ASSERT_TRUE(tool.Accept());
    tool.Click(at::kContinue);
    const auto copyRuns = [&] { return tool.prefix.Runs("linkd.exe --started-by-a-copy"); };
    ASSERT_TRUE(WaitFor(copyRuns, 10s)) << "the repair script should run the slow program, and it its copy\n"
                                        << tool.Situation();
    ASSERT_NO_FATAL_FAILURE(QuitWithYes(tool));
    EXPECT_FALSE(tool.prefix.Runs("linkd.exe")) << tool.Situation();
    EXPECT_FALSE(tool.prefix.Runs("BFE_reset.bat")) << tool.Situation();
}

// A folder where the phase log belongs, which the tool tells as a log it cannot write: Wine's `del` on a
// folder deletes the files in it, so the clean-up must not name it. The user's file is still there.
TEST(WineQuit, YesLeavesAFolderAtTheLogsPathAlone) {
    const RemovedAtTheEnd logFolder{WinePrefix::Current().DriveC() / "info_log.txt"};
    WineTool tool({}, [](WineTool& installed) {
        fs::create_directory(installed.PhaseLogFile());
        WriteBytes(installed.PhaseLogFile() / "mine.txt", "the user's own\r\n");
    });
    const std::string caption = "Velmor Svcmend - Error";
    const unsigned long message = tool.x.WaitForWindow(caption, 10s);
    ASSERT_NE(message, 0u) << "the unwritable log should be told\n" << tool.Situation();
    tool.x.RequestClose(message);
    ASSERT_TRUE(WaitFor([&] { return tool.x.WaitForWindow(caption, 0ms) == 0; }, 5s)) << tool.Situation();

    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, colour::kQuitBoxBody, 5s)) << "the quit box should be up";
    tool.Click(at::kYes);
    ASSERT_EQ(tool.WaitForExit(10s), 0);
    EXPECT_EQ(ReadBytes(tool.CleanupScript()), CleanupScriptFor("C:", false, true));
    EXPECT_TRUE(tool.WaitForScript("cleanup.bat", 20s)) << "the clean-up script did not run to its end";
    EXPECT_FALSE(fs::exists(tool.tool)) << Leftovers(tool);
    EXPECT_EQ(Listing(tool.PhaseLogFile()), "mine.txt = the user's own<0d><0a>\n");
}
