#include <wx/utils.h>

#include "platform/Platform.h"

namespace platform {

wxString SystemDrive() {
    wxString drive;
    wxGetEnv("systemdrive", &drive);
    return drive;
}

}  // namespace platform
