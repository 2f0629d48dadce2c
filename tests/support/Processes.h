#pragma once

#include <sys/types.h>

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

// Changes this process's environment, as a child does before it starts a program: "NAME=VALUE" sets a
// variable, "NAME" removes it.
void ApplyEnvironment(const std::vector<std::string>& entries);
