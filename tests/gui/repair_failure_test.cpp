// Continue with no interpreter to start the script: the run is undone and the user is told why.
#include <stdlib.h>

#include "gui/WindowFixture.h"
#include "support/Files.h"

namespace {

class RepairFailureTest : public WindowTest, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        const char* lang = getenv("LANG");
        savedLang = lang ? lang : "";
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", GetParam(), 1);
        setenv("COMSPEC", "/nonexistent/cmd", 1);
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        setenv("LANG", savedLang.c_str(), 1);
        unsetenv("COMSPEC");
    }
    std::string savedLang;
};

}  // namespace

TEST_P(RepairFailureTest, ReportsTheScriptAndReturnsToTheDescription) {
    Click(window->WxBitmapButton4);  // Accept
    CollectedLog::Messages().clear();
    Click(window->WxBitmapButton7);  // Continue

    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: Two\r\n");
    EXPECT_TRUE(window->WxPanel6->IsShown());
    EXPECT_FALSE(window->WxPanel9->IsShown());
    EXPECT_FALSE(window->WxPanel12->IsShown());
    // The script was written; only its start failed.
    EXPECT_TRUE(fs::exists(drive.RepairScript()));
    EXPECT_FALSE(fs::exists(drive.CleanupScript()));

    ASSERT_EQ(CollectedLog::Messages().size(), 1u);
    const std::string& message = CollectedLog::Messages().front();
    EXPECT_NE(message.find(drive.drive.string() + "\\Velmor_Svcmend\\utils\\BFE_reset.bat"),
              std::string::npos)
        << message;
    const bool czech = std::string(GetParam()) == "cs_CZ.UTF-8";
    EXPECT_EQ(message.find("Opravný skript") != std::string::npos, czech) << message;
    EXPECT_EQ(message.find("The repair script") != std::string::npos, !czech) << message;
}

INSTANTIATE_TEST_SUITE_P(Languages, RepairFailureTest, testing::Values("en_US.UTF-8", "cs_CZ.UTF-8"));
