// clang-format off
#include <windows.h>  // first: shellapi.h relies on it
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on
#include "platform/Platform.h"

#include <wx/intl.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <vector>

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

namespace {

// A killed process lets go of its files only once it has ended, which takes a moment after the call.
constexpr DWORD kEndWaitMs = 2000;

std::vector<DWORD> ChildrenOf(DWORD parent) {
    std::vector<DWORD> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent)
            children.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return children;
}

// When the process started; 0 when that cannot be learnt, which excludes nothing.
ULONGLONG StartTime(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return ULONGLONG(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

// Ends the process, then what it started. The parent goes first, so that it starts nothing more
// meanwhile, and its handle is held until its children are found, so that its id names no other
// process meanwhile. A process recorded under that id but started before it had an earlier owner
// of the id as its parent, and is left alone.
void EndTree(DWORD pid, ULONGLONG startedNoSoonerThan) {
    const HANDLE process =
        OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!process) return;
    const ULONGLONG started = StartTime(process);
    if (started == 0 || started >= startedNoSoonerThan) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, kEndWaitMs);
        for (const DWORD child : ChildrenOf(pid)) EndTree(child, started);
    }
    CloseHandle(process);
}

}  // namespace

// Not the toolkit's own way with a process's children: it ends them before their parent, which
// meanwhile starts its next command; it reaches only the first generation, and also processes merely
// recorded under the parent's id.
void EndScript(long pid) {
    EndTree(DWORD(pid), 0);
}

}  // namespace platform
