// The window as it stands after construction, read control by control against its table.
#include <wx/display.h>
#include <wx/image.h>

#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "BuildSettings.h"
#include "gui/WindowFixture.h"

namespace {

using Frame = Velmor_SvcmendFrm;
using Accessor = std::function<wxWindow*(Frame&)>;

// Turns a pointer to a control member into an accessor that reads that member from whichever frame
// it is given, so one table can describe controls of the live window. The member's type must
// convert to wxWindow* for the lambda to compile.
template <typename Control>
Accessor Member(Control* Frame::*member) {
    return [member](Frame& frame) -> wxWindow* { return frame.*member; };
}

// Accessor for the frame itself, used as the parent of controls that sit directly on the window.
const Accessor kTheWindow = [](Frame& frame) -> wxWindow* { return &frame; };

// Marker size: wxDefaultSize is -1 by -1, which no real control has, so a row carrying it is
// checked against the control's best size instead of a fixed size.
const wxSize kFitsLabel = wxDefaultSize;

// Expected font traits of a control; the face is not part of the row because every control with a
// font is expected to use the same face.
struct Font {
    int points;
    wxFontWeight weight;
    bool underlined;
};

// The five fonts in use run from 7 to 12 points, and only the link is underlined and only the
// title is bold.
constexpr Font kSmall{7, wxFONTWEIGHT_NORMAL, false};
constexpr Font kNote{8, wxFONTWEIGHT_NORMAL, false};
constexpr Font kBody{10, wxFONTWEIGHT_NORMAL, false};
constexpr Font kLink{10, wxFONTWEIGHT_NORMAL, true};
constexpr Font kTitle{12, wxFONTWEIGHT_BOLD, false};

// Flags a picture button must carry; the check masks with them, so further flags on the control
// still pass.
constexpr long kPicture = wxCLIP_CHILDREN | wxBORDER_NONE;
constexpr long kCentred = wxST_NO_AUTORESIZE | wxALIGN_CENTRE;

// One row per control member: where it hangs, what it is called and where it sits as construction
// leaves it.
struct Control {
    const char* member;
    Accessor get;
    // Compared against the control's dynamic type, so a subclass of the expected class fails the
    // row.
    std::type_index kind;
    // Evaluated against the live window and compared with GetParent, so a control moved to another
    // panel fails even if its position is unchanged.
    Accessor parent;
    int id;
    const char* name;
    wxPoint position;
    wxSize size;  // kFitsLabel: the control's best size for its label
    bool shown;
    // Zero asks for no flags, since any style masked with 0 is 0.
    long style;  // flags that must be set
    // nullopt skips the label check, while an empty string requires an empty label, as for
    // WxStaticText1.
    std::optional<wxString> label;
    // nullopt skips every font check, the Verdana face included.
    std::optional<Font> font;
};

// Built afresh on each call and read by two tests. Rows run from the main window's parts through
// the quit, description, work-in-progress and countdown boxes, each parent listed before its
// children.
std::vector<Control> ControlTable() {
    const std::type_index panel = typeid(wxPanel), text = typeid(wxStaticText),
                          link = typeid(wxGenericHyperlinkCtrl), button = typeid(wxBitmapButton);
    // std::nullopt converts to both the optional label and the optional font, so one name fills
    // either column.
    const auto none = std::nullopt;
    // clang-format off
    return {
        {"WxPanel1", Member(&Frame::WxPanel1), panel, kTheWindow, 1001, "panel", {0, 44}, {668, 338}, true, 0, none, none},
        {"WxStaticText1", Member(&Frame::WxStaticText1), text, Member(&Frame::WxPanel1), 1006, "WxStaticText1", {11, 18}, kFitsLabel, true, 0, "", kBody},
        {"WxStaticText2", Member(&Frame::WxStaticText2), text, Member(&Frame::WxPanel1), 1009, "WxStaticText2", {11, 36}, kFitsLabel, true, 0, "Agreement and the", kBody},
        {"WxHyperLinkCtrl1", Member(&Frame::WxHyperLinkCtrl1), link, Member(&Frame::WxPanel1), 1011, "WxHyperLinkCtrl1", {142, 36}, {181, 17}, true, wxHL_CONTEXTMENU | wxHL_ALIGN_LEFT, "Velmor Fair Processing Notice", kLink},
        {"WxStaticText15", Member(&Frame::WxStaticText15), text, Member(&Frame::WxPanel1), 1046, "WxStaticText15", {322, 36}, kFitsLabel, true, 0, ":", kBody},
        {"WxHtmlWindow1", Member(&Frame::WxHtmlWindow1), typeid(wxHtmlWindow), Member(&Frame::WxPanel1), 1125, "htmlWindow", {10, 62}, {646, 266}, true, wxHW_SCROLLBAR_AUTO, none, none},
        {"WxPanel2", Member(&Frame::WxPanel2), panel, kTheWindow, 1002, "panel", {0, 382}, {668, 57}, true, 0, none, none},
        {"WxBitmapButton3", Member(&Frame::WxBitmapButton3), button, Member(&Frame::WxPanel2), 1007, "WxBitmapButton3", {11, 9}, {144, 39}, true, kPicture, none, none},
        {"WxBitmapButton4", Member(&Frame::WxBitmapButton4), button, Member(&Frame::WxPanel2), 1008, "WxBitmapButton4", {513, 9}, {144, 39}, true, kPicture, none, none},
        {"WxStaticText4", Member(&Frame::WxStaticText4), text, Member(&Frame::WxPanel2), 1020, "WxStaticText4", {159, 16}, {351, 16}, true, kCentred, settings::kNoticeLine, kSmall},
        {"WxHyperLinkCtrl4", Member(&Frame::WxHyperLinkCtrl4), link, Member(&Frame::WxPanel2), 1036, "WxHyperLinkCtrl4", {159, 31}, {351, 17}, true, wxHL_DEFAULT_STYLE, settings::kMakerLinkLabel, kSmall},
        {"WxStaticBitmap1", Member(&Frame::WxStaticBitmap1), typeid(wxStaticBitmap), kTheWindow, 1003, "staticBitmap", {2, 7}, {274, 43}, true, 0, none, none},
        {"WxBitmapButton1", Member(&Frame::WxBitmapButton1), button, kTheWindow, 1004, "WxBitmapButton1", {633, 3}, {14, 14}, true, kPicture, none, none},
        {"WxBitmapButton2", Member(&Frame::WxBitmapButton2), button, kTheWindow, 1005, "WxBitmapButton2", {651, 3}, {14, 14}, true, kPicture, none, none},

        {"WxPanel3", Member(&Frame::WxPanel3), panel, kTheWindow, 1014, "panel", {166, 140}, {336, 142}, false, 0, none, none},
        {"WxPanel4", Member(&Frame::WxPanel4), panel, Member(&Frame::WxPanel3), 1015, "panel", {1, 1}, {334, 44}, true, 0, none, none},
        {"WxStaticText3", Member(&Frame::WxStaticText3), text, Member(&Frame::WxPanel4), 1017, "WxStaticText3", {3, 18}, {328, 22}, true, kCentred, "Do you really want to quit?", kTitle},
        {"WxPanel5", Member(&Frame::WxPanel5), panel, Member(&Frame::WxPanel3), 1016, "panel", {1, 45}, {334, 96}, true, 0, none, none},
        {"WxBitmapButton5", Member(&Frame::WxBitmapButton5), button, Member(&Frame::WxPanel5), 1018, "WxBitmapButton5", {18, 16}, {144, 39}, true, kPicture, none, none},
        {"WxBitmapButton6", Member(&Frame::WxBitmapButton6), button, Member(&Frame::WxPanel5), 1019, "WxBitmapButton6", {172, 16}, {144, 39}, true, kPicture, none, none},
        {"WxStaticText21", Member(&Frame::WxStaticText21), text, Member(&Frame::WxPanel5), 1059, "WxStaticText21", {3, 69}, {327, 17}, true, kCentred, "Any progress will be lost!", kNote},

        {"WxPanel6", Member(&Frame::WxPanel6), panel, kTheWindow, 1021, "panel", {105, 75}, {461, 263}, false, 0, none, none},
        {"WxPanel7", Member(&Frame::WxPanel7), panel, Member(&Frame::WxPanel6), 1022, "panel", {1, 1}, {459, 44}, true, 0, none, none},
        {"WxStaticText5", Member(&Frame::WxStaticText5), text, Member(&Frame::WxPanel7), 1024, "WxStaticText5", {3, 18}, {453, 18}, true, kCentred, "Description", kTitle},
        {"WxPanel8", Member(&Frame::WxPanel8), panel, Member(&Frame::WxPanel6), 1023, "panel", {1, 45}, {459, 217}, true, 0, none, none},
        {"WxStaticText6", Member(&Frame::WxStaticText6), text, Member(&Frame::WxPanel8), 1025, "WxStaticText6", {11, 9}, kFitsLabel, true, 0, "Velmor Svcmend tool corrects configuration of system service BFE,", kBody},
        {"WxStaticText7", Member(&Frame::WxStaticText7), text, Member(&Frame::WxPanel8), 1026, "WxStaticText7", {11, 28}, kFitsLabel, true, 0, "which might be damaged or altered by an infection. ", kBody},
        {"WxStaticText8", Member(&Frame::WxStaticText8), text, Member(&Frame::WxPanel8), 1027, "WxStaticText8", {11, 47}, kFitsLabel, true, 0, "This service is crucial for successful Velmor installation.", kBody},
        {"WxStaticText10", Member(&Frame::WxStaticText10), text, Member(&Frame::WxPanel8), 1029, "WxStaticText10", {11, 85}, kFitsLabel, true, 0, "When done, your computer will be restarted automatically.", kBody},
        {"WxStaticText11", Member(&Frame::WxStaticText11), text, Member(&Frame::WxPanel8), 1030, "WxStaticText11", {4, 133}, {451, 20}, true, kCentred, "Click \"Continue\" to proceed.", kBody},
        {"WxBitmapButton7", Member(&Frame::WxBitmapButton7), button, Member(&Frame::WxPanel8), 1031, "WxBitmapButton7", {157, 162}, {144, 39}, true, kPicture, none, none},

        // The work-in-progress and countdown boxes share the identifiers of their parts.
        {"WxPanel9", Member(&Frame::WxPanel9), panel, kTheWindow, 1032, "panel", {166, 140}, {336, 142}, false, 0, none, none},
        {"WxPanel10", Member(&Frame::WxPanel10), panel, Member(&Frame::WxPanel9), 1033, "panel", {1, 1}, {334, 44}, true, 0, none, none},
        {"WxStaticText12", Member(&Frame::WxStaticText12), text, Member(&Frame::WxPanel10), 1034, "WxStaticText12", {3, 18}, {328, 22}, true, kCentred, "Work in progress", kTitle},
        {"WxPanel11", Member(&Frame::WxPanel11), panel, Member(&Frame::WxPanel9), 1035, "panel", {1, 45}, {334, 96}, true, 0, none, none},
        {"WxStaticText13", Member(&Frame::WxStaticText13), text, Member(&Frame::WxPanel11), 1037, "WxStaticText13", {3, 69}, {327, 17}, true, kCentred, "Please, be patient...", kNote},

        {"WxPanel12", Member(&Frame::WxPanel12), panel, kTheWindow, 1126, "panel", {166, 140}, {336, 142}, false, 0, none, none},
        {"WxPanel13", Member(&Frame::WxPanel13), panel, Member(&Frame::WxPanel12), 1033, "panel", {1, 1}, {334, 44}, true, 0, none, none},
        {"WxStaticText14", Member(&Frame::WxStaticText14), text, Member(&Frame::WxPanel13), 1034, "WxStaticText14", {3, 18}, {328, 22}, true, kCentred, "Restart in progress", kTitle},
        {"WxPanel14", Member(&Frame::WxPanel14), panel, Member(&Frame::WxPanel12), 1035, "panel", {1, 45}, {334, 96}, true, 0, none, none},
        {"WxStaticText16", Member(&Frame::WxStaticText16), text, Member(&Frame::WxPanel14), 1037, "WxStaticText16", {121, 69}, {115, 17}, true, wxST_NO_AUTORESIZE, "seconds to restart", kNote},
        {"WxBitmapButton8", Member(&Frame::WxBitmapButton8), button, Member(&Frame::WxPanel14), 1178, "WxBitmapButton8", {94, 16}, {144, 39}, true, wxBU_AUTODRAW, none, none},
        {"WxStaticText17", Member(&Frame::WxStaticText17), text, Member(&Frame::WxPanel14), 1179, "WxStaticText17", {99, 69}, {18, 17}, true, wxST_NO_AUTORESIZE | wxALIGN_RIGHT, "15", kNote},
    };
    // clang-format on
}

// Raw pixel bytes of a bitmap, so two pictures can be compared for content. A bitmap that does not
// convert gives an empty string, so two such bitmaps compare equal and the hover check below
// fails.
std::string PixelData(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk()) return std::string();
    // wxImage keeps three bytes per pixel in GetData, with any alpha stored apart: a 144 by 39
    // button gives 144 * 39 * 3 = 16848 bytes.
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       image.GetWidth() * image.GetHeight() * 3);
}

