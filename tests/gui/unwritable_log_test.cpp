// A phase log that cannot be written, as on Windows without administrator rights: the user is told
// once, in the tool's own words, and can still leave every screen the window shows.
#include <stdlib.h>

#include <optional>
#include <string>

#include "gui/WindowFixture.h"
#include "support/BlockedWrites.h"
#include "support/Files.h"

namespace {

struct Language {
    const char* lang;
    const char *before, *after;  // UTF-8: the whole message, either side of the log's path
    const char* caption;
};

// With no advice to start the tool as administrator: no rights would help with the stand-in drive.
const Language kLanguages[] = {
    {"en_US.UTF-8", "Velmor Svcmend cannot write the file ",
     ", in which it notes its progress. The tool goes on without it.", "Velmor Svcmend - Error"},
    {"cs_CZ.UTF-8", "Velmor Svcmend nemůže zapsat soubor ",
     ", do kterého si zaznamenává postup. Nástroj pokračuje bez něj.", "Velmor Svcmend - Chyba"},
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.lang;
}

class UnwritableLogTest : public WindowTest, public testing::WithParamInterface<Language> {
  protected:
    void SetUp() override {}  // each test builds the window once it has blocked the log

    void BuildWith(const fs::path& systemDrive) {
        const char* lang = getenv("LANG");
        savedLang = lang ? lang : "";
        setenv("LANG", GetParam().lang, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        CollectedLog::Clear();
        drive.Enter();
        setenv("systemdrive", systemDrive.c_str(), 1);
        BuildWindow();
    }

    void TearDown() override {
        WindowTest::TearDown();
        setenv("LANG", savedLang.c_str(), 1);
    }

    // Exactly one message, the tool's own, naming the log.
    void ExpectOneMessageAbout(const fs::path& systemDrive) {
        ASSERT_EQ(CollectedLog::Messages().size(), 1u) << testing::PrintToString(CollectedLog::Messages());
        EXPECT_EQ(CollectedLog::Messages().front(),
                  GetParam().before + systemDrive.string() + "\\info_log.txt" + GetParam().after);
        EXPECT_EQ(CollectedLog::Captions(), std::vector<std::string>{GetParam().caption});
    }

    // Only this screen is on display, with the quit box over it or not.
    void ExpectOnly(wxPanel* screen, bool quitBox = false) {
        for (wxPanel* panel : {window->WxPanel1, window->WxPanel6, window->WxPanel9, window->WxPanel12})
            EXPECT_EQ(panel->IsShown(), panel == screen && !quitBox) << panel->GetId();
        EXPECT_EQ(window->WxPanel3->IsShown(), quitBox);
        const bool agreement = screen == window->WxPanel1 && !quitBox;
        EXPECT_EQ(window->WxBitmapButton3->IsShown(), agreement);
        EXPECT_EQ(window->WxBitmapButton4->IsShown(), agreement);
    }

    void Press(wxWindow* button) {
        Click(button);
        Pump();
    }

    std::string savedLang;
};

INSTANTIATE_TEST_SUITE_P(Languages, UnwritableLogTest, testing::ValuesIn(kLanguages));

}  // namespace

// The drive's root cannot be written at all: the window still leads from screen to screen.
TEST_P(UnwritableLogTest, AtStartIsToldOnceAndNoScreenStrandsTheUser) {
    const fs::path missing = drive.root / "no such drive";
    BuildWith(missing);
    ExpectOneMessageAbout(missing);
    ExpectOnly(window->WxPanel1);

    Press(window->WxBitmapButton3);  // Decline
    ExpectOnly(window->WxPanel1, true);
    Press(window->WxBitmapButton6);  // No
    ExpectOnly(window->WxPanel1);
    Press(window->WxBitmapButton2);  // close
    ExpectOnly(window->WxPanel1, true);
    Press(window->WxBitmapButton6);
    Press(window->WxBitmapButton4);  // Accept
    ExpectOnly(window->WxPanel6);
    Press(window->WxBitmapButton2);
    ExpectOnly(window->WxPanel6, true);
    Press(window->WxBitmapButton6);
    ExpectOnly(window->WxPanel6);

    EXPECT_EQ(CollectedLog::Messages().size(), 1u) << "told once, not at every write";
    EXPECT_FALSE(fs::exists(missing));
}

// The log was written at start, but Accept's write fails and leaves it naming the agreement screen.
TEST_P(UnwritableLogTest, LaterWriteIsToldAndTheStaleLogIsNotFollowed) {
    BuildWith(drive.drive);
    ASSERT_TRUE(CollectedLog::Messages().empty()) << testing::PrintToString(CollectedLog::Messages());
    {
        const ImmutableFolder held(drive.drive);
        Press(window->WxBitmapButton4);  // Accept
        ExpectOneMessageAbout(drive.drive);
        ExpectOnly(window->WxPanel6);

        Press(window->WxBitmapButton2);  // close
        ExpectOnly(window->WxPanel6, true);
        Press(window->WxBitmapButton6);  // No
        ExpectOnly(window->WxPanel6);
    }
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: One\r\n");
    EXPECT_EQ(CollectedLog::Messages().size(), 1u);
}
