// Stand-ins for the Windows shell and command interpreter, so that every step of the tool runs here.
#include "platform/Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// A rename here replaces the file at the new name in one step. An existing file keeps who may read,
// change or run it.
bool MoveReplacing(const wxString& from, const wxString& to) {
    wxStructStat old;
    const bool keepMode = wxFileExists(to) && wxStat(to, &old) == 0;
    if (keepMode && !wxFileName(from).SetPermissions(old.st_mode & 0777)) return false;
    return wxRename(from, to) == 0;
}

namespace {

// A copy that ends removes its lock file while still holding it. One that opened the old file just
// then locks a file that no longer has a name, and tries again with the new one; only a file that
// keeps being replaced wears the attempts out.
constexpr int kLockAttempts = 100;

// The lock file while this copy holds it.
int g_lockFile = -1;
std::string g_lockName;

// Whether `name` still names the file held open, itself and not through a link.
bool NamesFile(const std::string& name, int file) {
    struct stat held, named;
    return fstat(file, &held) == 0 && lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// A regular file with no other name: none at all once a copy that ended has removed it.
bool IsPlainFile(const struct stat& file) {
    return S_ISREG(file.st_mode) && file.st_nlink <= 1;
}

// The lock file opened, or -1 when what stands at `name` is no copy's lock: only a plain file with
// no other name is, or none, which is then made. Anything else (a link, which could lead out of the
// drive; a FIFO, which would keep the start waiting; a folder) stays as it is, unopened where it can
// be told at a look. Opened for writing, as an exclusive lock needs on some network file systems.
int OpenLockFile(const std::string& name) {
    struct stat found;
    if (lstat(name.c_str(), &found) == 0 && !IsPlainFile(found)) return -1;
    // Not inherited by the scripts the tool starts, which outlive it.
    const int file =
        open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (file < 0) return -1;
    // Whatever was put there after the look.
    struct stat opened;
    if (fstat(file, &opened) != 0 || !IsPlainFile(opened)) {
        close(file);
        return -1;
    }
    return file;
}

}  // namespace

// A kernel lock on a file at the root of the stand-in drive, beside the phase log: the drive, not the
// user's home, is what two copies must not share. The kernel lets go of it when the process ends,
// however it ends; what the file holds means nothing.
SingleCopy TakeSingleCopyLock(const wxString& systemDrive) {
    const std::string name(FileName(systemDrive + "\\Velmor_Svcmend.lock").fn_str());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int file = OpenLockFile(name);
        if (file < 0) return SingleCopy::CannotTell;
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(file);
            return error == EWOULDBLOCK ? SingleCopy::AnotherRuns : SingleCopy::CannotTell;
        }
        if (NamesFile(name, file)) {
            g_lockFile = file;
            g_lockName = name;
            return SingleCopy::Alone;
        }
        close(file);
    }
    return SingleCopy::CannotTell;
}

// The file goes while it is still locked, and only while its name is still this copy's: a file put
// there since this one was removed or renamed is another copy's lock. One that cannot be removed (a
// drive root no longer writable) stays, and stops nobody.
void ReleaseSingleCopyLock() {
    if (g_lockFile < 0) return;
    if (NamesFile(g_lockName, g_lockFile)) unlink(g_lockName.c_str());
    close(g_lockFile);
    g_lockFile = -1;
}

// _exit once the handlers registered for a quick exit have run: the tool registers none, the window
// tests one to print what they saw.
void EndAtOnce(int exitCode) {
    std::fflush(nullptr);
    std::quick_exit(exitCode);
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
