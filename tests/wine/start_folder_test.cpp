// The Windows executable started from another folder than its own, as from an elevated command prompt,
// which opens in C:\Windows\System32, or from a shortcut with another start folder: it draws its
// pictures and licence page all the same, and no message box of the toolkit's comes up.
#include <gtest/gtest.h>

#include "support/AreaPictures.h"
#include "wine/WineTool.h"

namespace {

// The file areas as they are once the pointer is away from every button, so that none shows its
// hover picture.
AreaReader ReaderOf(WineTool& tool) {
    tool.x.MoveTo(0, 0);
    return [&tool](const ClientArea& area) { return tool.Snapshot(area.x, area.y, area.width, area.height); };
}

}  // namespace

TEST(WineStartFolder, DrawsWhatAStartFromItsOwnFolderDraws) {
    // The Czech interface swaps six pictures and the licence page for its own.
    const struct {
        const char* name;
        const char* folder;  // of drive C:
        const char* lang;
    } rows[] = {
        {"C:\\windows\\system32", "windows/system32", "en_US.UTF-8"},
        {"C:\\ in Czech", "", "cs_CZ.UTF-8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> environment{std::string("LANG=") + row.lang};
        std::vector<std::string> fromItsFolder;
        {
            WineTool tool(environment);
            fromItsFolder = SettledFileAreas(ReaderOf(tool), 10s);
            ASSERT_FALSE(fromItsFolder.empty())
                << "started from its own folder, the tool did not draw its files\n"
                << tool.Situation();
        }

        WineTool tool(environment, {}, row.folder);
        EXPECT_EQ(FileAreasUnlike(ReaderOf(tool), fromItsFolder, 10s), std::vector<std::string>{})
            << "these areas differ from a start in the tool's own folder";
        const std::string error = tool.x.WaitForTitleWith("Error", 1s);
        EXPECT_EQ(error, "") << tool.MessageTexts(error);
        EXPECT_TRUE(tool.WaitForPhaseLog("Phase: One\r\n", 5s));
    }
}
