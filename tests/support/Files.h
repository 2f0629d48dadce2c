#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

// Whole files as bytes, so that tests compare exactly what is on disk.
std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);

// Joins lines, each followed by CR LF.
std::string CrLf(std::initializer_list<std::string> lines);

// Everything under `folder`, a line for each by path relative to it, in name order: "name/" for a
// folder, "name -> target" for a link (not followed), "name = bytes" for a file (unprintable bytes
// in hex: "<0d><0a>"), "name (not a plain file)" for anything else, which is not opened; so that two
// listings are equal only when no file came, went or changed, and a failure shows the lines that
// differ. Long files show as their size and a hash of their bytes.
std::string Listing(const fs::path& folder);

// The names in `folder`, itself only, in name order.
std::set<std::string> Entries(const fs::path& folder);
