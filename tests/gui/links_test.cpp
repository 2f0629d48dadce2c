// Each link opens its own configured page through the desktop's opener. A recording stand-in named
// like the opener sits first on PATH and writes down every argument it is started with.
#include <sys/stat.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <ostream>
#include <string>

#include "BuildSettings.h"
#include "gui/WindowFixture.h"
#include "support/Files.h"
#include "support/XDisplay.h"

namespace {

enum class Link { Notice, Home };
enum class Way { Event, Pointer };
enum class Opener {
    Recording,                    // the recorder first on PATH
    RecordingAfterNonExecutable,  // a non-executable file of the same name comes before it
    None,                         // PATH holds only an empty folder
};

struct LinkCase {
    const char* name;
    Link link;
    Way way;
    Opener opener;
};

void PrintTo(const LinkCase& row, std::ostream* out) {
    *out << row.name;
}

const LinkCase kCases[] = {
    {"NoticeByEvent", Link::Notice, Way::Event, Opener::Recording},
    {"NoticeByPointer", Link::Notice, Way::Pointer, Opener::Recording},
    {"HomeByEvent", Link::Home, Way::Event, Opener::Recording},
    {"HomeByPointer", Link::Home, Way::Pointer, Opener::Recording},
    {"NoticeSkipsNonExecutableOpener", Link::Notice, Way::Event, Opener::RecordingAfterNonExecutable},
    {"NoticeWithoutOpener", Link::Notice, Way::Pointer, Opener::None},
    {"HomeWithoutOpener", Link::Home, Way::Pointer, Opener::None},
};

void WriteOpener(const fs::path& folder, const fs::path& record, bool executable) {
    const fs::path opener = folder / "xdg-open";
    WriteBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.string() + "'\n");
    chmod(opener.c_str(), executable ? 0755 : 0644);
}

class LinksTest : public WindowTest, public testing::WithParamInterface<LinkCase> {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        wxGetEnv("PATH", &m_previousPath);
    }

    void TearDown() override {
        wxSetEnv("PATH", m_previousPath);
        WindowTest::TearDown();
    }

    // Puts the row's opener in front of the rest of PATH.
    void InstallOpener(Opener opener) {
        const fs::path first = drive.root / "bin1", second = drive.root / "bin2";
        fs::create_directories(first);
        fs::create_directories(second);
        switch (opener) {
            case Opener::Recording:
                WriteOpener(first, record, true);
                wxSetEnv("PATH", first.string() + ":" + m_previousPath);
                break;
            case Opener::RecordingAfterNonExecutable:
                WriteOpener(first, drive.root / "wrongly-run.txt", false);
                WriteOpener(second, record, true);
                wxSetEnv("PATH", first.string() + ":" + second.string() + ":" + m_previousPath);
                break;
            case Opener::None:
                wxSetEnv("PATH", first.string());
                break;
        }
    }

    // A person's click on the link's label: the notice label sits at the left of its rectangle, the
    // maker link's label in the middle of its own.
    void ClickLabel(wxGenericHyperlinkCtrl* link, Link which) {
        const wxRect rect = link->GetScreenRect();
        const wxPoint at = which == Link::Notice ? wxPoint(rect.x + 20, rect.y + rect.height / 2)
                                                 : wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        hand.MouseMove(at);
        Pump();
        hand.MouseDown();
        Pump();
        hand.MouseUp();
        Pump();
    }

    const fs::path record = drive.root / "opened.txt";
    wxUIActionSimulator hand;

  private:
    wxString m_previousPath;
};

TEST_P(LinksTest, OpensTheConfiguredPageOnce) {
    const LinkCase& row = GetParam();
    // Otherwise the notice rows could not tell the configured page from the stored address.
    ASSERT_NE(std::wstring(settings::kNoticePageAddress), std::wstring(settings::kPlaceholderAddress));
    InstallOpener(row.opener);

    wxGenericHyperlinkCtrl* link =
        row.link == Link::Notice ? window->WxHyperLinkCtrl1 : window->WxHyperLinkCtrl4;
    const wxString page =
        row.link == Link::Notice ? settings::kNoticePageAddress : settings::kHomePageAddress;
    ASSERT_EQ(link->GetURL(), settings::kPlaceholderAddress);
    int clicks = 0;
    link->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent& event) {
        ++clicks;
        event.Skip();
    });

    if (row.way == Way::Event)
        Click(link);
    else
        ClickLabel(link, row.link);
    ASSERT_EQ(clicks, 1) << "the click did not reach the link";

    if (row.opener == Opener::None) {
        Pump(std::chrono::milliseconds(300));
        EXPECT_FALSE(fs::exists(record));
    } else {
        ASSERT_TRUE(PumpUntil([&] {
            return fs::exists(record) && ReadBytes(record).find('\n') != std::string::npos;
        })) << "the opener was not started";
        // Room for a second start to show up.
        Pump(std::chrono::milliseconds(300));
        EXPECT_EQ(ReadBytes(record), page.utf8_string() + "\n");
        EXPECT_FALSE(fs::exists(drive.root / "wrongly-run.txt"));
    }
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(CollectedLog::Messages().empty()) << testing::PrintToString(CollectedLog::Messages());
}

INSTANTIATE_TEST_SUITE_P(Rows, LinksTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

// The maker link's label is drawn in the middle of the control's rectangle, whatever its width: the
// light columns of the rectangle, read off the screen, leave as much room on the left as on the
// right.
using MakerLinkLabel = WindowTest;

TEST_F(MakerLinkLabel, IsCentredInItsRectangle) {
    const wxRect rect = window->WxHyperLinkCtrl4->GetScreenRect();
    const auto isLabel = [](const XDisplay::Rgb& rgb) { return rgb.red + rgb.green + rgb.blue > 3 * 128; };
    XDisplay display;
    int first = -1, last = -1;
    ASSERT_TRUE(PumpUntil([&] {
        const auto pixels = display.Pixels(rect.x, rect.y, rect.width, rect.height);
        first = last = -1;
        for (int column = 0; column < rect.width; ++column)
            for (int row = 0; row < rect.height; ++row)
                if (isLabel(pixels[row * rect.width + column])) {
                    if (first < 0) first = column;
                    last = column;
                }
        return first >= 0;
    })) << "no label drawn in the rectangle";
    const int leftRoom = first, rightRoom = rect.width - 1 - last;
    EXPECT_NEAR(leftRoom, rightRoom, 2)
        << "label drawn over columns " << first << " to " << last << " of " << rect.width;
    EXPECT_LT(last - first + 1, rect.width) << "a label as wide as its rectangle says nothing of its place";
}

}  // namespace
