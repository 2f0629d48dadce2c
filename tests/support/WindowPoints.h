#pragma once

// Points of the window in its client area, as a person aims at them, and the colours that tell
// its screens apart from outside. Shared by the tests of the Linux and the Windows build.
#include "support/XDisplay.h"

struct ClientPoint {
    int x, y;
};

namespace at {
constexpr ClientPoint kMinimise{640, 10};
constexpr ClientPoint kClose{658, 10};
constexpr ClientPoint kDecline{83, 410};
constexpr ClientPoint kAccept{585, 410};
constexpr ClientPoint kNoticeLink{150, 88};  // on the label of the link in the agreement sentence
constexpr ClientPoint kMakerLink{334, 421};  // on the label of the link on the bottom bar
constexpr ClientPoint kContinue{335, 301};
constexpr ClientPoint kYes{257, 220};
constexpr ClientPoint kNo{411, 220};
constexpr ClientPoint kCancel{333, 220};
constexpr ClientPoint kPulseBar{334, 220};
constexpr ClientPoint kBoxBody{169, 275};         // inside every box's body, clear of its texts and buttons
constexpr ClientPoint kCancelFace{266, 206};      // Cancel's light push-button face, above its label
constexpr ClientPoint kCountdownLabel{266, 254};  // top left of the seconds, 18 x 17
// Inside the description box's body, beside the places of the other boxes.
constexpr ClientPoint kDescriptionBody{120, 300};
}  // namespace at

// What the tool's own files draw on the agreement screen: its pictures and the licence page.
struct ClientArea {
    const char* name;
    int x, y, width, height;
};
constexpr ClientArea kFileAreas[] = {
    {"logo", 2, 7, 274, 43},       {"minimise", 633, 3, 14, 14},  {"close", 651, 3, 14, 14},
    {"Decline", 11, 391, 144, 39}, {"Accept", 513, 391, 144, 39}, {"licence", 10, 106, 646, 266},
};

namespace colour {
constexpr XDisplay::Rgb kWindow{49, 53, 66};
constexpr XDisplay::Rgb kQuitBoxBody{39, 43, 59};
constexpr XDisplay::Rgb kBottomBar{39, 43, 59};
constexpr XDisplay::Rgb kBoxBody{39, 43, 57};
constexpr XDisplay::Rgb kPulseRise{37, 52, 63};    // the bar's first colour on leaving rest
constexpr XDisplay::Rgb kPulsePeak{25, 142, 123};  // the teal the bar holds for a second each cycle
}  // namespace colour

inline bool IsQuitBoxBody(const XDisplay::Rgb& rgb) {
    return rgb == colour::kQuitBoxBody;
}
inline bool IsBoxBody(const XDisplay::Rgb& rgb) {
    return rgb == colour::kBoxBody;
}
inline bool IsPulsePeak(const XDisplay::Rgb& rgb) {
    return rgb == colour::kPulsePeak;
}
inline bool IsCancelFace(const XDisplay::Rgb& rgb) {
    return rgb.red > 200 && rgb.green > 200 && rgb.blue > 200;
}
