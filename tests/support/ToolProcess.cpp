#include "support/ToolProcess.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "support/Processes.h"

ToolProcess::ToolProcess(const StandInDrive& drive, const std::vector<std::string>& environment,
                         const std::vector<std::string>& arguments, StartFolder from) {
    // Done before fork, so a failed copy throws in the test and not in the child.
    const fs::path executable = drive.InstallExecutable();
    const fs::path folder = from == StartFolder::Tool        ? drive.tool
                            : from == StartFolder::DriveRoot ? drive.drive
                                                             : drive.root;
    // The same value the child sets as SVCMEND_CMD_LOG, so ProcessesWith finds exactly the
    // processes carrying this drive's transcript.
    m_transcriptEntry = "SVCMEND_CMD_LOG=" + drive.Transcript().string();
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // The child leaves through _exit, so the parent's atexit handlers and stream buffers do
        // not run a second time; 127 marks a start that failed.
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("systemdrive", drive.drive.c_str(), 1);
        setenv("COMSPEC", SVCMEND_CMD_STANDIN, 1);
        setenv("SVCMEND_CMD_LOG", drive.Transcript().c_str(), 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        // Applied last, so a test's entries can override or remove any of the variables set above.
        ApplyEnvironment(environment);
        // The strings are duplicated because execv takes non-const char*. They are never freed,
        // since the image is replaced or the child exits.
        std::vector<char*> argv{strdup(executable.c_str())};
        for (const std::string& argument : arguments) argv.push_back(strdup(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

ToolProcess::~ToolProcess() {
    // A zero timeout polls once; getting nothing back means the child still runs.
    if (!WaitForExit(std::chrono::milliseconds(0))) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    // The interpreters the tool started outlive it, perhaps still sleeping on their delay, and
    // would go on writing into a drive the test is about to remove. They carry the transcript
    // this process gave the tool; killed, they vanish from that search (a zombie shows no
    // environment), which is waited for within bounds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (auto left = ProcessesWith(m_transcriptEntry);
         !left.empty() && std::chrono::steady_clock::now() < deadline;
         left = ProcessesWith(m_transcriptEntry)) {
        for (const FoundProcess& process : left) kill(process.pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool ToolProcess::WaitForScripts(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ProcessesWith(m_transcriptEntry).empty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::optional<int> ToolProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exitCode) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A death by signal maps to 128 plus its number, so SIGKILL (9) gives 137.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_exitCode;
}
