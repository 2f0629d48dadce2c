#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/Processes.h"

namespace fs = std::filesystem;

// One fresh Wine prefix for the whole run. Booting a prefix takes several seconds, so it is made once;
// a windowless command interpreter waiting on its input keeps the Wine session up between tests,
// which also shows afterwards whether anything ended that session.
class WinePrefix {
  public:
    WinePrefix();   // mktemp, wineboot, session keeper
    ~WinePrefix();  // wineserver -k, then the folder goes
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // The prefix of this run, made by the test environment.
    static WinePrefix& Current();

    fs::path DriveC() const { return m_prefix / "drive_c"; }
    fs::path Scratch() const { return m_root; }  // beside the prefix, for recorders

    // Runs `wine arguments...` in this prefix from `folder`, in English (LANG=en_US.UTF-8, no LC_*,
    // LANGUAGE or BROWSER) unless `environment` says otherwise: its entries are "NAME=VALUE", or "NAME"
    // to remove one. Output goes to a log that a failed run shows at its end, or to `output` when named.
    pid_t StartWine(const std::vector<std::string>& arguments, const fs::path& folder,
                    const std::vector<std::string>& environment = {}, int input = -1,
                    const fs::path& output = {}) const;
    // Runs `wine arguments...` to its end and returns what it printed.
    std::string Output(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) const;

    // The Linux processes of this prefix (Wine gives each Windows process one), with the Windows
    // command lines that Wine writes over their arguments.
    using Process = FoundProcess;
    std::vector<Process> Processes() const;
    // Whether a process of this prefix has `text` in its command line.
    bool Runs(const std::string& text) const;
    // Kills the processes of this prefix whose command line holds `text` and waits until they are gone.
    bool EndProcesses(const std::string& text, std::chrono::milliseconds timeout) const;
    bool WaitUntilNoProcess(const std::string& text, std::chrono::milliseconds timeout) const;

    bool SessionKeeperRuns() const;

    bool showLog = false;  // on the way out, for a failed run

  private:
    fs::path Log() const { return m_root / "wine.log"; }
    void Boot();
    void ShutDown();

    fs::path m_root;
    fs::path m_prefix;
    pid_t m_keeper = -1;
    int m_keeperInput = -1;
};

// The exit code of a child of this process once it has ended within `timeout`.
std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds timeout);
