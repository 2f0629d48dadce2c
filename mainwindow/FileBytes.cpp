#include "mainwindow/FileBytes.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "platform/Platform.h"

namespace {

// A new empty file, open for writing, of a name no other file has, in the target's folder so that
// the move stays on one file system. The toolkit picks the name but makes the file for its owner
// alone; it is made again, exclusively, with the mode any new file gets. Empty when there is none.
wxString CreateTempBeside(const wxString& target, wxFile& file) {
    const wxString temp = wxFileName::CreateTempFileName(target, &file);
    file.Close();
    if (temp.empty() || !wxRemoveFile(temp) || !file.Create(temp, false, wxS_DEFAULT)) return wxString();
    return temp;
}

}  // namespace

bool FileHolds(const wxString& name, const std::string& bytes) {
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(name) || file.Length() != static_cast<wxFileOffset>(bytes.size())) return false;
    std::string read(bytes.size(), '\0');
    return file.Read(read.data(), read.size()) == static_cast<ssize_t>(read.size()) && read == bytes;
}

bool WriteWholeFile(const wxString& name, const std::string& bytes) {
    wxLogNull quiet;
    wxFile file;
    const wxString temp = CreateTempBeside(name, file);
    if (temp.empty()) return false;
    const bool inPlace = file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close() &&
                         platform::MoveReplacing(temp, name);
    if (!inPlace) {
        file.Close();
        wxRemoveFile(temp);
    }
    return inPlace;
}

std::string CrLfBytes(const std::vector<wxString>& lines, const wxMBConv& conv) {
    wxString text;
    for (const wxString& line : lines) text += line + "\r\n";
    const wxScopedCharBuffer bytes = text.mb_str(conv);
    return std::string(bytes.data(), bytes.length());
}
