#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

// Whole files as bytes, so that tests compare exactly what is on disk.
std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);

// Joins lines, each followed by CR LF.
std::string CrLf(std::initializer_list<std::string> lines);

// Everything under a folder by its path relative to that folder: each file with its bytes, each
// folder as its path with a trailing slash and nothing.
using FolderContents = std::map<std::string, std::string>;
FolderContents ReadFolder(const fs::path& folder);
// The paths whose entries differ between two readings, one a line: empty when nothing changed.
std::string Changes(const FolderContents& before, const FolderContents& after);
