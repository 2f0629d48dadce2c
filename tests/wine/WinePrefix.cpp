/*
 * Builds and tears down the one Wine prefix that a test run shares, and starts and watches Wine
 * programs in it. A global gtest environment creates the prefix before the tests and sets
 * g_current, which Current() hands out. Its teardown decides whether the log is shown, then
 * deletes the prefix. The constructor makes a temporary root and boots the prefix there with
 * wineboot. It then starts a cmd.exe that reads from a pipe whose write end the object keeps, so
 * the session stays up until ShutDown closes that end. Every Wine program goes through StartWine,
 * which sets a base environment and appends output to the shared log under the root. Process
 * queries select processes by the prefix's WINEPREFIX entry.
 */
#include "wine/WinePrefix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/Processes.h"

using namespace std::chrono_literals;

namespace {

// A child with the run's environment adjusted by `environment`, its output appended to `log`, or
// only its errors when its output goes to the file `output`.
pid_t Spawn(const std::vector<std::string>& command, const fs::path& folder,
            const std::vector<std::string>& environment, const fs::path& log, int input,
            const fs::path& output = {}) {
    // The parent gets the child's pid back at once. Everything below runs only in the child, which
    // either execs or leaves with _exit(127); _exit skips the atexit handlers and stdio buffers
    // that the fork copied from the parent.
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;

    if (chdir(folder.c_str()) != 0) _exit(127);
    // Standard output and errors both go to the log first, opened for appending so that several
    // children share it. When an output file is named, stdout alone is then pointed at it, and
    // errors stay in the log.
    const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (errors >= 0) {
        dup2(errors, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
    }
    if (!output.empty()) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, STDOUT_FILENO);
    }
    // With no input given, the child reads /dev/null, so a program that reads its standard input
    // meets end of input at once.
    const int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
    // dup2 does not carry the close-on-exec flag to the copy, so the pipe end from Boot survives
    // execvp as standard input even though pipe2 opened it with O_CLOEXEC.
    dup2(in, STDIN_FILENO);
    // This runs after the fork, so only the child's environment changes and the test process keeps
    // its own.
    ApplyEnvironment(environment);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(strdup(part.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH for argv[0], so "wine" and "wineserver" are found by bare name.
    execvp(argv[0], argv.data());
    _exit(127);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Null until WineEnvironment::SetUp has made the prefix, and again after TearDown.
WinePrefix* g_current = nullptr;

}  // namespace

// Polls waitpid without blocking every 20 ms until the deadline. A child killed by a signal
// reports 128 plus its number, for example 137 for SIGKILL. A zero timeout checks once. A child
// that was already reaped makes waitpid fail, which gives nullopt like a timeout.
std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

WinePrefix::WinePrefix() {
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards the pattern holds the created
    // folder's name.
    std::string pattern = (fs::temp_directory_path() / "svcmend-wine-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_prefix = m_root / "prefix";
    // A constructor that throws never reaches the destructor, so a failed boot shuts down here
    // itself, with the log shown, before rethrowing.
    try {
        Boot();
    } catch (...) {
        showLog = true;
        ShutDown();
        throw;
    }
}

WinePrefix::~WinePrefix() {
    ShutDown();
}

void WinePrefix::Boot() {
    // Without Mono and Gecko: their installers would ask on screen, and the tool needs neither.
    const pid_t boot = StartWine({"wineboot", "-i"}, m_root, {"WINEDLLOVERRIDES=mscoree,mshtml="});
    const std::optional<int> booted = WaitForChild(boot, 180s);
    // An overrunning wineboot is killed and reaped before the throw, so none outlives the failed
    // constructor.
    if (!booted) {
        kill(boot, SIGKILL);
        WaitForChild(boot, 5s);
        throw std::runtime_error("wineboot -i did not finish within 3 minutes");
    }
    if (*booted != 0 || !fs::exists(DriveC() / "windows"))
        throw std::runtime_error("wineboot -i failed with " + std::to_string(*booted));

    int pipeEnds[2];
    // O_CLOEXEC keeps the write end out of every later child. If a child held a copy, closing ours
    // in ShutDown would bring no end of input to the keeper.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    m_keeper = StartWine({"cmd.exe"}, DriveC(), {}, pipeEnds[0]);
    // The keeper holds its own copy of the read end as stdin; the parent's copy is no longer
    // needed.
    close(pipeEnds[0]);
    m_keeperInput = pipeEnds[1];
}

// Runs from both a failed constructor and the destructor. It ends the keeper, then stops the
// prefix's wineserver, then kills whatever still carries the prefix's WINEPREFIX (an empty text
// matches every command line), and only then deletes the root.
void WinePrefix::ShutDown() {
    if (m_keeperInput >= 0) close(m_keeperInput);  // end of input ends the interpreter
    if (m_keeper > 0 && !WaitForChild(m_keeper, 5s)) {
        kill(m_keeper, SIGKILL);
        WaitForChild(m_keeper, 5s);
    }
    const pid_t stop = Spawn({"wineserver", "-k"}, m_root, {"WINEPREFIX=" + m_prefix.string()}, Log(), -1);
    if (!WaitForChild(stop, 30s)) {
        kill(stop, SIGKILL);
        WaitForChild(stop, 5s);
    }
    EndProcesses("", 10s);
    // A prefix takes hundreds of megabytes; Wine's own messages are all that is worth keeping.
    if (showLog) std::cerr << "Wine's output during the run:\n" << ReadText(Log());
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

WinePrefix& WinePrefix::Current() {
    if (!g_current) throw std::logic_error("no Wine prefix: the test environment did not set one up");
    return *g_current;
}

pid_t WinePrefix::StartWine(const std::vector<std::string>& arguments, const fs::path& folder,
                            const std::vector<std::string>& environment, int input,
                            const fs::path& output) const {
    std::vector<std::string> command{"wine"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // A known base: no locale or browser choice from the caller's session leaks into the tool.
    std::vector<std::string> base{"WINEPREFIX=" + m_prefix.string(),
                                  "WINEDEBUG=-all",
                                  "LANG=en_US.UTF-8",
                                  "LC_ALL",
                                  "LC_MESSAGES",
                                  "LC_CTYPE",
                                  "LANGUAGE",
                                  "BROWSER"};
    // The caller's entries come after the base ones. Bare names such as LC_ALL are removal
    // entries, in the form the header describes.
    base.insert(base.end(), environment.begin(), environment.end());
    return Spawn(command, folder, base, Log(), input, output);
}

std::string WinePrefix::Output(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds timeout) const {
    // One file under the root, truncated by Spawn on each run, so a call reads only its own
    // program's output; errors still go to the log.
    const fs::path output = m_root / "output.txt";
    const pid_t run = StartWine(arguments, m_root, {}, -1, output);
    if (!WaitForChild(run, timeout)) {
        kill(run, SIGKILL);
        WaitForChild(run, 5s);
        return "(no answer from " + arguments.front() + ")";
    }
    return ReadText(output);
}

std::vector<WinePrefix::Process> WinePrefix::Processes() const {
    return ProcessesWith("WINEPREFIX=" + m_prefix.string());
}

// A plain substring match: "cmd.exe" matches the keeper and every script interpreter alike.
bool WinePrefix::Runs(const std::string& text) const {
    for (const Process& process : Processes())
        if (process.commandLine.find(text) != std::string::npos) return true;
    return false;
}

bool WinePrefix::WaitUntilNoProcess(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!Runs(text)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The process list is taken once, so a process that starts after it is only waited for, not
// killed. Returns whether no match was left before the timeout.
bool WinePrefix::EndProcesses(const std::string& text, std::chrono::milliseconds timeout) const {
    for (const Process& process : Processes())
        if (process.commandLine.find(text) != std::string::npos) kill(process.pid, SIGKILL);
    return WaitUntilNoProcess(text, timeout);
}

// Only a command line that ends in exactly "cmd.exe" counts. "C:\windows\system32\cmd.exe"
// matches, but "cmd.exe /c cleanup.bat" does not, because its last seven characters are
// "anup.bat".
bool WinePrefix::SessionKeeperRuns() const {
    // The scripts' interpreters name their script; the keeper was started without arguments.
    for (const Process& process : Processes())
        if (process.commandLine.size() >= 7 &&
            process.commandLine.compare(process.commandLine.size() - 7, 7, "cmd.exe") == 0)
            return true;
    return false;
}

namespace {

class WineEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        try {
            g_current = new WinePrefix;
        } catch (const std::exception& error) {
            // g_current stays null, so Current() throws for any test that still runs.
            FAIL() << error.what();
        }
    }
    void TearDown() override {
        if (!g_current) return;
        // A passing run removes the prefix silently; a failing one has ShutDown print Wine's log
        // first.
        g_current->showLog = !::testing::UnitTest::GetInstance()->Passed();
        delete g_current;
        g_current = nullptr;
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new WineEnvironment);

}  // namespace
