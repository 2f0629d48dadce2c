/*
 * Byte-exact file helpers for tests: whole-file reads and writes, CR LF joining, and a recursive
 * Listing built on ReadBytes whose sorted lines make two snapshots of a tree comparable.
 */
#include "support/Files.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Missing parent folders are created first, so a path inside a fresh folder can be written.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string Listing(const fs::path& folder) {
    constexpr size_t kShown = 64;
    // Keyed by the name plus its marker, so the lines come out in name order whatever order the
    // directory walk visits them in.
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            entries[name + " -> "] = fs::read_symlink(entry.path()).string();
            continue;
        }
        if (entry.is_directory()) {
            // operator[] alone inserts an empty value, so the line is just the name and its
            // marker.
            entries[name + "/"];
            continue;
        }
        // A FIFO, say, which reading would wait on.
        if (!entry.is_regular_file()) {
            entries[name + " (not a plain file)"];
            continue;
        }
        const std::string bytes = ReadBytes(entry.path());
        std::string& shown = entries[name + " = "];
        // Files over 64 bytes show as size and std::hash, for example "100 bytes, hash N". Equal
        // contents give equal lines within one run.
        if (bytes.size() > kShown) {
            shown = std::to_string(bytes.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>()(bytes));
            continue;
        }
        for (const unsigned char byte : bytes) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "<%02x>", byte);
            // '<' is escaped too, so a literal '<' in a file cannot be read as the start of an
            // escape such as <0d>.
            shown += std::isprint(byte) && byte != '<' ? std::string(1, byte) : escaped;
        }
    }
    std::string listing;
    for (const auto& [name, shown] : entries) listing += name + shown + "\n";
    return listing;
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}
