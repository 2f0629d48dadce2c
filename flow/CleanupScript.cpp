#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "flow/Scripts.h"
#include "mainwindow/FileBytes.h"
#include "mainwindow/PhaseLog.h"
#include "platform/Platform.h"

wxString CleanupScriptPath(const wxString& drive) {
    return drive + "\\cleanup.bat";
}

std::vector<wxString> CleanupScriptLines(const wxString& drive, CleanupVariant variant, LogAtPath log) {
    std::vector<wxString> lines = {
        "taskkill /f /IM setacl32.exe",
        "taskkill /f /IM setacl64.exe",
        "taskkill /f /IM Velmor_Svcmend.exe",
        "rmdir /Q /S %systemdrive%\\Velmor_Svcmend",
    };
    if (log == LogAtPath::FileOrNothing) lines.push_back("del /Q /F " + PhaseLog(drive).Path());
    if (variant == CleanupVariant::Restart) lines.push_back("shutdown -r -t 1");
    lines.push_back("exit");
    return lines;
}

bool WriteCleanupScript(const wxString& drive, CleanupVariant variant) {
    // An earlier script is never read: it is replaced whole by the new lines.
    const LogAtPath log = wxDirExists(platform::FileName(PhaseLog(drive).Path())) ? LogAtPath::Folder
                                                                                  : LogAtPath::FileOrNothing;
    return WriteWholeFile(platform::FileName(CleanupScriptPath(drive)),
                          CrLfBytes(CleanupScriptLines(drive, variant, log), wxConvUTF8));
}

bool StartCleanup(wxEvtHandler* parent, const wxString& drive, CleanupVariant variant) {
    // Only a script this run wrote is started: an older one could restart when no restart was asked for.
    // The caller reports a failure in its own words.
    wxLogNull quiet;
    return WriteCleanupScript(drive, variant) &&
           platform::StartHiddenScript(CleanupScriptPath(drive), ScriptFolder(drive), parent) != 0;
}
