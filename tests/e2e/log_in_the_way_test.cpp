// A folder stands where the phase log should be when the tool starts: the user is told, and the tool,
// closed, leaves the drive as it found it, with no temporary file of the failed write beside the log.
#include <string>

#include "e2e/RunningTool.h"

TEST(LogInTheWay, ToldAndNothingLeftOnTheDrive) {
    std::string before;
    RunningTool tool({}, [&before](const StandInDrive& drive) {
        drive.InstallExecutable();  // as the start does, so that the listing holds it already
        fs::create_directories(drive.PhaseLog());
        before = Listing(drive.drive);
    });

    const std::string box = tool.WaitForMessageBox(5s);
    ASSERT_NE(box, "") << "the unwritable log should be told";
    tool.x.RequestClose(tool.x.WaitForWindow(box, 1s));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (tool.WaitForMessageBox(0ms) != "") {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the message box stays up";
        std::this_thread::sleep_for(20ms);
    }
    tool.x.RequestClose(tool.window);
    ASSERT_EQ(tool.process.WaitForExit(5s), 0);

    EXPECT_EQ(Listing(tool.drive.drive), before);
}
