#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

// Whether the file holds exactly `bytes`, no more, no less. A write's own result does not prove it:
// a write that fails half-way can still put a truncated file in place, and where another process
// holds the old file open, replacing it can succeed on a file that is about to vanish.
bool FileHolds(const wxString& name, const std::string& bytes);

// Writes the file whole as `bytes` through a temporary file beside it that then takes its name in one
// step, so that a reader finds the old file or the new one, never a part. False when the new file is
// not in place; the folder then holds what it held before, a read-only or held old file included. A
// new file gets the usual mode of a new file; an existing one keeps its mode as platform::MoveReplacing
// says. The toolkit's messages are kept back: the caller tells the user in its own words.
bool WriteWholeFile(const wxString& name, const std::string& bytes);

// The lines, each followed by CR LF, in the encoding `conv`; empty where it cannot carry them.
std::string CrLfBytes(const std::vector<wxString>& lines, const wxMBConv& conv);
