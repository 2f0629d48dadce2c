// clang-format off
#include <windows.h>  // first: shellapi.h and tlhelp32.h rely on it
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on
#include "platform/Platform.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstdio>

#include "platform/ProcessTree.h"

namespace platform {

wxString FileName(const wxString& systemPath) {
    return systemPath;
}

wxString UserLanguage() {
    // By canonical name: the toolkit names Czech (Czech Republic) "Czech (Czechia)" in this version.
    return wxLocale::GetLanguageCanonicalName(wxLocale::GetSystemLanguage());
}

// Membership that counts: under User Account Control a session that has not been elevated holds the
// Administrators group for denial only, and the check then says no.
bool LacksAdministratorRights() {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    const bool told = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return told && !member;
}

bool HeldByAnotherProcess(const wxString& fileName) {
    // Asked for with no sharing at all, the file cannot be opened while any other handle is open on it.
    const HANDLE file = CreateFileW(fileName.wc_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

// The moved file keeps the mode of a new file. Written through, so that the move is on the disk when
// the call returns. Windows refuses to replace a read-only file, but Wine replaces it: the refusal is
// made here, so that both keep such a file.
bool MoveReplacing(const wxString& from, const wxString& to) {
    const DWORD attributes = GetFileAttributesW(to.wc_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    return MoveFileExW(from.wc_str(), to.wc_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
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

// ExitProcess would first have every library detach.
void EndAtOnce(int exitCode) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    ExitProcess(static_cast<UINT>(exitCode));  // not reached: the process ends with its own thread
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

// When the process started, in the system's 100 ns units; 0 when it cannot be told.
std::uint64_t StartOf(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return (std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Every process whose start can be told: one that cannot be asked could not be ended either.
std::vector<ProcessRecord> RunningProcesses() {
    std::vector<ProcessRecord> running;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return running;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;
        running.push_back({entry.th32ProcessID, entry.th32ParentProcessID, StartOf(process)});
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return running;
}

// The processes ended so far. Their handles are held to the end: an id stays theirs while a handle is
// open, so that no other process can take one of them meanwhile.
class Ending {
  public:
    ~Ending() {
        for (const HANDLE process : m_handles) CloseHandle(process);
    }

    // Ends the process the listing showed, unless its id has changed hands since.
    void End(const ProcessRecord& record) {
        m_ended.push_back(record);  // also when it cannot be ended, so that it is not tried again
        const DWORD access = PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
        const HANDLE process = OpenProcess(access, FALSE, record.id);
        if (!process) return;
        if (StartOf(process) != record.started || !TerminateProcess(process, 1)) {
            CloseHandle(process);
            return;
        }
        m_handles.push_back(process);
    }

    // Until the processes ended since the last wait are gone, so that they start nothing more and hold
    // no file open; a second at most.
    void WaitForThem() {
        const ULONGLONG deadline = GetTickCount64() + 1000;
        for (; m_waitedFor < m_handles.size(); ++m_waitedFor) {
            const ULONGLONG now = GetTickCount64();
            WaitForSingleObject(m_handles[m_waitedFor], now < deadline ? DWORD(deadline - now) : 0);
        }
    }

    const std::vector<ProcessRecord>& Ended() const { return m_ended; }

  private:
    std::vector<ProcessRecord> m_ended;
    std::vector<HANDLE> m_handles;
    size_t m_waitedFor = 0;  // the handles before this one have been waited for
};

}  // namespace

// The interpreter first, so that it starts no further line of the script, then what it started,
// generation by generation: each ended before the next is listed.
void EndScript(long pid) {
    wxLogNull quiet;
    Ending ending;
    const HANDLE interpreter = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!interpreter) return;
    const ProcessRecord script{DWORD(pid), 0, StartOf(interpreter)};
    CloseHandle(interpreter);
    ending.End(script);
    ending.WaitForThem();
    for (auto next = StartedBy(ending.Ended(), RunningProcesses()); !next.empty();
         next = StartedBy(ending.Ended(), RunningProcesses())) {
        for (const ProcessRecord& process : next) ending.End(process);
        ending.WaitForThem();
    }
}

}  // namespace platform
