#pragma once

#include <wx/hyperlink.h>  // declares the generic control too, on every port

namespace platform {

// The native link controls ignore the colours set on them: GTK's link button shows the theme's dim
// link colour, and the Windows one, once common controls 6 are loaded, the system's link colour. The
// toolkit's generic control draws the links white as the window asks, on both.
using LinkControl = wxGenericHyperlinkCtrl;

}  // namespace platform
