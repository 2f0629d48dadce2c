#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <vector>

// The two batch scripts the tool writes for the Windows command interpreter. Paths are built the
// Windows way from the system drive value; the lines keep %windir%, %systemdrive% and
// %COMPUTERNAME% for the interpreter to expand.

// Both scripts run at the root of the system drive, outside the tool folder they may remove.
wxString ScriptFolder(const wxString& drive);

// The folder the tool lives in, which the clean-up script removes.
wxString ToolFolder(const wxString& drive);

wxString RepairScriptPath(const wxString& drive);
std::vector<wxString> RepairScriptLines(const wxString& drive);
// Replaces the script whole (CR LF, the ANSI code page). True only when the file at the script's
// path then holds exactly the script.
bool WriteRepairScript(const wxString& drive);

enum class CleanupVariant { Plain, Restart };

// What stands at the phase log's path as the clean-up script is written. The interpreter's `del` on a
// folder deletes every file in it, so a folder there gets no delete line: it is not the tool's.
enum class LogAtPath { FileOrNothing, Folder };

wxString CleanupScriptPath(const wxString& drive);
std::vector<wxString> CleanupScriptLines(const wxString& drive, CleanupVariant variant,
                                         LogAtPath log = LogAtPath::FileOrNothing);
// Replaces the script whole (CR LF, UTF-8 without byte-order mark), for what stands at the log's path now.
bool WriteCleanupScript(const wxString& drive, CleanupVariant variant);

// Writes the clean-up script and starts it hidden without waiting; false when it could not be written
// or started.
bool StartCleanup(wxEvtHandler* parent, const wxString& drive, CleanupVariant variant);
