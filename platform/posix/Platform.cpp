// Stand-ins for the Windows shell and command interpreter, so that every step of the tool runs here.
#include "platform/Platform.h"

#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

namespace platform {

wxString FileName(const wxString& systemPath) {
    wxString name = systemPath;
    name.Replace("\\", "/");
    return name;
}

namespace {

bool IsExecutable(const wxString& path) {
    return !path.empty() && wxFileName::FileExists(path) && access(path.fn_str(), X_OK) == 0;
}

// The desktop's own opener, looked up on PATH as the shell would.
wxString FindOpener() {
    wxPathList dirs;
    dirs.AddEnvList("PATH");
    for (const wxString& dir : dirs) {
        const wxString candidate = wxFileName(dir, "xdg-open").GetFullPath();
        if (IsExecutable(candidate)) return candidate;
    }
    return wxString();
}

}  // namespace

// The language of the user's messages, as the C library takes it from the environment: LC_ALL, then
// LC_MESSAGES, then LANG, each only when set and not empty. The toolkit's own lookup follows the
// character-type category instead, which would ignore LC_MESSAGES.
wxString UserLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        wxString locale;
        if (!wxGetEnv(variable, &locale) || locale.empty()) continue;
        // "cs_CZ.UTF-8" and "cs_CZ@euro" name the language cs_CZ.
        const wxLanguageInfo* language = wxLocale::FindLanguageInfo(locale.BeforeFirst('.').BeforeFirst('@'));
        return language ? language->CanonicalName : wxString();
    }
    return wxString();
}

// The stand-in drive is a folder of the user's own: no rights would help.
bool LacksAdministratorRights() {
    return false;
}

// Here a file that is replaced while another process reads it stays whole for that process, and the
// new one takes its name at once.
bool HeldByAnotherProcess(const wxString&) {
    return false;
}

// An existing file keeps who may read, change or run it.
bool KeepMode(const wxString& target, const wxString& replacement) {
    wxStructStat old;
    if (!wxFileExists(target) || wxStat(target, &old) != 0) return true;
    return wxFileName(replacement).SetPermissions(old.st_mode & 0777);
}

// A rename here replaces the file at the new name in one step.
bool MoveReplacing(const wxString& from, const wxString& to) {
    return wxRename(from, to) == 0;
}

// A lock file at the root of the stand-in drive, beside the phase log: the drive, not the user's home,
// is what two copies must not share.
SingleCopyLock SingleCopyLockFor(const wxString& systemDrive) {
    return {"Velmor_Svcmend.lock", FileName(systemDrive + "\\")};
}

void OpenWebPage(const wxString& address) {
    const wxString opener = FindOpener();
    if (opener.empty()) return;
    // Passed as its own argument: the address can never become part of a command.
    const wchar_t* argv[] = {opener.wc_str(), address.wc_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

long StartHiddenScript(const wxString& scriptPath, const wxString& workingFolder, wxEvtHandler* parent) {
    // Batch files are run by the program that COMSPEC names, as on Windows. A launch that cannot
    // happen gives 0 there; here wxExecute would give the pid of a child that fails at once, so
    // the same cases are caught before it.
    wxString interpreter;
    wxGetEnv("COMSPEC", &interpreter);
    const wxString script = FileName(scriptPath);
    if (!IsExecutable(interpreter) || !wxFileName::FileExists(script)) return 0;
    wxProcess* process = new wxProcess(parent, 0);
    process->Redirect();
    const wchar_t* argv[] = {interpreter.wc_str(), L"/C", script.wc_str(), nullptr};
    wxExecuteEnv environment;
    environment.cwd = FileName(workingFolder);
    // As the leader of its own process group, which EndScript signals whole.
    return wxExecute(argv, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, process, &environment);
}

// The signal reaches the group the interpreter leads at once, so also whatever it started. Files in
// use do not stop their removal here, so nothing is waited for.
void EndScript(long pid) {
    wxLogNull quiet;
    wxKill(pid, wxSIGKILL, nullptr, wxKILL_CHILDREN);
}

}  // namespace platform
