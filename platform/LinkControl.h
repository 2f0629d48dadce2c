#pragma once

#include <wx/hyperlink.h>

namespace platform {

// The native GTK link button ignores the colours set on it, so the links would show in the theme's
// dim link colour; the toolkit's generic control draws them white as the window asks. Windows keeps
// the native control.
#ifdef __WXMSW__
using LinkControl = wxHyperlinkCtrl;
#else
using LinkControl = wxGenericHyperlinkCtrl;
#endif

}  // namespace platform
