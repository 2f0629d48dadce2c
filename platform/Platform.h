#pragma once

#include <wx/string.h>

class wxEvtHandler;

// What the tool needs of Windows, in one place. Each call has a Windows side (platform/windows)
// and a stand-in side for other systems (platform/posix); CMake picks one.
namespace platform {

// The system drive ("C:" on Windows): the value of the environment variable "systemdrive",
// empty when it is unset.
wxString SystemDrive();

// The canonical name of the user's language, such as "cs_CZ" for Czech (Czech Republic); empty when
// it is not known. On Windows that of the user default locale.
wxString UserLanguage();

// Turns a path built the Windows way (drive + "\folder\file") into a name the file system here
// takes. File contents keep their backslashes; only the name handed to the file system changes.
wxString FileName(const wxString& systemPath);

// Whether the tool runs without the administrator rights that writing at the root of the system drive
// takes, so that a user who cannot write there is told to start it as administrator. False when it
// cannot be told.
bool LacksAdministratorRights();

// Whether another process has the file open, so that replacing the file would change it under that
// process (an interpreter reads a batch file afresh for every line).
bool HeldByAnotherProcess(const wxString& fileName);

// Moves the file `from` to the name `to` in one step, replacing a file of that name: a reader finds
// the old file or the new one, never neither. The moved file takes the mode of the one it replaces,
// where the system has modes that say who may read, change or run a file; on Windows the only such
// mode is read-only, which would make the file stick, so none is taken there. False when the system
// refuses; both files then stay as they were.
bool MoveReplacing(const wxString& from, const wxString& to);

// Only one copy of the tool runs per system drive. The lock is held from the start until the tool
// ends; a copy that ends without releasing it (killed) leaves nothing that stops the next one.
enum class SingleCopy {
    Alone,        // this copy holds the lock now
    AnotherRuns,  // another copy holds it
    CannotTell,   // the lock cannot be taken at all (a drive root that cannot be written): run alone
};
SingleCopy TakeSingleCopyLock(const wxString& systemDrive);
// Lets go of the lock taken; nothing when none is held, so also when called twice. Touches nothing
// of the toolkit, so that it can run on the way out.
void ReleaseSingleCopyLock();

// Ends this process at once with `exitCode`. What is still buffered is written out first; then
// nothing of the process runs any more: no exit processing of the run-time library's, no library
// unloaded, no destructor, so that the end takes no time that a script ending the tool could meet.
[[noreturn]] void EndAtOnce(int exitCode);

// Opens a web page in the user's browser. Nothing is reported when no browser can be started.
void OpenWebPage(const wxString& address);

// Starts a batch script as a hidden child process without waiting for it. The command line is the
// script's own path; `parent` gets the process object's end-of-process event. The script runs in
// `workingFolder`, a Windows-style path: a folder that is a process's current folder cannot be
// removed, and the clean-up script removes the tool's own. Gives the process id, or 0 when the
// script could not be started.
long StartHiddenScript(const wxString& scriptPath, const wxString& workingFolder, wxEvtHandler* parent);

// Ends a script that StartHiddenScript started and that still runs, with the programs it started, and
// returns once they can no longer keep the clean-up from removing files they had open.
void EndScript(long pid);

}  // namespace platform
