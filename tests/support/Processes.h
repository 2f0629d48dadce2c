#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Processes other than this one whose environment holds `entry` ("NAME=VALUE") exactly, with their
// command lines (arguments joined by blanks): how a test finds the interpreters a tool it started has
// started in turn. A process that has ended shows no environment, even before it is reaped.
struct FoundProcess {
    pid_t pid;
    std::string commandLine;
};
std::vector<FoundProcess> ProcessesWith(const std::string& entry);

// A process's entry under /proc ("environ", "cmdline") whole, or nothing when it cannot be read: a
// process that ends while the listing reads it takes its entries with it.
std::optional<std::string> ReadProcessEntry(const std::filesystem::path& entry);

// Changes this process's environment, as a child does before it starts a program: "NAME=VALUE" sets a
// variable, "NAME" removes it.
void ApplyEnvironment(const std::vector<std::string>& entries);
