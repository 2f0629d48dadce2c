// A folder stands where the phase log should be when the tool starts: the user is told, the tool,
// closed, leaves the drive as it found it, with no temporary file of the failed write beside the log,
// and its clean-up leaves that folder and what it holds alone.
#include <string>

#include "e2e/RunningTool.h"
#include "support/ExpectedScripts.h"
#include "support/WaitFor.h"

namespace {

// Closes the message about the log, the one box the start puts up.
void CloseTheLogMessage(RunningTool& tool) {
    const std::string box = tool.WaitForMessageBox(5s);
    ASSERT_NE(box, "") << "the unwritable log should be told";
    tool.x.RequestClose(tool.x.WaitForWindow(box, 1s));
    ASSERT_TRUE(WaitFor([&] { return tool.WaitForMessageBox(0ms) == ""; }, 5s)) << "the message box stays up";
}

}  // namespace

TEST(LogInTheWay, ToldAndNothingLeftOnTheDrive) {
    std::string before;
    RunningTool tool({}, [&before](const StandInDrive& drive) {
        drive.InstallExecutable();  // as the start does, so that the listing holds it already
        fs::create_directories(drive.PhaseLog());
        before = Listing(drive.drive);
    });

    ASSERT_NO_FATAL_FAILURE(CloseTheLogMessage(tool));
    tool.x.RequestClose(tool.window);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);

    EXPECT_EQ(Listing(tool.drive.drive), before);
}

// The interpreter's `del` on a folder deletes the files in it: the folder is not the tool's, so its
// files are still there once the clean-up has removed the tool.
TEST(LogInTheWay, CleanUpLeavesTheFolderAndItsFiles) {
    RunningTool tool({}, [](const StandInDrive& drive) {
        fs::create_directories(drive.PhaseLog());
        WriteBytes(drive.PhaseLog() / "mine.txt", "the user's own\r\n");
    });
    ASSERT_NO_FATAL_FAILURE(CloseTheLogMessage(tool));
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s)) << "the quit box should be up";
    tool.Click(at::kYes);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);

    ASSERT_TRUE(tool.process.WaitForScripts(10s)) << "the clean-up did not run to its end";
    EXPECT_FALSE(fs::exists(tool.drive.tool)) << "the clean-up did not remove the tool";
    EXPECT_EQ(ReadBytes(tool.drive.CleanupScript()),
              CleanupScriptFor(tool.drive.drive.string(), false, true));
    EXPECT_EQ(Listing(tool.drive.PhaseLog()), "mine.txt = the user's own<0d><0a>\n");
}
