// Builds the whole window before it is first shown. Each control is one line that reads against the
// window's control table: member, parent, identifier, label or picture, position, size, style, name,
// font; the helpers below apply what every control of a kind shares.
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sysopt.h>

#include "BuildSettings.h"
#include "mainwindow/Assets.h"
#include "mainwindow/Palette.h"
#include "mainwindow/PhaseLog.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

namespace {

using assets::Picture;
using palette::FontSpec;
// The native link controls ignore the colours set on them: GTK's link button shows the theme's dim
// link colour, and the Windows one, once common controls 6 are loaded, the system's link colour. The
// toolkit's generic control draws the links white as the window asks, on both.
using LinkControl = wxGenericHyperlinkCtrl;

// On GTK a bitmap button shows its picture alone, without a raised face, only with no border.
constexpr long kPictureButton = wxCLIP_CHILDREN | wxBORDER_NONE;
constexpr long kCentredFixed = wxST_NO_AUTORESIZE | wxALIGN_CENTRE;

const wxSize kWindowSize(670, 441);

wxPanel* Panel(wxWindow* parent, int id, wxPoint pos, wxSize size, const wxColour& background) {
    auto* panel = new wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    panel->SetBackgroundColour(background);
    return panel;
}

wxStaticText* Text(wxWindow* parent, int id, const wxString& label, wxPoint pos, wxSize size, long style,
                   const wxString& name, const FontSpec& font) {
    auto* text =
        new wxStaticText(parent, id, wxGetTranslation(label), pos, size, style, wxGetTranslation(name));
    text->SetForegroundColour(palette::kText);
    text->SetFont(palette::Font(font));
    return text;
}

LinkControl* Link(wxWindow* parent, int id, const wxString& label, wxPoint pos, wxSize size, long style,
                  const wxString& name, const FontSpec& font) {
    auto* link =
        new LinkControl(parent, id, wxGetTranslation(label), wxGetTranslation(settings::kPlaceholderAddress),
                        pos, size, style, wxGetTranslation(name));
    link->SetHoverColour(palette::NamedWhite());
    link->SetNormalColour(palette::kText);
    link->SetVisitedColour(palette::NamedWhite());
    link->SetFont(palette::Font(font));
    // The control takes its fixed rectangle as its least size too, which would make the label fill
    // it: the label's own extent is what gets aligned and what takes clicks.
    link->SetMinSize(wxDefaultSize);
    return link;
}

wxBitmapButton* Button(wxWindow* parent, int id, const wxString& picture, wxPoint pos, wxSize size,
                       long style, const wxString& name) {
    return new wxBitmapButton(parent, id, Picture(picture), pos, size, style, wxDefaultValidator,
                              wxGetTranslation(name));
}

}  // namespace

