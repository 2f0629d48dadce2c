// A tool folder without its pictures and licence pages: the window is still built whole and its
// buttons still work, and what was missing is reported through the toolkit's log.
#include <algorithm>
#include <string>

#include "gui/WindowFixture.h"
#include "support/Files.h"

namespace {

class MissingAssetsTest : public WindowTest {
  protected:
    // Asks the fixture for a drive whose assets are Missing, so every test here starts with the
    // pictures and licence pages absent.
    MissingAssetsTest() : WindowTest(StandInDrive::Assets::Missing) {}
};

}  // namespace

TEST_F(MissingAssetsTest, WindowIsBuiltWhole) {
    wxWindow* const controls[] = {
        window->WxPanel1,        window->WxStaticText1,   window->WxStaticText2,    window->WxHyperLinkCtrl1,
        window->WxStaticText15,  window->WxHtmlWindow1,   window->WxPanel2,         window->WxBitmapButton3,
        window->WxBitmapButton4, window->WxStaticText4,   window->WxHyperLinkCtrl4, window->WxStaticBitmap1,
        window->WxBitmapButton1, window->WxBitmapButton2, window->WxPanel3,         window->WxPanel4,
        window->WxStaticText3,   window->WxPanel5,        window->WxBitmapButton5,  window->WxBitmapButton6,
        window->WxStaticText21,  window->WxPanel6,        window->WxPanel7,         window->WxStaticText5,
        window->WxPanel8,        window->WxStaticText6,   window->WxStaticText7,    window->WxStaticText8,
        window->WxStaticText10,  window->WxStaticText11,  window->WxBitmapButton7,  window->WxPanel9,
        window->WxPanel10,       window->WxStaticText12,  window->WxPanel11,        window->WxStaticText13,
        window->WxPanel12,       window->WxPanel13,       window->WxStaticText14,   window->WxPanel14,
        window->WxStaticText16,  window->WxBitmapButton8, window->WxStaticText17,
    };
    // The index in the message names the failing entry in the controls list.
    for (size_t i = 0; i < std::size(controls); ++i) EXPECT_NE(controls[i], nullptr) << "control " << i;
    EXPECT_EQ(window->GetTitle(), "Velmor Svcmend");
    // The window and a button keep their sizes without pictures, so the layout does not depend on
    // the picture files.
    EXPECT_EQ(window->GetSize(), wxSize(670, 441));
    EXPECT_EQ(window->WxBitmapButton4->GetSize(), wxSize(144, 39));
    EXPECT_EQ(window->WxHtmlWindow1->ToText(), "");
    // Building the window still writes the first phase, even though the pictures are missing.
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: One\r\n");

    const auto& messages = CollectedLog::Messages();
    EXPECT_FALSE(messages.empty());
    // At least one log message must name a path under pics/, so a missing picture is reported and
    // not passed over in silence.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
        return message.find("pics/") != std::string::npos;
    })) << "no message names a missing picture";
}

TEST_F(MissingAssetsTest, ButtonsWithoutPicturesStillWork) {
    // Each row pairs a button with the panel its press should show and with the whole phase log
    // expected afterwards.
    const struct {
        const char* member;
        wxBitmapButton* Velmor_SvcmendFrm::*button;
        wxPanel* Velmor_SvcmendFrm::*shows;
        const char* log;
    } presses[] = {
        {"close button", &Velmor_SvcmendFrm::WxBitmapButton2, &Velmor_SvcmendFrm::WxPanel3, "Phase: One\r\n"},
        {"Decline", &Velmor_SvcmendFrm::WxBitmapButton3, &Velmor_SvcmendFrm::WxPanel3, "Phase: One\r\n"},
        {"Accept", &Velmor_SvcmendFrm::WxBitmapButton4, &Velmor_SvcmendFrm::WxPanel6, "Phase: Two\r\n"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.member);
        // Each press gets a fresh window: the previous one, the fixture's or the last row's, is
        // destroyed and the destruction is pumped through before the window is built again, so
        // every row starts at the agreement screen.
        if (window) window->Destroy();
        Pump();
        BuildWindow();
        Click(window->*press.button);
        Pump();
        EXPECT_TRUE((window->*press.shows)->IsShown());
        // Every press, including Decline and close, takes the window away from the agreement
        // panel.
        EXPECT_FALSE(window->WxPanel1->IsShown());
        // Close and Decline leave the log at phase One, while Accept replaces it with phase Two.
        EXPECT_EQ(ReadBytes(drive.PhaseLog()), press.log);
    }
}
