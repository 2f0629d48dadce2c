// Every message of the tool, whole, in both languages: the advice to start the tool as administrator
// follows the unwritable log alone, and only where the tool runs without those rights.
#include "mainwindow/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected message: which Message, in which language, and its template.
struct Row {
    Message message;
    bool czech;
    const char* text;  // UTF-8, %s for the path
};

// Ten rows, each of the five messages in both languages; the advice sentence is left out here and
// added by the test where it belongs.
const Row kRows[] = {
    {Message::PhaseLogNotWritable, false,
     "Velmor Svcmend cannot write the file %s, in which it notes its progress. The tool goes on without it."},
    {Message::PhaseLogNotWritable, true,
     "Velmor Svcmend nemůže zapsat soubor %s, do kterého si zaznamenává postup. Nástroj pokračuje bez něj."},
    {Message::RepairNotStarted, false,
     "The repair script %s could not be written or started. Nothing was changed."},
    {Message::RepairNotStarted, true,
     "Opravný skript %s se nepodařilo zapsat nebo spustit. Nic nebylo změněno."},
    {Message::AlreadyRunning, false,
     "Velmor Svcmend is already running on this computer. This copy closes now."},
    {Message::AlreadyRunning, true, "Velmor Svcmend už na tomto počítači běží. Tato kopie se nyní zavře."},
    {Message::CleanupNotStarted, false,
     "Velmor Svcmend could not remove itself. Delete the folder %s yourself. The tool closes now."},
    {Message::CleanupNotStarted, true,
     "Velmor Svcmend se nemohl odstranit. Smažte složku %s sami. Nástroj se nyní zavře."},
    {Message::CleanupNorRestart, false,
     "Velmor Svcmend could not remove itself or restart the computer. Delete the folder %s yourself, then "
     "restart the computer. The tool closes now."},
    {Message::CleanupNorRestart, true,
     "Velmor Svcmend se nemohl odstranit ani restartovat počítač. Smažte složku %s sami a poté počítač "
     "restartujte. Nástroj se nyní zavře."},
};

// Replaces the first %s only and returns a text without one unchanged. "The repair script %s could
// not…" with C:\info_log.txt becomes "The repair script C:\info_log.txt could not…", while the
// AlreadyRunning texts pass through as they are.
std::string WithPath(std::string text, const std::string& path) {
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

}  // namespace

TEST(Messages, WholeTextsWithTheAdviceOnlyAfterTheUnwritableLog) {
    // The same path serves every message; only its substitution is checked, not what it names.
    const std::string path = "C:\\info_log.txt";
    for (const Row& row : kRows) {
        // Each row is checked with and without administrator rights, 20 checks in all, which shows
        // that the rights flag changes no other message.
        for (const bool withoutRights : {false, true}) {
            SCOPED_TRACE(std::string(row.text) + (withoutRights ? ", without rights" : ", with rights"));
            std::string expected = WithPath(row.text, path);
            // The advice follows the template after one space, in the row's language.
            if (row.message == Message::PhaseLogNotWritable && withoutRights)
                expected += row.czech ? " Příště jej spusťte jako správce."
                                      : " Next time, start it as administrator.";
            // Compared as UTF-8 so that the Czech letters match byte for byte.
            EXPECT_EQ(MessageText(row.message, row.czech, path, withoutRights).utf8_string(), expected);
        }
    }
}
