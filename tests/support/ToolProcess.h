#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/StandInDrive.h"

// The folder the tool is started from: its own, as its shortcut starts it; the root of the drive, as a
// command prompt there does; or the scratch space beside the drive, which holds nothing of the tool.
enum class StartFolder { Tool, DriveRoot, Scratch };

// The real executable, installed in a stand-in drive and started as a user would, by default from its
// folder, with the stand-in command interpreter as COMSPEC and a transcript of the Windows commands.
class ToolProcess {
  public:
    // `environment` entries ("NAME=VALUE", or "NAME" to remove one) come on top of the test's own.
    explicit ToolProcess(const StandInDrive& drive, const std::vector<std::string>& environment = {},
                         const std::vector<std::string>& arguments = {},
                         StartFolder from = StartFolder::Tool);
    ~ToolProcess();  // ends the process if it is still there, and the interpreters it started
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // The exit code once the process has ended within `timeout`; nothing if it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Whether every script interpreter the tool started has ended within `timeout`.
    bool WaitForScripts(std::chrono::milliseconds timeout) const;

    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
    std::string m_transcriptEntry;  // "SVCMEND_CMD_LOG=...", unique to the test's drive
};
