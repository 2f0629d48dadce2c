#pragma once

#include <wx/string.h>

class wxWindow;

// The tool's own messages to the user, in the interface's language. Each says what went wrong and
// what happens next.
enum class Message {
    PhaseLogNotWritable,  // the phase log at the root of the system drive cannot be written; %s: the log
    RepairNotStarted,     // the repair script could not be written whole or started; %s: the script
    AlreadyRunning,       // another copy runs on this computer; this one ends
    CleanupNotStarted,    // Yes or Cancel: the tool could not remove itself; %s: the tool folder
    CleanupNorRestart,    // the countdown's end: neither removed nor restarted; %s: the tool folder
};

// The message's text, naming the file or folder it is about. A log that cannot be written is, for a
// tool running `withoutAdministratorRights`, followed by the advice to start it as administrator.
wxString MessageText(Message message, bool czech, const wxString& path = wxString(),
                     bool withoutAdministratorRights = false);
// The caption of every message box of the tool: its name, and a word in the interface's language.
wxString MessageCaption(bool czech);

// Shows the message at once in a modal box over `parent` (none: centred on the screen) and returns
// when the user has closed it. The toolkit's own log would show it only at idle time.
void ShowMessage(wxWindow* parent, Message message, bool czech, const wxString& path = wxString());
