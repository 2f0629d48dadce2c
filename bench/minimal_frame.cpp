// A bare frame of the tool's size and style, shown at once: what start-up costs without the tool.
#include <wx/app.h>
#include <wx/frame.h>

class MinimalFrameApp : public wxApp {
  public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Minimal frame", wxDefaultPosition, wxSize(670, 441),
                                  wxSYSTEM_MENU);
        frame->Centre();
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);
