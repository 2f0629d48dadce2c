// Continue with no interpreter to start the script: the run is undone and the user is told why.
#include <stdlib.h>

#include <functional>

#include "gui/WindowFixture.h"
#include "support/BlockedWrites.h"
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
    CollectedLog::Clear();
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
    EXPECT_EQ(CollectedLog::Captions(),
              std::vector<std::string>{czech ? "Velmor Svcmend - Chyba" : "Velmor Svcmend - Error"});
}

INSTANTIATE_TEST_SUITE_P(Languages, RepairFailureTest, testing::Values("en_US.UTF-8", "cs_CZ.UTF-8"));

namespace {

// Moves only when the run sleeps on it, and lets a test act at the first sleep, as a user would
// while the run waits.
class ScriptRetryClock : public RunClock {
  public:
    explicit ScriptRetryClock(std::function<void()> atFirstSleep) : m_atFirstSleep(std::move(atFirstSleep)) {}

    TimePoint Now() const override { return m_now; }
    void Sleep(Duration span) override {
        if (m_now == TimePoint{}) m_atFirstSleep();
        m_now += span;
    }
    Duration Slept() const { return std::chrono::duration_cast<Duration>(m_now - TimePoint{}); }

  private:
    std::function<void()> m_atFirstSleep;
    TimePoint m_now{};
};

class ScriptRetryTest : public WindowTest {};

}  // namespace

// A script that cannot be replaced is tried again for about a second; a quit box called up meanwhile
// stays alone on top, and No leads back to the description.
TEST_F(ScriptRetryTest, QuitBoxDuringTheRetriesStaysConsistent) {
    ScriptRetryClock clock([this] { Click(window->WxBitmapButton2); });  // the close button
    window->UseClock(clock);
    Click(window->WxBitmapButton4);  // Accept
    const std::string olderScript = "older script\r\n";
    WriteBytes(drive.RepairScript(), olderScript);
    {
        const ImmutableFolder held(drive.tool / "utils");
        Click(window->WxBitmapButton7);  // Continue
    }
    EXPECT_GE(clock.Slept(), std::chrono::milliseconds(900)) << "tried again for about a second";
    EXPECT_LE(clock.Slept(), std::chrono::milliseconds(1100));
    ASSERT_EQ(CollectedLog::Messages().size(), 1u) << testing::PrintToString(CollectedLog::Messages());
    EXPECT_EQ(ReadBytes(drive.RepairScript()), olderScript);
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: Two\r\n");

    EXPECT_TRUE(window->WxPanel3->IsShown());
    for (wxPanel* screen : {window->WxPanel1, window->WxPanel6, window->WxPanel9, window->WxPanel12})
        EXPECT_FALSE(screen->IsShown()) << screen->GetName() << " " << screen->GetId();

    Click(window->WxBitmapButton6);  // No
    EXPECT_FALSE(window->WxPanel3->IsShown());
    EXPECT_TRUE(window->WxPanel6->IsShown());
    EXPECT_FALSE(window->WxPanel9->IsShown());
}
