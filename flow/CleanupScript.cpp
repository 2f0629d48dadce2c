#include <wx/log.h>
#include <wx/strconv.h>

#include "flow/Scripts.h"
#include "mainwindow/FileBytes.h"
#include "platform/Platform.h"

wxString CleanupScriptPath(const wxString& drive) {
    return drive + "\\cleanup.bat";
}

std::vector<wxString> CleanupScriptLines(const wxString& drive, CleanupVariant variant) {
    std::vector<wxString> lines = {
        "taskkill /f /IM setacl32.exe",          "taskkill /f /IM setacl64.exe",
        "taskkill /f /IM Velmor_Svcmend.exe",    "rmdir /Q /S %systemdrive%\\Velmor_Svcmend",
        "del /Q /F " + drive + "\\info_log.txt",
    };
    if (variant == CleanupVariant::Restart) lines.push_back("shutdown -r -t 1");
    lines.push_back("exit");
    return lines;
}

bool WriteCleanupScript(const wxString& drive, CleanupVariant variant) {
    // An earlier script is never read: it is replaced whole by the new lines.
    return WriteWholeFile(platform::FileName(CleanupScriptPath(drive)),
                          CrLfBytes(CleanupScriptLines(drive, variant), wxConvUTF8));
}

bool StartCleanup(wxEvtHandler* parent, const wxString& drive, CleanupVariant variant) {
    // Only a script this run wrote is started: an older one could restart when no restart was asked for.
    // The caller reports a failure in its own words.
    wxLogNull quiet;
    return WriteCleanupScript(drive, variant) &&
           platform::StartHiddenScript(CleanupScriptPath(drive), ScriptFolder(drive), parent) != 0;
}
