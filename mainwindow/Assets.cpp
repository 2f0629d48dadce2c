/*
 * Resolves tool-folder paths against the folder set for tests or, while none is set, the
 * executable's folder, and loads JPEG pictures by their translated relative names.
 */
#include "mainwindow/Assets.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

namespace {

wxString g_toolFolder;

}  // namespace

namespace assets {

wxString Path(const wxString& relative) {
    // While no folder is set, the executable's path is looked up again at every call.
    const wxString folder = g_toolFolder.empty()
                                ? wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath()
                                : g_toolFolder;
    wxFileName path(relative);
    path.MakeAbsolute(folder);
    return path.GetFullPath();
}

wxBitmap Picture(const wxString& name) {
    return wxBitmap(Path(wxGetTranslation(name)), wxBITMAP_TYPE_JPEG);
}

void UseToolFolder(const wxString& folder) {
    g_toolFolder = folder;
}

}  // namespace assets
