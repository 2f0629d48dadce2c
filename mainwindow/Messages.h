#pragma once

#include <wx/string.h>

// The tool's own messages to the user, in the interface's language.
enum class Message {
    PhaseLogNotWritable,  // the phase log at the root of the system drive cannot be written
    RepairNotStarted,     // the repair script could not be written whole or started
};

// The message's text, naming the file it is about.
wxString MessageText(Message message, bool czech, const wxString& path);
