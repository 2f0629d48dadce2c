// The language follows the system locale read while the window is built: Czech (Czech Republic)
// relabels the window in place, every other locale keeps it English.
#include <wx/image.h>
#include <wx/utils.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "BuildSettings.h"
#include "gui/WindowFixture.h"

namespace {

using Frame = Velmor_SvcmendFrm;

// The locale variables the toolkit consults, put back as they were when the test ends.
class LocaleVariables {
  public:
    // Only variables that are set when the fixture is made are recorded, so the destructor can
    // tell a variable that was absent, which it removes again, from one that held a value, which
    // it puts back.
    LocaleVariables() {
        for (const char* name : kNames) {
            wxString value;
            if (wxGetEnv(name, &value)) m_saved[name] = value;
        }
    }
    // Runs after the test's TearDown, because the member is destroyed with the fixture; every
    // variable a row set through Use but that was absent before the test is unset here.
    ~LocaleVariables() {
        for (const char* name : kNames) {
            const auto saved = m_saved.find(name);
            if (saved != m_saved.end())
                wxSetEnv(name, saved->second);
            else
                wxUnsetEnv(name);
        }
    }
    // Sets the variables given and clears the others, so that only these speak.
    void Use(const char* lang, const char* lcMessages = nullptr, const char* lcAll = nullptr) {
        // All four names are cleared first, including LANGUAGE, which nothing here sets again, so
        // a value left by an earlier row or by the shell cannot choose the language.
        for (const char* name : kNames) wxUnsetEnv(name);
        wxSetEnv("LANG", lang);
        if (lcMessages) wxSetEnv("LC_MESSAGES", lcMessages);
        if (lcAll) wxSetEnv("LC_ALL", lcAll);
    }

  private:
    // The one list that the constructor, the destructor and Use all walk, so whatever Use may
    // touch is also saved and restored.
    static constexpr const char* kNames[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    std::map<std::string, wxString> m_saved;
};

// SetUp does nothing, so no window exists until a test calls BuildUnder; the locale member is made
// with the fixture, before any Use, and so it saves the variables as the test found them.
class LanguageTest : public WindowTest {
  protected:
    void SetUp() override {}  // each test builds the window under its own locale

    // The variables are set before WindowTest::SetUp builds the window; set afterwards, they would
    // not reach a window that has already chosen its language.
    void BuildUnder(const char* lang, const char* lcMessages = nullptr, const char* lcAll = nullptr) {
        locale.Use(lang, lcMessages, lcAll);
        WindowTest::SetUp();
    }

    LocaleVariables locale;
};

// The member name labels the failure through SCOPED_TRACE, and get reads that member off a built
// window; CONTROL makes both from one name, with a lambda that captures nothing and so converts to
// the function pointer.
struct Control {
    const char* member;
    wxWindow* (*get)(Frame&);
};

// clang-format off
#define CONTROL(member) {#member, [](Frame& frame) -> wxWindow* { return frame.member; }}
// clang-format on

struct Label {
    Control control;
    const char* english;
    const char* czech;  // UTF-8
};

// The expected label of each control under each language; the last two rows are the same in both,
// so they fail if the Czech relabelling reaches them.
const Label kLabels[] = {
    {CONTROL(WxStaticText1), "", ""},
    {CONTROL(WxStaticText2), "Agreement and the", "a "},
    {CONTROL(WxHyperLinkCtrl1), "Velmor Fair Processing Notice", "Upozornění na zpracování údajů Velmor"},
    {CONTROL(WxStaticText3), "Do you really want to quit?", "Opravdu si přejete skončit?"},
    {CONTROL(WxStaticText5), "Description", "Popis"},
    {CONTROL(WxStaticText6), "Velmor Svcmend tool corrects configuration of system service BFE,",
     "Nástroj Velmor Svcmend opravuje nastavení systémové služby BFE,"},
    {CONTROL(WxStaticText7), "which might be damaged or altered by an infection. ",
     "které může být poškozeno nebo změněno infekcí. Tato služba"},
    {CONTROL(WxStaticText8), "This service is crucial for successful Velmor installation.",
     "je důležitá pro správnou instalaci programu Velmor."},
    {CONTROL(WxStaticText10), "When done, your computer will be restarted automatically.",
     "Po dokončení bude Váš počítač automaticky restartován."},
    {CONTROL(WxStaticText11), "Click \"Continue\" to proceed.",
     "Velmor Svcmend spustíte tlačítkem \"Pokračovat\"."},
    {CONTROL(WxStaticText12), "Work in progress", "Probíhá úprava práv"},
    {CONTROL(WxStaticText13), "Please, be patient...", "Prosím, vyčkejte..."},
    {CONTROL(WxStaticText14), "Restart in progress", "Připravuje se restart"},
    {CONTROL(WxStaticText16), "seconds to restart", "sekund do restartu"},
    {CONTROL(WxStaticText21), "Any progress will be lost!", "Veškerý postup bude ztracen!"},
    // Not relabelled in either language.
    {CONTROL(WxStaticText15), ":", ":"},
    {CONTROL(WxStaticText17), "15", "15"},
};

// The lines created at their label's size.
const Control kFittingLines[] = {
    CONTROL(WxStaticText1), CONTROL(WxStaticText2), CONTROL(WxStaticText15), CONTROL(WxStaticText6),
    CONTROL(WxStaticText7), CONTROL(WxStaticText8), CONTROL(WxStaticText10),
};

#undef CONTROL

// The button is reached through a pointer to member; each base name stands for two files under
// pics/, base_n.jpg for the normal picture and base_h.jpg for the hover picture.
struct Picture {
    const char* member;
    wxBitmapButton* Frame::*button;
    const char* english;  // base name under pics/
    const char* czech;
};

const Picture kPictures[] = {
    {"WxBitmapButton1", &Frame::WxBitmapButton1, "min", "min"},
    {"WxBitmapButton2", &Frame::WxBitmapButton2, "end", "end"},
    {"WxBitmapButton3", &Frame::WxBitmapButton3, "decline", "decline_cz"},
    {"WxBitmapButton4", &Frame::WxBitmapButton4, "accept", "accept_cz"},
    {"WxBitmapButton5", &Frame::WxBitmapButton5, "yes", "yes_cz"},
    {"WxBitmapButton6", &Frame::WxBitmapButton6, "no", "no_cz"},
    {"WxBitmapButton7", &Frame::WxBitmapButton7, "continue", "continue_cz"},
    {"WxBitmapButton8", &Frame::WxBitmapButton8, "cancel", "cancel_cz"},
};

// Compares pictures by their RGB bytes, three per pixel, so a 2x3 image gives 18 bytes; a bitmap
// that does not convert gives an empty string.
std::string PixelData(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk()) return std::string();
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       image.GetWidth() * image.GetHeight() * 3);
}

