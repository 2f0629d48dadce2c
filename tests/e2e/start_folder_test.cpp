// The tool started from another folder than its own, as a command prompt elsewhere or a shortcut with
// another start folder starts it: it draws its pictures and licence page all the same, from beside its
// executable, and the toolkit has nothing to report about files it could not open.
#include "e2e/RunningTool.h"
#include "support/AreaPictures.h"

namespace {

// The Czech interface swaps six pictures and the licence page for its own.
struct StartCase {
    const char* testName;
    StartFolder from;
    const char* lang;
};

const StartCase kStarts[] = {
    {"DriveRoot", StartFolder::DriveRoot, "en_US.UTF-8"},
    {"ScratchFolderInCzech", StartFolder::Scratch, "cs_CZ.UTF-8"},
};

void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.testName;
}

AreaReader ReaderOf(RunningTool& tool) {
    return [&tool](const ClientArea& area) {
        return tool.x.Snapshot(tool.origin.x + area.x, tool.origin.y + area.y, area.width, area.height);
    };
}

class StartFolderTest : public testing::TestWithParam<StartCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Folders, StartFolderTest, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.testName; });

TEST_P(StartFolderTest, DrawsWhatAStartFromItsOwnFolderDraws) {
    const std::vector<std::string> environment{std::string("LANG=") + GetParam().lang};
    std::vector<std::string> fromItsFolder;
    {
        RunningTool tool(environment);
        fromItsFolder = SettledFileAreas(ReaderOf(tool), 10s);
        ASSERT_FALSE(fromItsFolder.empty()) << "started from its own folder, the tool did not draw its files";
        // Closed, not killed: its window is gone before the next start looks for one.
        tool.x.RequestClose(tool.window);
        ASSERT_EQ(tool.process.WaitForExit(5s), 0);
    }

    RunningTool tool(environment, {}, GetParam().from);
    EXPECT_EQ(FileAreasUnlike(ReaderOf(tool), fromItsFolder, 10s), std::vector<std::string>{})
        << "these areas differ from a start in the tool's own folder";
    EXPECT_EQ(tool.WaitForMessageBox(1s), "") << "the toolkit reported a file it could not open";
    EXPECT_EQ(tool.PhaseLog(), "Phase: One\r\n");
}
