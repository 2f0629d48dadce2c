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

namespace {

// The mutex while this copy holds it.
HANDLE g_singleCopy = nullptr;

}  // namespace

// A mutex in the global namespace: the phase log is the machine's, whichever user's session a copy
// runs in. Mutex names are case-sensitive, drive letters are not. The system closes it with the
// process, however that ends.
SingleCopy TakeSingleCopyLock(const wxString& systemDrive) {
    const wxString name = "Global\\Velmor_Svcmend " + systemDrive.Upper();
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.wc_str());
    const DWORD error = GetLastError();
    if (mutex == nullptr)
        // Denied: another user's copy made it, with access for that user alone.
        return error == ERROR_ACCESS_DENIED ? SingleCopy::AnotherRuns : SingleCopy::CannotTell;
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);  // the other copy's handle keeps it
        return SingleCopy::AnotherRuns;
    }
    g_singleCopy = mutex;
    return SingleCopy::Alone;
}

void ReleaseSingleCopyLock() {
    if (g_singleCopy == nullptr) return;
    // A handle that does not close is closed with the process all the same; nothing else can be done.
    CloseHandle(g_singleCopy);
    g_singleCopy = nullptr;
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