struct Case {
    const char* testName;
    const char* lang;
    bool czech;
};

// Three spellings of the Czech locale must all give Czech, and the nearby Slovak locale must not.
const Case kCases[] = {
    {"Czech", "cs_CZ.UTF-8", true},
    {"CzechEuro", "cs_CZ@euro", true},          // a modifier without a codeset
    {"CzechLatin2", "cs_CZ.ISO-8859-2", true},  // a codeset other than UTF-8
    {"Slovak", "sk_SK.UTF-8", false},
    {"AmericanEnglish", "en_US.UTF-8", false},
    {"C", "C", false},
    {"UnknownLocale", "xx_YY.UTF-8", false},
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << "LANG=" << row.lang;
}

class LanguageChoice : public LanguageTest, public testing::WithParamInterface<Case> {};

// The language is that of the user's messages: LC_ALL wins over LC_MESSAGES, which wins over LANG.
struct Precedence {
    const char* testName;
    const char* lang;
    // nullptr leaves the variable unset, because Use sets only the values it is given; an empty
    // string is set, but empty.
    const char* lcMessages;  // nullptr: unset
    const char* lcAll;
    bool czech;
};

// The last row sets LC_ALL to an empty string and expects LANG to decide, so an empty variable
// counts as absent.
const Precedence kPrecedence[] = {
    {"LcAllCzechOverEnglishLang", "en_US.UTF-8", nullptr, "cs_CZ.UTF-8", true},
    {"LcAllEnglishOverCzechLang", "cs_CZ.UTF-8", nullptr, "en_US.UTF-8", false},
    {"LcMessagesCzechOverEnglishLang", "en_US.UTF-8", "cs_CZ.UTF-8", nullptr, true},
    {"LcMessagesEnglishOverCzechLang", "cs_CZ.UTF-8", "en_US.UTF-8", nullptr, false},
    {"LcAllOverLcMessages", "en_US.UTF-8", "en_US.UTF-8", "cs_CZ.UTF-8", true},
    {"EmptyLcAllDoesNotSpeak", "cs_CZ.UTF-8", nullptr, "", true},
};

void PrintTo(const Precedence& row, std::ostream* out) {
    *out << row.testName;
}

class LanguagePrecedence : public LanguageTest, public testing::WithParamInterface<Precedence> {};

}  // namespace

// These sit in the global namespace, where wxPoint and wxSize are declared, so failure messages
// show points as (x,y) and sizes as WxH.
static void PrintTo(const wxPoint& point, std::ostream* out) {
    *out << "(" << point.x << "," << point.y << ")";
}
static void PrintTo(const wxSize& size, std::ostream* out) {
    *out << size.x << "x" << size.y;
}

// Each instantiation is named after its row's testName, for example
// LanguageChoice.LabelsFollowTheLocale/CzechEuro.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageChoice, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.testName; });

