/*
 * Keeps each message's English and Czech wording and the error caption, puts the path into the
 * chosen wording, and shows the result in a modal error box with an OK button. MessageText finds
 * the row for the message, picks the language and may add the administrator hint. ShowMessage
 * joins that text with MessageCaption, so a box's caption and body are always in the same
 * language.
 */
#include "mainwindow/Messages.h"

#include <wx/msgdlg.h>

#include "platform/Platform.h"

namespace {

// One text of the tool in both interface languages.
struct Words {
    const wchar_t* english;
    const wchar_t* czech;
    // Takes the language flag of the call, so one table row serves both interfaces.
    wxString In(bool inCzech) const { return inCzech ? czech : english; }
};

struct Text {
    Message message;
    Words words;
};

// %s stands for the path of the file or folder.
const Text kTexts[] = {
    {Message::PhaseLogNotWritable,
     {L"Velmor Svcmend cannot write the file %s, in which it notes its progress. The tool goes on without "
      L"it.",
      L"Velmor Svcmend nemůže zapsat soubor %s, do kterého si zaznamenává postup. Nástroj pokračuje bez "
      L"něj."}},
    {Message::RepairNotStarted,
     {L"The repair script %s could not be written or started. Nothing was changed.",
      L"Opravný skript %s se nepodařilo zapsat nebo spustit. Nic nebylo změněno."}},
    {Message::AlreadyRunning,
     {L"Velmor Svcmend is already running on this computer. This copy closes now.",
      L"Velmor Svcmend už na tomto počítači běží. Tato kopie se nyní zavře."}},
    {Message::CleanupNotStarted,
     {L"Velmor Svcmend could not remove itself. Delete the folder %s yourself. The tool closes now.",
      L"Velmor Svcmend se nemohl odstranit. Smažte složku %s sami. Nástroj se nyní zavře."}},
    {Message::CleanupNorRestart,
     {L"Velmor Svcmend could not remove itself or restart the computer. Delete the folder %s yourself, then "
      L"restart the computer. The tool closes now.",
      L"Velmor Svcmend se nemohl odstranit ani restartovat počítač. Smažte složku %s sami a poté počítač "
      L"restartujte. Nástroj se nyní zavře."}},
};

// Where writing the system drive needs administrator rights, the user is told how to get them.
const Words kAdministratorHint{L"Next time, start it as administrator.", L"Příště jej spusťte jako správce."};

const Words kCaption{L"Velmor Svcmend - Error", L"Velmor Svcmend - Chyba"};

}  // namespace

wxString MessageText(Message message, bool czech, const wxString& path) {
    wxString text;
    // If no row matches the message, the text stays empty.
    for (const Text& row : kTexts)
        if (row.message == message) text = wxString::Format(row.words.In(czech), path);
    // Only the unwritable-log message gets the hint, and only when the platform reports that
    // writing the drive needs administrator rights; the hint follows after one space and is in the
    // same language as the message.
    if (message == Message::PhaseLogNotWritable && platform::DriveNeedsAdministrator())
        text += " " + kAdministratorHint.In(czech);
    return text;
}

wxString MessageCaption(bool czech) {
    return kCaption.In(czech);
}

void ShowMessage(wxWindow* parent, Message message, bool czech, const wxString& path) {
    wxMessageBox(MessageText(message, czech, path), MessageCaption(czech), wxOK | wxICON_ERROR | wxCENTRE,
                 parent);
}
