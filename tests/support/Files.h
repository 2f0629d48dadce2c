#pragma once

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Whole files as bytes, so that tests compare exactly what is on disk.
std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);

// Joins lines, each followed by CR LF.
std::string CrLf(std::initializer_list<std::string> lines);
