// clang-format off
#include <windows.h>  // first: shellapi.h relies on it
#include <shellapi.h>
// clang-format on
#include "platform/Platform.h"

#include <wx/intl.h>
#include <wx/process.h>
#include <wx/utils.h>

namespace platform {

wxString FileName(const wxString& systemPath) {
    return systemPath;
}

wxString UserLanguage() {
    // By canonical name: the toolkit names Czech (Czech Republic) "Czech (Czechia)" in this version.
    return wxLocale::GetLanguageCanonicalName(wxLocale::GetSystemLanguage());
}

bool DriveNeedsAdministrator() {
    return true;
}

bool HeldByAnotherProcess(const wxString& fileName) {
    // Asked for with no sharing at all, the file cannot be opened while any other handle is open on it.
    const HANDLE file = CreateFileW(fileName.wc_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

// The replacement keeps the mode of a new file: the read-only one of a target would make it stick.
bool KeepMode(const wxString&, const wxString&) {
    return true;
}

// Written through, so that the move is on the disk when the call returns. Windows refuses to replace a
// read-only file, but Wine replaces it: the refusal is made here, so that both keep such a file.
bool MoveReplacing(const wxString& from, const wxString& to) {
    const DWORD attributes = GetFileAttributesW(to.wc_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    return MoveFileExW(from.wc_str(), to.wc_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// A mutex in the global namespace: the phase log is the machine's, whichever user's session a copy
// runs in. Mutex names are case-sensitive, drive letters are not.
SingleCopyLock SingleCopyLockFor(const wxString& systemDrive) {
    return {"Global\\Velmor_Svcmend " + systemDrive.Upper(), wxString()};
}

void OpenWebPage(const wxString& address) {
    ShellExecuteW(nullptr, L"open", address.wc_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

long StartHiddenScript(const wxString& scriptPath, const wxString& workingFolder, wxEvtHandler* parent) {
    // A redirected process gets no console window of its own; nothing reads its pipes.
    wxProcess* process = new wxProcess(parent, 0);
    process->Redirect();
    wxExecuteEnv environment;
    environment.cwd = workingFolder;
    return wxExecute(scriptPath, wxEXEC_ASYNC, process, &environment);
}

// The toolkit ends the interpreter's children, then the interpreter, each waited for briefly, so that
// none keeps a file of the tool folder open when the clean-up starts.
void EndScript(long pid) {
    wxKill(pid, wxSIGKILL, nullptr, wxKILL_CHILDREN);
}

}  // namespace platform
