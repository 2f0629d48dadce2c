// A clean-up script that cannot be written, because the drive's root is held once the log is
// written: the tool says so in its own box, ends with exit code 1 once the box is closed, and leaves
// the drive as it was. Its lock file cannot be removed either, which must not crash the tool.
#include "e2e/RunSteps.h"
#include "support/BlockedWrites.h"

namespace {

enum class Moment { YesOverTheDescription, CountdownEnd };

void ExpectToldAtThe(Moment moment) {
    RunningTool tool;
    const bool yes = moment == Moment::YesOverTheDescription;
    if (yes)
        ASSERT_TRUE(tool.Accept());
    else
        ASSERT_NO_FATAL_FAILURE(ReachTheCountdown(tool));
    const ImmutableFolder held(tool.drive.drive);
    if (yes) {
        tool.Click(at::kClose);
        ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
    }
    const std::string before = Listing(tool.drive.drive);
    if (yes) tool.Click(at::kYes);

    const std::string title = tool.WaitForMessageBox(yes ? 5s : 25s);
    ASSERT_EQ(title, "Velmor Svcmend - Error") << "the tool's own message should be up";
    EXPECT_FALSE(tool.process.WaitForExit(0ms)) << "the tool should wait for the message to be closed";
    tool.x.RequestClose(tool.x.WaitForWindow(title, 1s));
    const std::optional<int> exit = tool.process.WaitForExit(5s);
    // Nothing else, such as the toolkit's own report of the failed write, may stand in the way.
    ASSERT_TRUE(exit) << "the tool should end once its message is closed; windows up: "
                      << testing::PrintToString(tool.x.Titles());
    EXPECT_EQ(*exit, 1);
    EXPECT_EQ(Listing(tool.drive.drive), before);
}

}  // namespace

TEST(CleanupFailure, ToldAndEndsWithOneLeavingTheDriveAsItWas) {
    const struct {
        const char* name;
        Moment moment;
    } rows[] = {
        {"Yes on the quit box over the description", Moment::YesOverTheDescription},
        {"the countdown's end", Moment::CountdownEnd},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectToldAtThe(row.moment);
    }
}
