#pragma once

#include <wx/string.h>

#include <string>

// Whether the file holds exactly `bytes`, no more, no less. A write's own result does not prove it:
// a write that fails half-way can still put a truncated file in place, and where another process
// holds the old file open, replacing it can succeed on a file that is about to vanish.
bool FileHolds(const wxString& name, const std::string& bytes);
