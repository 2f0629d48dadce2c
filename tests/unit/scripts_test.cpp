// The two scripts byte for byte: what the command interpreter will run on the user's machine.
#include "flow/Scripts.h"

#include <gtest/gtest.h>

#include "support/BlockedWrites.h"
#include "support/ExpectedScripts.h"
#include "support/Files.h"
#include "support/StandInDrive.h"

namespace {

// A drive value is a path prefix; "C:" works here too, as a folder of that name in the working folder.
class ScriptTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::current_path(scratch.root);
        fs::create_directories("C:/Velmor_Svcmend/utils");
    }
    StandInDrive scratch{StandInDrive::Assets::Missing};
};

std::string Joined(const std::vector<wxString>& lines) {
    std::string text;
    for (const wxString& line : lines) text += line.ToStdString() + "\r\n";
    return text;
}

const std::string kEarlierContents[] = {
    "",                                     // no earlier file: see NoEarlierFile
    "x\r\n",                                // shorter
    std::string(20000, 'y') + "\r\n",       // longer
    "\xEF\xBB\xBFtaskkill /f /IM a.exe\n",  // with a byte-order mark and LF ends
};

}  // namespace

TEST_F(ScriptTest, RepairScriptReplacesWhateverStoodThere) {
    for (const std::string& earlier : kEarlierContents) {
        SCOPED_TRACE(earlier.substr(0, 20));
        if (!earlier.empty()) WriteBytes("C:/Velmor_Svcmend/utils/BFE_reset.bat", earlier);
        ASSERT_TRUE(WriteRepairScript("C:"));
        EXPECT_EQ(ReadBytes("C:/Velmor_Svcmend/utils/BFE_reset.bat"), RepairScriptFor("C:"));
    }
}

TEST_F(ScriptTest, RepairScriptWithoutDriveStartsAtTheRoot) {
    EXPECT_EQ(RepairScriptPath(""), "\\Velmor_Svcmend\\utils\\BFE_reset.bat");
    EXPECT_EQ(Joined(RepairScriptLines("")), RepairScriptFor(""));
}

// True only when the file then holds the whole script: whatever else stands there is never to be run.
TEST_F(ScriptTest, RepairScriptThatCannotBeWrittenWholeFails) {
    const std::string earlier = CrLf({"@ECHO OFF", "echo an older script"});
    const std::string script = "C:/Velmor_Svcmend/utils/BFE_reset.bat";
    const struct {
        const char* description;
        Obstacle obstacle;
    } cases[] = {
        {"the utils folder is gone", Obstacle::FolderGone},
        {"nothing can be created in the utils folder", Obstacle::NothingCanBeCreated},
        // The toolkit's write reports success here, leaving a truncated script in place.
        {"the disk fills up half-way", Obstacle::DiskFillsUp},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        fs::create_directories("C:/Velmor_Svcmend/utils");
        WriteBytes(script, earlier);
        const BlockedWrite blocked(row.obstacle, script, RepairScriptFor("C:").size() / 2);
        EXPECT_FALSE(WriteRepairScript("C:"));
    }
}

TEST_F(ScriptTest, CleanupScriptReplacesEveryEarlierVariant) {
    const struct {
        CleanupVariant variant;
        bool restart;
    } variants[] = {{CleanupVariant::Plain, false}, {CleanupVariant::Restart, true}};
    for (const auto& row : variants) {
        std::vector<std::string> earlier(std::begin(kEarlierContents), std::end(kEarlierContents));
        earlier.push_back(CleanupScriptFor("C:", !row.restart));  // the other variant of an earlier run
        for (const std::string& before : earlier) {
            SCOPED_TRACE(std::string(row.restart ? "restart over " : "plain over ") + before.substr(0, 20));
            fs::remove("C:/cleanup.bat");
            if (!before.empty()) WriteBytes("C:/cleanup.bat", before);
            ASSERT_TRUE(WriteCleanupScript("C:", row.variant));
            EXPECT_EQ(ReadBytes("C:/cleanup.bat"), CleanupScriptFor("C:", row.restart));
        }
    }
}

TEST_F(ScriptTest, CleanupScriptWithoutDrive) {
    EXPECT_EQ(CleanupScriptPath(""), "\\cleanup.bat");
    EXPECT_EQ(Joined(CleanupScriptLines("", CleanupVariant::Plain)), CleanupScriptFor("", false));
    EXPECT_EQ(Joined(CleanupScriptLines("", CleanupVariant::Restart)), CleanupScriptFor("", true));
}

// The interpreter's `del` on a folder would empty it: a folder at the log's path loses its delete line,
// and only then.
TEST_F(ScriptTest, CleanupScriptLeavesAFolderAtTheLogsPathAlone) {
    const struct {
        const char* name;
        void (*lay)();
        bool logFolder;
    } rows[] = {
        {"no log", [] {}, false},
        {"a log file", [] { WriteBytes("C:/info_log.txt", "Phase: Two\r\n"); }, false},
        {"a folder with a file in it", [] { WriteBytes("C:/info_log.txt/mine.txt", "mine"); }, true},
    };
    for (const auto& row : rows) {
        for (const bool restart : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (restart ? ", restart" : ", plain"));
            fs::remove_all("C:/info_log.txt");
            row.lay();
            ASSERT_TRUE(WriteCleanupScript("C:", restart ? CleanupVariant::Restart : CleanupVariant::Plain));
            EXPECT_EQ(ReadBytes("C:/cleanup.bat"), CleanupScriptFor("C:", restart, row.logFolder));
        }
    }
}