// kBottomBar and kBoxBody differ only in blue, 59 against 57, so a panel given the wrong one of
// the two still fails.
const wxColour kWindow(49, 53, 66), kBottomBar(39, 43, 59), kBoxBody(39, 43, 57), kWhite(255, 255, 255);

}  // namespace

// Readable failures for the toolkit's geometry and colours.
static void PrintTo(const wxPoint& point, std::ostream* out) {
    *out << "(" << point.x << "," << point.y << ")";
}
// Declared in the global namespace beside wxSize, where gtest finds them by argument-dependent
// lookup when it prints a failed comparison.
static void PrintTo(const wxSize& size, std::ostream* out) {
    *out << size.x << "x" << size.y;
}
static void PrintTo(const wxRect& rect, std::ostream* out) {
    *out << "(" << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << ")";
}
// CSS syntax prints a colour as rgb(r, g, b), which shows all three channels in a failure.
static void PrintTo(const wxColour& colour, std::ostream* out) {
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX);
}

// The ASSERT on a null control ends the whole test, so rows after the first missing member are not
// checked in that run.
TEST_F(WindowTest, EveryControlMatchesItsTableRow) {
    for (const Control& row : ControlTable()) {
        SCOPED_TRACE(row.member);
        wxWindow* control = row.get(*window);
        ASSERT_NE(control, nullptr);
        // wxWindow is polymorphic, so typeid of the dereferenced pointer gives the class actually
        // built.
        EXPECT_TRUE(std::type_index(typeid(*control)) == row.kind) << "is a " << typeid(*control).name();
        EXPECT_EQ(control->GetParent(), row.parent(*window));
        EXPECT_EQ(control->GetId(), row.id);
        EXPECT_EQ(control->GetName(), row.name);
        EXPECT_EQ(control->GetPosition(), row.position);
        // Rows marked kFitsLabel pass only if the control was left at the best size for its label.
        EXPECT_EQ(control->GetSize(), row.size == kFitsLabel ? control->GetBestSize() : row.size);
        EXPECT_EQ(control->IsShown(), row.shown);
        // Masking keeps only the required bits; the result equals the row's style only when all of
        // them are set.
        EXPECT_EQ(control->GetWindowStyleFlag() & row.style, row.style) << "style " << std::hex << row.style;
        if (row.label) EXPECT_EQ(control->GetLabel(), *row.label);
        if (row.font) {
            const wxFont font = control->GetFont();
            EXPECT_EQ(font.GetPointSize(), row.font->points);
            EXPECT_EQ(font.GetWeight(), row.font->weight);
            EXPECT_EQ(font.GetUnderlined(), row.font->underlined);
            // GTK reads the family back from the face name alone ("Verdana" gives the default family),
            // so the requested face is what shows the request here.
            EXPECT_EQ(font.GetFaceName(), "Verdana");
        }
    }
}

