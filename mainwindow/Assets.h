#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// The tool's pictures and licence pages lie beside its executable, in "pics" and "eula", and are read
// from there whatever folder the tool was started from: an elevated command prompt starts it in the
// system folder, a shortcut in the folder it names.
namespace assets {

// The path of a file of the tool folder, named relative to it ("eula/license_us.htm").
wxString Path(const wxString& relative);

// A picture of the tool folder, by the name a translation may change ("pics/accept_n.jpg").
wxBitmap Picture(const wxString& name);

// Tests build the window in a process of their own, beside a stand-in tool folder: the folder to read
// from instead of the executable's, set before the window is built; empty again for the executable's.
void UseToolFolder(const wxString& folder);

}  // namespace assets