TEST_P(LanguageChoice, LabelsFollowTheLocale) {
    BuildUnder(GetParam().lang);
    for (const Label& row : kLabels) {
        SCOPED_TRACE(row.control.member);
        EXPECT_EQ(row.control.get(*window)->GetLabel(),
                  wxString::FromUTF8(GetParam().czech ? row.czech : row.english));
    }
    // The notice line, the maker link and the title do not change with the language.
    EXPECT_EQ(window->WxStaticText4->GetLabel(), settings::kNoticeLine);
    EXPECT_EQ(window->WxHyperLinkCtrl4->GetLabel(), settings::kMakerLinkLabel);
    EXPECT_EQ(window->GetTitle(), "Velmor Svcmend");
}

// The colon follows the link in both languages: Czech 25 + 246 ends at 271 with the colon at 269,
// English 142 + 181 ends at 323 with the colon at 322.
TEST_P(LanguageChoice, NoticeLinkAndColonMoveToFitTheSentence) {
    BuildUnder(GetParam().lang);
    const bool czech = GetParam().czech;
    EXPECT_EQ(window->WxHyperLinkCtrl1->GetPosition(), czech ? wxPoint(25, 36) : wxPoint(142, 36));
    EXPECT_EQ(window->WxHyperLinkCtrl1->GetSize(), czech ? wxSize(246, 17) : wxSize(181, 17));
    EXPECT_EQ(window->WxStaticText15->GetPosition(), czech ? wxPoint(269, 36) : wxPoint(322, 36));
    for (const Control& line : kFittingLines) {
        SCOPED_TRACE(line.member);
        wxWindow* text = line.get(*window);
        // A line whose size equals its best size was sized to its own label, so a label that
        // changes with the language cannot be clipped.
        EXPECT_EQ(text->GetSize(), text->GetBestSize());
    }
}

TEST_P(LanguageChoice, ExactlyOneLicencePageInTheLanguage) {
    BuildUnder(GetParam().lang);
    wxHtmlWindow* view = window->WxHtmlWindow1;
    EXPECT_TRUE(
        view->GetOpenedPage().EndsWith(GetParam().czech ? "/eula/license_cz.htm" : "/eula/license_us.htm"))
        << view->GetOpenedPage();
    // An empty back history shows that one page was loaded, not a second page after the first.
    EXPECT_FALSE(view->HistoryCanBack()) << "more than one page was loaded";
    EXPECT_TRUE(view->ToText().Contains(wxString::FromUTF8(
        GetParam().czech ? "Velmor Svcmend - Licenční ujednání" : "Velmor Svcmend - Licence Agreement")));
}

TEST_P(LanguageChoice, ButtonsShowThePicturesOfTheLanguage) {
    BuildUnder(GetParam().lang);
    for (const Picture& row : kPictures) {
        SCOPED_TRACE(row.member);
        const std::filesystem::path pics = drive.tool / "pics";
        const std::string base = GetParam().czech ? row.czech : row.english;
        const wxBitmap normal((pics / (base + "_n.jpg")).string(), wxBITMAP_TYPE_JPEG);
        const wxBitmap hover((pics / (base + "_h.jpg")).string(), wxBITMAP_TYPE_JPEG);
        // ASSERT ends the whole test at the first row whose picture files are missing, since the
        // rows after it would compare against unloaded bitmaps.
        ASSERT_TRUE(normal.IsOk() && hover.IsOk());
        wxBitmapButton* button = window->*row.button;
        EXPECT_TRUE(PixelData(button->GetBitmapLabel()) == PixelData(normal)) << "normal is not " << base;
        EXPECT_TRUE(PixelData(button->GetBitmapCurrent()) == PixelData(hover)) << "hover is not " << base;
    }
}

INSTANTIATE_TEST_SUITE_P(Variables, LanguagePrecedence, testing::ValuesIn(kPrecedence),
                         [](const testing::TestParamInfo<Precedence>& info) { return info.param.testName; });

// One label and the licence page are enough to tell which locale variable chose the language.
TEST_P(LanguagePrecedence, TheMessagesLocaleChooses) {
    const Precedence& row = GetParam();
    BuildUnder(row.lang, row.lcMessages, row.lcAll);
    EXPECT_EQ(window->WxStaticText5->GetLabel(), row.czech ? "Popis" : "Description");
    EXPECT_TRUE(window->WxHtmlWindow1->GetOpenedPage().EndsWith(row.czech ? "/eula/license_cz.htm"
                                                                          : "/eula/license_us.htm"))
        << window->WxHtmlWindow1->GetOpenedPage();
}

// The Czech licence is removed before the window is built; the labels still turn Czech, the view
// stays empty, and the English page is not loaded in its place.
TEST_F(LanguageTest, MissingCzechLicenceLeavesTheViewEmpty) {
    std::filesystem::remove(drive.tool / "eula" / "license_cz.htm");
    BuildUnder("cs_CZ.UTF-8");
    EXPECT_EQ(window->WxStaticText5->GetLabel(), "Popis");
    EXPECT_EQ(window->WxHtmlWindow1->ToText(), "");
    EXPECT_FALSE(window->WxHtmlWindow1->GetOpenedPage().Contains("license_us"))
        << window->WxHtmlWindow1->GetOpenedPage();
}
