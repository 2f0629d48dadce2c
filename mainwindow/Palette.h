#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/intl.h>

// Colours and fonts of the window, stated once.
namespace palette {

struct Rgb {
    unsigned char red, green, blue;
    operator wxColour() const { return wxColour(red, green, blue); }
};

constexpr Rgb kWindow{49, 53, 66};     // window surface, agreement panel
constexpr Rgb kBottomBar{39, 43, 59};  // bottom bar, quit box body
constexpr Rgb kBoxBody{39, 43, 57};    // title bars, box bodies, the pulse bar at rest
constexpr Rgb kText{255, 255, 255};    // every text, the links' normal colour

// Box frames and the links' hover and visited colours name their white.
inline wxColour NamedWhite() {
    return wxColour(wxGetTranslation("WHITE"));
}

struct FontSpec {
    int points;
    wxFontWeight weight;
    bool underlined;
};

constexpr FontSpec kSmall{7, wxFONTWEIGHT_NORMAL, false};  // bottom bar
constexpr FontSpec kNote{8, wxFONTWEIGHT_NORMAL, false};   // warning, box body lines
constexpr FontSpec kBody{10, wxFONTWEIGHT_NORMAL, false};  // agreement and description lines
constexpr FontSpec kLink{10, wxFONTWEIGHT_NORMAL, true};   // the notice link in the sentence
constexpr FontSpec kTitle{12, wxFONTWEIGHT_BOLD, false};   // box titles

inline wxFont Font(const FontSpec& spec) {
    return wxFont(spec.points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, spec.weight, spec.underlined,
                  wxGetTranslation("Verdana"));
}

}  // namespace palette
