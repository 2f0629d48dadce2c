// How the tool's process ends. A close request takes the toolkit's whole way out. Once the clean-up
// script has started, or cannot start, the process ends at once with its code: the script's first
// lines end the tool by force, and an end that still ran the exit processing could meet them on a
// busy machine and take their exit code instead of its own.
#include "e2e/RunSteps.h"
#include "support/BlockedWrites.h"

namespace {

enum class Way { CloseRequest, Yes, YesWithoutACleanup };

struct ProcessEnd {
    const char* name;
    Way way;
    int exitCode;
    bool exitProcessing;  // whether the process went the whole way out
};

void PrintTo(const ProcessEnd& row, std::ostream* out) {
    *out << row.name;
}

const ProcessEnd kEnds[] = {
    {"CloseRequestOnTheAgreement", Way::CloseRequest, 0, true},
    {"YesOnTheQuitBox", Way::Yes, 0, false},
    // The drive's root held: no clean-up script can be written, which the tool says before it ends.
    {"YesWhenTheCleanupCannotStart", Way::YesWithoutACleanup, 1, false},
};

class ProcessEndTest : public testing::TestWithParam<ProcessEnd> {};

}  // namespace

TEST_P(ProcessEndTest, EndsWithItsCode) {
    const ProcessEnd& row = GetParam();
    StandInDrive scratch(StandInDrive::Assets::Missing);
    const fs::path mark = scratch.root / "exit processing ran";
    RunningTool tool({std::string("LD_PRELOAD=") + SVCMEND_EXIT_MARK, "SVCMEND_EXIT_MARK=" + mark.string()});
    std::optional<ImmutableFolder> held;
    if (row.way == Way::CloseRequest) {
        tool.x.RequestClose(tool.window);
    } else {
        if (row.way == Way::YesWithoutACleanup) held.emplace(tool.drive.drive);
        tool.Click(at::kClose);
        ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, IsQuitBoxBody, 5s));
        tool.Click(at::kYes);
    }
    if (row.way == Way::YesWithoutACleanup) {
        const std::string title = tool.WaitForMessageBox(5s);
        ASSERT_EQ(title, "Velmor Svcmend - Error");
        tool.x.RequestClose(tool.x.WaitForWindow(title, 1s));
    }
    EXPECT_EQ(tool.process.WaitForExit(5s), row.exitCode);
    EXPECT_EQ(fs::exists(mark), row.exitProcessing);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProcessEndTest, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<ProcessEnd>& info) { return info.param.name; });
