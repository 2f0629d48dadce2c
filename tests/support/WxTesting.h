#pragma once

#include <wx/log.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What the toolkit's error log received, kept for the tests to read.
class CollectedLog : public wxLog {
  public:
    static std::vector<std::string>& Messages();

  protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;
};

// Dispatches pending events for a while, as the main loop would.
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));
// Pumps until `done` holds or `timeout` passes; says whether it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A click on a button or link as the control itself raises it: the event starts at the control and
// travels up through its parents to the window's event table.
void Click(wxWindow* control);
