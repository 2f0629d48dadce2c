/*
 * Finds processes through /proc by an exact entry in their environment. Each process's environ and
 * cmdline are read whole with plain read calls, so a process that vanishes midway yields nothing
 * instead of an exception. ApplyEnvironment edits this process's own environment from the same
 * NAME=VALUE form.
 */
#include "support/Processes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace fs = std::filesystem;

// read(2) rather than a stream: libstdc++ throws from a stream whose read fails, whatever its
// exception mask.
std::optional<std::string> ReadProcessEntry(const fs::path& entry) {
    const int file = open(entry.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(file, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            close(file);
            // Only a clean end of file returns the bytes; on a read error, whatever was read is
            // dropped.
            return count == 0 ? std::optional<std::string>(bytes) : std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

std::vector<FoundProcess> ProcessesWith(const std::string& entry) {
    std::vector<FoundProcess> found;
    std::error_code error;
    // The error_code overloads keep the scan from throwing as /proc entries disappear. An error
    // ends the scan with what was found so far.
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename();
        // Only all-digit names are processes; names such as "self" are skipped, which also keeps
        // stoi from failing.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid == getpid()) continue;
        const std::optional<std::string> environment = ReadProcessEntry(it->path() / "environ");
        if (!environment) continue;
        bool holds = false;
        for (size_t at = 0; at < environment->size() && !holds;) {
            // Entries are NUL-separated, and min covers a last entry with no trailing NUL, where
            // find gives npos. Comparing the whole span means "A=1" does not match "A=10".
            const size_t end = std::min(environment->find('\0', at), environment->size());
            holds = environment->compare(at, end - at, entry) == 0;
            at = end + 1;
        }
        if (!holds) continue;
        std::optional<std::string> commandLine = ReadProcessEntry(it->path() / "cmdline");
        if (!commandLine) continue;
        // Arguments end with NULs; Wine pads the Windows command line it writes over them with more.
        for (char& c : *commandLine)
            if (c == '\0') c = ' ';
        // Cuts the blanks left by the NULs. On an all-blank line, npos + 1 wraps to 0 and
        // everything is erased.
        commandLine->erase(commandLine->find_last_not_of(' ') + 1);
        found.push_back({pid, *commandLine});
    }
    return found;
}

void ApplyEnvironment(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos)
            unsetenv(entry.c_str());
        else
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}
