#pragma once

#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What the user was told, kept for the tests to read: the toolkit's error log, and the texts of the
// message boxes, which are answered with OK unseen instead of waiting for a click nobody makes.
class CollectedLog : public wxLog, public wxModalDialogHook {
  public:
    static std::vector<std::string>& Messages();
    static std::vector<std::string>& Captions();  // of the message boxes, in order
    static void Clear();

  protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// Dispatches pending events for a while, as the main loop would.
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));
// Pumps until `done` holds or `timeout` passes; says whether it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A click on a button or link as the control itself raises it: the event starts at the control and
// travels up through its parents to the window's event table.
void Click(wxWindow* control);