// The four boxes are built hidden at their final places, so a later Show on the box alone puts the
// whole box on screen.
TEST_F(WindowTest, BoxesWaitHiddenAtTheirPlacesWithTheirInsidesShown) {
    const struct {
        const char* member;
        wxPanel* box;
        wxRect rect;
    } boxes[] = {
        {"WxPanel3", window->WxPanel3, {166, 140, 336, 142}},
        {"WxPanel6", window->WxPanel6, {105, 75, 461, 263}},
        {"WxPanel9", window->WxPanel9, {166, 140, 336, 142}},
        {"WxPanel12", window->WxPanel12, {166, 140, 336, 142}},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.member);
        EXPECT_FALSE(box.box->IsShown());
        EXPECT_EQ(box.box->GetRect(), box.rect);
        // Showing the box alone must show everything in it.
        std::vector<wxWindow*> inside(box.box->GetChildren().begin(), box.box->GetChildren().end());
        // An empty box fails here instead of passing the walk trivially.
        EXPECT_FALSE(inside.empty());
        for (size_t i = 0; i < inside.size(); ++i) {
            SCOPED_TRACE(inside[i]->GetName());
            EXPECT_TRUE(inside[i]->IsShown());
            // Indexing rather than iterators keeps the walk valid while push_back grows the
            // vector.
            for (wxWindow* child : inside[i]->GetChildren()) inside.push_back(child);
        }
    }
}

