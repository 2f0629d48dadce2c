#include "mainwindow/PhaseLog.h"

#include <wx/log.h>
#include <wx/textfile.h>

#include "mainwindow/FileBytes.h"
#include "platform/Platform.h"

namespace {

struct Phase {
    Screen screen;
    const char* marker;
    const char* testWord;
};

// In the order the readers test them.
constexpr Phase kPhases[] = {
    {Screen::Agreement, "Phase: One", "One"},
    {Screen::Description, "Phase: Two", "Two"},
    {Screen::WorkInProgress, "Phase: Three", "Three"},
    {Screen::Countdown, "Phase: Four", "Four"},
};

}  // namespace

PhaseLog::PhaseLog(const wxString& systemDrive) : m_path(systemDrive + "\\info_log.txt") {}

wxString PhaseLog::Marker(Screen screen) {
    for (const Phase& phase : kPhases)
        if (phase.screen == screen) return phase.marker;
    return wxString();
}

bool PhaseLog::Write(Screen screen) const {
    // A log that cannot be written is the caller's to report, in the tool's own words.
    const wxString name = platform::FileName(m_path);
    const std::string bytes = CrLfBytes({Marker(screen)}, wxConvUTF8);
    return WriteWholeFile(name, bytes) && FileHolds(name, bytes);
}

wxString PhaseLog::FirstLine() const {
    // A log that cannot be read names no screen, and the readers know what to do then.
    wxLogNull quiet;
    const wxString name = platform::FileName(m_path);
    wxTextFile file;
    if (!file.Open(name) || file.GetLineCount() == 0) return wxString();
    return file.GetFirstLine();
}

std::vector<Screen> PhaseLog::ScreensNamed() const {
    const wxString line = FirstLine();
    std::vector<Screen> named;
    for (const Phase& phase : kPhases)
        if (line.Find(phase.testWord) != wxNOT_FOUND) named.push_back(phase.screen);
    return named;
}
