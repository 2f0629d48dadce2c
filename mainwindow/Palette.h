#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/intl.h>

// Colours and fonts of the window, stated once.
namespace palette {

inline wxColour Window() {
    return wxColour(49, 53, 66);
}  // window surface, agreement panel
inline wxColour BottomBar() {
    return wxColour(39, 43, 59);
}  // bottom bar, quit box body
inline wxColour BoxBody() {
    return wxColour(39, 43, 57);
}  // title bars, box bodies, pulse rest
inline wxColour Text() {
    return wxColour(255, 255, 255);
}  // every text, links' normal colour
inline wxColour NamedWhite() {
    return wxColour(wxGetTranslation("WHITE"));
}  // box frames, link states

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