TEST_F(WindowTest, WindowIsTitledSizedAndCentredOnTheWorkArea) {
    EXPECT_EQ(window->GetTitle(), "Velmor Svcmend");
    // Size equal to client size means no border or title bar of the toolkit takes space from the
    // window.
    EXPECT_EQ(window->GetSize(), wxSize(670, 441));
    EXPECT_EQ(window->GetClientSize(), wxSize(670, 441));
    const wxRect work = wxDisplay(window).GetClientArea();
    // Centred on the work area: with the 1366 by 768 area checked below, (1366 - 670) / 2 = 348
    // and (768 - 441) / 2 = 163 by integer division.
    EXPECT_EQ(window->GetPosition(),
              wxPoint(work.x + (work.width - 670) / 2, work.y + (work.height - 441) / 2));
    // The fixed position below holds only on this work area, so a different display shows up here
    // before the position check fails.
    EXPECT_EQ(work, wxRect(0, 0, 1366, 768)) << "the test display is not the one the positions were taken on";
    EXPECT_EQ(window->GetPosition(), wxPoint(348, 163));
    EXPECT_EQ(window->GetBackgroundColour(), kWindow);
    // ASSERT, because GetIconByIndex(0) on an empty bundle would not name a real icon.
    ASSERT_FALSE(window->GetIcons().IsEmpty());
    EXPECT_TRUE(window->GetIcons().GetIconByIndex(0).IsOk());
}

