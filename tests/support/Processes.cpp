#include "support/Processes.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::vector<FoundProcess> ProcessesWith(const std::string& entry) {
    std::vector<FoundProcess> found;
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid == getpid()) continue;
        std::ifstream environment(it->path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable != entry) continue;
            std::ifstream arguments(it->path() / "cmdline", std::ios::binary);
            std::string commandLine{std::istreambuf_iterator<char>(arguments),
                                    std::istreambuf_iterator<char>()};
            for (char& c : commandLine)
                if (c == '\0') c = ' ';
            if (!commandLine.empty()) commandLine.pop_back();
            found.push_back({pid, commandLine});
            break;
        }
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
