#include "mainwindow/Messages.h"

#include "platform/Platform.h"

namespace {

struct Text {
    Message message;
    const wchar_t* english;
    const wchar_t* czech;
};

// %s stands for the file's path.
const Text kTexts[] = {
    {Message::PhaseLogNotWritable,
     L"Velmor Svcmend cannot write the file %s. The tool must be able to write this file to run.",
     L"Velmor Svcmend nemůže zapsat soubor %s. Nástroj musí mít možnost tento soubor zapisovat."},
    {Message::RepairNotStarted, L"The repair script %s could not be written or started. Nothing was changed.",
     L"Opravný skript %s se nepodařilo zapsat nebo spustit. Nic nebylo změněno."},
};

// Where writing the system drive needs administrator rights, the user is told how to get them.
const struct {
    const wchar_t* english;
    const wchar_t* czech;
} kAdministratorHint{L"Start it as administrator.", L"Spusťte jej jako správce."};

}  // namespace

wxString MessageText(Message message, bool czech, const wxString& path) {
    wxString text;
    for (const Text& row : kTexts)
        if (row.message == message) text = wxString::Format(czech ? row.czech : row.english, path);
    if (message == Message::PhaseLogNotWritable && platform::DriveNeedsAdministrator())
        text += " " + wxString(czech ? kAdministratorHint.czech : kAdministratorHint.english);
    return text;
}