// Backgrounds of all fourteen panels, then the foreground of every text and link from the control
// table.
TEST_F(WindowTest, PanelsAndTextsHaveTheirColours) {
    const struct {
        const char* member;
        wxPanel* panel;
        wxColour background;
    } panels[] = {
        {"WxPanel1", window->WxPanel1, kWindow},    {"WxPanel2", window->WxPanel2, kBottomBar},
        {"WxPanel3", window->WxPanel3, kWhite},     {"WxPanel4", window->WxPanel4, kBoxBody},
        {"WxPanel5", window->WxPanel5, kBottomBar}, {"WxPanel6", window->WxPanel6, kWhite},
        {"WxPanel7", window->WxPanel7, kBoxBody},   {"WxPanel8", window->WxPanel8, kBoxBody},
        {"WxPanel9", window->WxPanel9, kWhite},     {"WxPanel10", window->WxPanel10, kBoxBody},
        {"WxPanel11", window->WxPanel11, kBoxBody}, {"WxPanel12", window->WxPanel12, kWhite},
        {"WxPanel13", window->WxPanel13, kBoxBody}, {"WxPanel14", window->WxPanel14, kBoxBody},
    };
    for (const auto& row : panels) {
        SCOPED_TRACE(row.member);
        EXPECT_EQ(row.panel->GetBackgroundColour(), row.background);
    }

    // Ties the toolkit's named WHITE to the numeric white the rows below compare against.
    EXPECT_EQ(wxColour("WHITE"), kWhite);
    for (const Control& row : ControlTable()) {
        wxWindow* control = row.get(*window);
        // Only static texts and generic hyperlinks have their colours checked; panels, buttons,
        // bitmaps and the HTML window in the table are skipped.
        if (auto* text = dynamic_cast<wxStaticText*>(control)) {
            SCOPED_TRACE(row.member);
            EXPECT_EQ(text->GetForegroundColour(), kWhite);
        } else if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(control)) {
            SCOPED_TRACE(row.member);
            // A link must stay white in all three of its states, so hovering or visiting it
            // changes no colour.
            EXPECT_EQ(link->GetNormalColour(), kWhite);
            EXPECT_EQ(link->GetHoverColour(), kWhite);
            EXPECT_EQ(link->GetVisitedColour(), kWhite);
        }
    }
}

// Each of the eight picture buttons needs both a normal and a hover picture, each exactly the
// button's size, with different pixels.
TEST_F(WindowTest, ButtonsShowPicturesThatChangeUnderThePointer) {
    const struct {
        const char* member;
        wxBitmapButton* button;
    } buttons[] = {
        {"WxBitmapButton1", window->WxBitmapButton1}, {"WxBitmapButton2", window->WxBitmapButton2},
        {"WxBitmapButton3", window->WxBitmapButton3}, {"WxBitmapButton4", window->WxBitmapButton4},
        {"WxBitmapButton5", window->WxBitmapButton5}, {"WxBitmapButton6", window->WxBitmapButton6},
        {"WxBitmapButton7", window->WxBitmapButton7}, {"WxBitmapButton8", window->WxBitmapButton8},
    };
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.member);
        // GetBitmapCurrent is the picture the button shows while the pointer is over it.
        const wxBitmap normal = row.button->GetBitmapLabel(), hover = row.button->GetBitmapCurrent();
        ASSERT_TRUE(normal.IsOk());
        ASSERT_TRUE(hover.IsOk());
        // A picture of another size than its button would be clipped or leave a margin, since
        // these rows have fixed sizes of 14 by 14 or 144 by 39.
        EXPECT_EQ(normal.GetSize(), row.button->GetSize());
        EXPECT_EQ(hover.GetSize(), row.button->GetSize());
        EXPECT_NE(PixelData(normal), PixelData(hover));
    }
}
