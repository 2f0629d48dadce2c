#include "mainwindow/FileBytes.h"

#include <wx/file.h>
#include <wx/log.h>

bool FileHolds(const wxString& name, const std::string& bytes) {
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(name) || file.Length() != static_cast<wxFileOffset>(bytes.size())) return false;
    std::string read(bytes.size(), '\0');
    return file.Read(read.data(), read.size()) == static_cast<ssize_t>(read.size()) && read == bytes;
}
