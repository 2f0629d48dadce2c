#include "support/Files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

FolderContents ReadFolder(const fs::path& folder) {
    FolderContents contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_directory())
            contents[name + "/"];
        else
            contents[name] = ReadBytes(entry.path());
    }
    return contents;
}

std::string Changes(const FolderContents& before, const FolderContents& after) {
    std::string changes;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            changes += "gone: " + name + "\n";
        else if (now->second != bytes)
            changes += "changed: " + name + "\n";
    }
    for (const auto& entry : after)
        if (!before.count(entry.first)) changes += "new: " + entry.first + "\n";
    return changes;
}