void Velmor_SvcmendFrm::CreateGUIControls() {
    wxInitAllImageHandlers();

    const wxSize fit = wxDefaultSize;
    const wxColour white = palette::NamedWhite();
    const wxColour window = palette::kWindow, bar = palette::kBottomBar, dark = palette::kBoxBody;

    // clang-format off
    // Agreement screen and window chrome
    WxPanel1 = Panel(this, ID_WXPANEL1, {0, 44}, {668, 338}, window);
    WxStaticText1 = Text(WxPanel1, ID_WXSTATICTEXT1, "", {11, 18}, fit, 0, "WxStaticText1", palette::kBody);
    WxStaticText2 = Text(WxPanel1, ID_WXSTATICTEXT2, "Agreement and the", {11, 36}, fit, 0, "WxStaticText2", palette::kBody);
    WxHyperLinkCtrl1 = Link(WxPanel1, ID_WXHYPERLINKCTRL1, "Velmor Fair Processing Notice", {142, 36}, {181, 17},
                            wxHL_CONTEXTMENU | wxNO_BORDER | wxHL_ALIGN_LEFT, "WxHyperLinkCtrl1", palette::kLink);
    WxStaticText15 = Text(WxPanel1, ID_WXSTATICTEXT15, ":", {322, 36}, fit, 0, "WxStaticText15", palette::kBody);
    WxHtmlWindow1 = new wxHtmlWindow(WxPanel1, ID_WXHTMLWINDOW1, {10, 62}, {646, 266}, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    WxPanel2 = Panel(this, ID_WXPANEL2, {0, 382}, {668, 57}, bar);
    WxBitmapButton3 = Button(WxPanel2, ID_WXBITMAPBUTTON3, "pics/decline_n.jpg", {11, 9}, {144, 39}, kPictureButton, "WxBitmapButton3");
    WxBitmapButton4 = Button(WxPanel2, ID_WXBITMAPBUTTON4, "pics/accept_n.jpg", {513, 9}, {144, 39}, kPictureButton, "WxBitmapButton4");
    WxStaticText4 = Text(WxPanel2, ID_WXSTATICTEXT4, settings::kNoticeLine, {159, 16}, {351, 16}, kCentredFixed, "WxStaticText4", palette::kSmall);
    WxHyperLinkCtrl4 = Link(WxPanel2, ID_WXHYPERLINKCTRL4, settings::kMakerLinkLabel, {159, 31}, {351, 17},
                            wxHL_DEFAULT_STYLE, "WxHyperLinkCtrl4", palette::kSmall);
    WxStaticBitmap1 = new wxStaticBitmap(this, ID_WXSTATICBITMAP1, Picture("pics/Velmor_Svcmend.jpg"), {2, 7}, {274, 43}, 0, "staticBitmap");
    WxBitmapButton1 = Button(this, ID_WXBITMAPBUTTON1, "pics/min_n.jpg", {633, 3}, {14, 14}, kPictureButton, "WxBitmapButton1");
    WxBitmapButton2 = Button(this, ID_WXBITMAPBUTTON2, "pics/end_n.jpg", {651, 3}, {14, 14}, kPictureButton, "WxBitmapButton2");

    // Quit confirmation box, created outside the client area
    WxPanel3 = Panel(this, ID_WXPANEL3, {674, 438}, {336, 142}, white);
    WxPanel4 = Panel(WxPanel3, ID_WXPANEL4, {1, 1}, {334, 44}, dark);
    WxStaticText3 = Text(WxPanel4, ID_WXSTATICTEXT3, "Do you really want to quit?", {3, 18}, {328, 22}, kCentredFixed, "WxStaticText3", palette::kTitle);
    WxPanel5 = Panel(WxPanel3, ID_WXPANEL5, {1, 45}, {334, 96}, bar);
    WxBitmapButton5 = Button(WxPanel5, ID_WXBITMAPBUTTON5, "pics/yes_n.jpg", {18, 16}, {144, 39}, kPictureButton, "WxBitmapButton5");
    WxBitmapButton6 = Button(WxPanel5, ID_WXBITMAPBUTTON6, "pics/no_n.jpg", {172, 16}, {144, 39}, kPictureButton, "WxBitmapButton6");
    WxStaticText21 = Text(WxPanel5, ID_WXSTATICTEXT21, "Any progress will be lost!", {3, 69}, {327, 17}, kCentredFixed, "WxStaticText21", palette::kNote);

    // Description box
    WxPanel6 = Panel(this, ID_WXPANEL6, {671, 4}, {461, 263}, white);
    WxPanel7 = Panel(WxPanel6, ID_WXPANEL7, {1, 1}, {459, 44}, dark);
    WxStaticText5 = Text(WxPanel7, ID_WXSTATICTEXT5, "Description", {3, 18}, {453, 18}, kCentredFixed, "WxStaticText5", palette::kTitle);
    WxPanel8 = Panel(WxPanel6, ID_WXPANEL8, {1, 45}, {459, 217}, dark);
    WxStaticText6 = Text(WxPanel8, ID_WXSTATICTEXT6, "Velmor Svcmend tool corrects configuration of system service BFE,", {11, 9}, fit, 0, "WxStaticText6", palette::kBody);
    WxStaticText7 = Text(WxPanel8, ID_WXSTATICTEXT7, "which might be damaged or altered by an infection. ", {11, 28}, fit, 0, "WxStaticText7", palette::kBody);
    WxStaticText8 = Text(WxPanel8, ID_WXSTATICTEXT8, "This service is crucial for successful Velmor installation.", {11, 47}, fit, 0, "WxStaticText8", palette::kBody);
    WxStaticText10 = Text(WxPanel8, ID_WXSTATICTEXT10, "When done, your computer will be restarted automatically.", {11, 85}, fit, 0, "WxStaticText10", palette::kBody);
    WxStaticText11 = Text(WxPanel8, ID_WXSTATICTEXT11, "Click \"Continue\" to proceed.", {4, 133}, {451, 20}, kCentredFixed, "WxStaticText11", palette::kBody);
    WxBitmapButton7 = Button(WxPanel8, ID_WXBITMAPBUTTON7, "pics/continue_n.jpg", {157, 162}, {144, 39}, kPictureButton, "WxBitmapButton7");

    // Work-in-progress box; its body is the surface of the pulse bar
    WxPanel9 = Panel(this, ID_WXPANEL9, {675, 281}, {336, 142}, white);
    WxPanel10 = Panel(WxPanel9, ID_WXPANEL10, {1, 1}, {334, 44}, dark);
    WxStaticText12 = Text(WxPanel10, ID_WXSTATICTEXT12, "Work in progress", {3, 18}, {328, 22}, kCentredFixed, "WxStaticText12", palette::kTitle);
    WxPanel11 = Panel(WxPanel9, ID_WXPANEL11, {1, 45}, {334, 96}, dark);
    WxStaticText13 = Text(WxPanel11, ID_WXSTATICTEXT13, "Please, be patient...", {3, 69}, {327, 17}, kCentredFixed, "WxStaticText13", palette::kNote);

    // Restart countdown box, sharing four identifiers with the work-in-progress box
    WxPanel12 = Panel(this, ID_WXPANEL12, {3, 504}, {336, 142}, white);
    WxPanel13 = Panel(WxPanel12, ID_WXPANEL10, {1, 1}, {334, 44}, dark);
    WxStaticText14 = Text(WxPanel13, ID_WXSTATICTEXT12, "Restart in progress", {3, 18}, {328, 22}, kCentredFixed, "WxStaticText14", palette::kTitle);
    WxPanel14 = Panel(WxPanel12, ID_WXPANEL11, {1, 45}, {334, 96}, dark);
    WxStaticText16 = Text(WxPanel14, ID_WXSTATICTEXT13, "seconds to restart", {121, 69}, {115, 17}, wxST_NO_AUTORESIZE, "WxStaticText16", palette::kNote);
    WxBitmapButton8 = Button(WxPanel14, ID_WXBITMAPBUTTON8, "pics/cancel_n.jpg", {94, 16}, {144, 39}, wxBU_AUTODRAW, "WxBitmapButton8");
    WxStaticText17 = Text(WxPanel14, ID_WXSTATICTEXT17, "15", {99, 69}, {18, 17}, wxST_NO_AUTORESIZE | wxALIGN_RIGHT, "WxStaticText17", palette::kNote);
    // clang-format on

    SetTitle(wxGetTranslation("Velmor Svcmend"));
    SetIcon(wxIcon(assets::Path("pics/Velmor_default.ico"), wxBITMAP_TYPE_ICO, -1, -1));

    const struct {
        wxBitmapButton* button;
        const char* picture;
    } hovers[] = {
        {WxBitmapButton1, "pics/min_h.jpg"},      {WxBitmapButton2, "pics/end_h.jpg"},
        {WxBitmapButton3, "pics/decline_h.jpg"},  {WxBitmapButton4, "pics/accept_h.jpg"},
        {WxBitmapButton5, "pics/yes_h.jpg"},      {WxBitmapButton6, "pics/no_h.jpg"},
        {WxBitmapButton7, "pics/continue_h.jpg"}, {WxBitmapButton8, "pics/cancel_h.jpg"},
    };
    for (const auto& hover : hovers) hover.button->SetBitmapHover(Picture(hover.picture));

    SetBackgroundColour(window);

    // The boxes wait hidden at the places where they are shown.
    const struct {
        wxPanel* box;
        wxPoint place;
    } boxes[] = {
        {WxPanel3, {166, 140}},   // quit confirmation
        {WxPanel6, {105, 75}},    // description
        {WxPanel9, {166, 140}},   // work in progress
        {WxPanel12, {166, 140}},  // restart countdown
    };
    for (const auto& entry : boxes) {
        entry.box->Show(false);
        entry.box->Move(entry.place);
    }

    // Every start begins at the agreement screen, whatever an earlier run left behind. A log that
    // cannot be written is reported once the window is on screen.
    const PhaseLog log(platform::SystemDrive());
    if (!EnterScreen(log, Screen::Agreement))
        CallAfter([this, path = log.Path()] { ReportUnwritableLog(path); });

    // The licence pages are known HTML. The desktop's MIME database is slow to load and on some
    // systems calls ".htm" XHTML, which the view would show as raw text.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    const wxFileName czechLicence(assets::Path("eula/license_cz.htm"));
    const wxFileName englishLicence(assets::Path("eula/license_us.htm"));
    const bool czech = IsCzechSystem();

    SetSize(GetPosition().x, GetPosition().y, kWindowSize.x, kWindowSize.y);
    CentreOnScreen(wxHORIZONTAL);
    CentreOnScreen(wxVERTICAL);

    m_czech = czech;
    if (czech)
        ApplyCzech(czechLicence);
    else
        LoadLicence(englishLicence);
}

// Laying the page out is the slowest step of the build, and nothing else waits for it: it comes
// right after the window is first on screen.
void Velmor_SvcmendFrm::LoadLicence(const wxFileName& page) {
    CallAfter([this, page] { WxHtmlWindow1->LoadFile(page); });
}
