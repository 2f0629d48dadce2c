// Runs the command-interpreter stand-in as a child process on small scripts and on the scripts the
// tool's own writers produce, each time with a fresh temp folder playing the system drive.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/Scripts.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The parent folders are made first, so a test can name a deep path such as
// Velmor_Svcmend/utils/system32/sfc.exe in one call. The temporary stream closes at the end of the
// statement, so the text is on disk before anything runs.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The search resumes after the inserted text, so a replacement that contains what it replaces is
// not expanded again: replacing "{drive}" with "/t/{drive}" in "{drive}" gives "/t/{drive}" once
// and stops. The text is taken by value, so the caller's string is unchanged.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Splits on '\n' only, so a '\r' before it stays in the line. A final newline gives no empty last
// line: "a.exe\nb.exe\n" gives two lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test gets its own temporary root_, and SetUp places drive_ and env_ in it. env_ is the
// child's whole environment, so scripts see only these variables and those a case appends.
class CmdStandinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the six X's in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/cmd_standin_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The default drive lies inside root_, so the single remove_all in TearDown also takes the
        // drive, the scripts and the transcript.
        useDrive(root_ / "drive");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The folder playing the system drive, where scripts run as the tool starts them; `systemdrive`
    // may name another ("{drive}" being this folder, "{root}" the temp folder).
    void useDrive(const fs::path& folder, const std::string& systemdrive = "{drive}") {
        drive_ = folder;
        fs::create_directories(drive_);
        // The environment is rebuilt whole, so anything appended to env_ before a later call is
        // dropped. The variable is set as lower-case systemdrive, and the NamesIgnoreCase case
        // shows %SystemDrive% still finds it. The transcript lies in root_, outside the drive.
        env_ = {"systemdrive=" + onDrive(systemdrive), "COMPUTERNAME=TESTPC",
                "SVCMEND_CMD_LOG=" + (root_ / "transcript.txt").string()};
    }

    // "{drive}" and "{root}" in scripts and expectations stand for those folders.
    std::string onDrive(const std::string& text) const {
        // With drive_ "/tmp/cmd_standin_test.ab12cd/drive", the text "{drive}\\a" becomes
        // "/tmp/cmd_standin_test.ab12cd/drive\\a", which mixes both separators.
        return replaceAll(replaceAll(text, "{drive}", drive_.string()), "{root}", root_.string());
    }

    fs::path writeScript(const std::string& text, const fs::path& path) {
        writeFile(path, onDrive(text));
        return path;
    }

    Outcome run(const std::vector<std::string>& args) {
        const fs::path outPath = root_ / "stdout", errPath = root_ / "stderr";
        // execve takes char* const arrays but does not change them, so the const_casts only point
        // into args and env_. Both outlive the child's exec, because the parent waits.
        std::vector<char*> argv{const_cast<char*>(CMD_STANDIN_PATH)}, envp;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        for (const auto& var : env_) envp.push_back(const_cast<char*>(var.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            // The child's working folder is the drive, so relative paths in a script resolve
            // inside it. Exit code 127 marks a failed chdir or exec.
            if (chdir(drive_.c_str()) != 0) _exit(127);
            // Each run truncates these files, so out and err hold only the current run's output.
            dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The files are read only after waitpid has reaped the child, so all it wrote is already
        // there.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outPath), readFile(errPath)};
    }

    Outcome runScript(const std::string& text) {
        // Each call overwrites the same script.bat in root_. It lies outside the drive, so a
        // script's own removals cannot reach it.
        return run({"/C", writeScript(text, root_ / "script.bat").string()});
    }

    std::vector<std::string> transcript() const {
        std::vector<std::string> lines = splitLines(readFile(root_ / "transcript.txt"));
        for (auto& line : lines)
            line = replaceAll(replaceAll(line, drive_.string(), "{drive}"), root_.string(), "{root}");
        return lines;
    }

    // The tool's clean-up script for this drive, as the tool's writer makes it.
    fs::path writeCleanupScript(CleanupVariant variant) {
        EXPECT_TRUE(WriteCleanupScript(drive_.string(), variant));
        // The writer returns a path with Windows separators. platform::FileName turns each '\\'
        // into '/', so the path can be opened here.
        return platform::FileName(CleanupScriptPath(drive_.string())).ToStdString();
    }

    fs::path root_, drive_;
    std::vector<std::string> env_;
};

// One script and the exact transcript lines it must leave. extraEnv is appended to the environment
// for that case alone, since each test gets a fresh fixture.
struct TranscriptCase {
    const char* name;
    std::string script;
    std::vector<std::string> transcript;
    std::vector<std::string> extraEnv = {};
};

// Lets gtest show a failing case by its name instead of the struct's bytes.
void PrintTo(const TranscriptCase& c, std::ostream* os) {
    *os << c.name;
}

class TranscriptTest : public CmdStandinTest, public ::testing::WithParamInterface<TranscriptCase> {};

TEST_P(TranscriptTest, RecordsWindowsCommandsInsteadOfRunningThem) {
    const TranscriptCase& c = GetParam();
    // Appended after SetUp has run useDrive, so these variables survive into run().
    env_.insert(env_.end(), c.extraEnv.begin(), c.extraEnv.end());
    const Outcome result = runScript(c.script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(transcript(), c.transcript);
}

// Each instance is named by the last argument after its case, so names must be unique and made
// only of letters, digits and underscores. In ExactNameWinsThenFirstCaseMatch the extra variables
// follow the defaults in the order Path=first, PATH=exact. %PATH% therefore takes the exact match,
// "exact", while %path% and %pAtH% match only by case and take the first such entry, "first".
INSTANTIATE_TEST_SUITE_P(
    Lines, TranscriptTest,
    ::testing::Values(
        TranscriptCase{"DriveExpands",
                       "linkd.exe %systemdrive%\\utils\\system32 x\n",
                       {"linkd.exe {drive}\\utils\\system32 x"}},
        TranscriptCase{"UnsetVariableIsEmpty",
                       "sfc.exe /scanfile=%windir%\\System32\\bfe.dll\n",
                       {"sfc.exe /scanfile=\\System32\\bfe.dll"}},
        TranscriptCase{"NamesIgnoreCase",
                       "setacl32.exe n:%computername%\\NT SERVICE %SystemDrive%\n",
                       {"setacl32.exe n:TESTPC\\NT SERVICE {drive}"}},
        TranscriptCase{"ExactNameWinsThenFirstCaseMatch",
                       "reg.exe %PATH% %path% %pAtH%\n",
                       {"reg.exe exact first first"},
                       {"Path=first", "PATH=exact"}},
        TranscriptCase{"DoubleAndLonePercent", "setx RATE 100%% 50% off\n", {"setx RATE 100% 50% off"}},
        TranscriptCase{"RedirectionsDropped",
                       "regedit /S a.reg > NUL 2>&1\nlinkd.exe a b >nul\nsfc.exe 2>&1 /scanfile=x\n"
                       "reg.exe x > Nul y\n",
                       {"regedit /S a.reg", "linkd.exe a b", "sfc.exe /scanfile=x", "reg.exe x y"}},
        TranscriptCase{"AtSignNotRecorded", "@taskkill /f /IM a.exe\n", {"taskkill /f /IM a.exe"}},
        TranscriptCase{"CarriageReturnsAndEmptyLines",
                       "@echo off\r\n\r\ntaskkill /f /IM a.exe\r\n  \r\nshutdown -r -t 1\r\n",
                       {"taskkill /f /IM a.exe", "shutdown -r -t 1"}},
        TranscriptCase{"LinesAfterExitNotRun", "a.exe\nexit\nb.exe\n", {"a.exe"}},
        TranscriptCase{
            "DelayedLinesStillArrive", "a.exe\nb.exe\n", {"a.exe", "b.exe"}, {"SVCMEND_CMD_DELAY_MS=30"}},
        TranscriptCase{"NonNumericDelayIgnored", "a.exe\n", {"a.exe"}, {"SVCMEND_CMD_DELAY_MS=soon"}}),
    [](const ::testing::TestParamInfo<TranscriptCase>& info) { return std::string(info.param.name); });

TEST_F(CmdStandinTest, DelRemovesOnlyTheNamedFiles) {
    // The third file is the control: it must survive while the two named files go.
    for (const char* name : {"info_log.txt", "with space.txt", "other.txt"}) writeFile(drive_ / name, "x");
    const Outcome result =
        runScript("del /Q /F %systemdrive%\\info_log.txt\nerase /f /q \"%systemdrive%\\with space.txt\"\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(drive_ / "info_log.txt"));
    EXPECT_FALSE(fs::exists(drive_ / "with space.txt"));
    EXPECT_TRUE(fs::exists(drive_ / "other.txt"));
    // Empty means the removals were carried out and not recorded as commands. A transcript file
    // that was never made also reads as empty.
    EXPECT_TRUE(transcript().empty());
}

// As Windows' `del` does: a folder named loses the files in it, keeps its subfolders and stays itself.
TEST_F(CmdStandinTest, DelOnAFolderDeletesTheFilesInIt) {
    // Here info_log.txt is a folder, so the same command that deletes the log file elsewhere acts
    // on a folder.
    writeFile(drive_ / "info_log.txt/notes.txt", "x");
    writeFile(drive_ / "info_log.txt/sub/kept.txt", "x");
    writeFile(drive_ / "beside.txt", "x");
    const Outcome result = runScript("del /Q /F %systemdrive%\\info_log.txt\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_directory(drive_ / "info_log.txt"));
    EXPECT_FALSE(fs::exists(drive_ / "info_log.txt/notes.txt"));
    EXPECT_TRUE(fs::exists(drive_ / "info_log.txt/sub/kept.txt"));
    EXPECT_TRUE(fs::exists(drive_ / "beside.txt"));
}

TEST_F(CmdStandinTest, RmdirRemovesFoldersRecursively) {
    writeFile(drive_ / "Velmor_Svcmend/utils/system32/sfc.exe", "x");
    writeFile(drive_ / "Velmor_Svcmend/info.txt", "x");
    writeFile(drive_ / "other dir/sub/a.txt", "x");
    writeFile(drive_ / "keep/a.txt", "x");
    const Outcome result =
        runScript("rmdir /Q /S %systemdrive%\\Velmor_Svcmend\nRD /s /q \"%systemdrive%\\other dir\"\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(drive_ / "Velmor_Svcmend"));
    EXPECT_FALSE(fs::exists(drive_ / "other dir"));
    EXPECT_TRUE(fs::exists(drive_ / "keep/a.txt"));
    EXPECT_TRUE(transcript().empty());
}

TEST_F(CmdStandinTest, MissingTargetsAreReportedAndTheScriptGoesOn) {
    const Outcome result =
        runScript("rmdir /Q /S %systemdrive%\\gone\ndel /Q /F %systemdrive%\\gone.txt\nafter.exe\n");
    // The exit code stays 0 and after.exe is still recorded: a missing target only prints to
    // standard error. The messages are matched by a fragment, not in full.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("cannot find"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Could Not Find"), std::string::npos) << result.err;
    EXPECT_EQ(transcript(), std::vector<std::string>{"after.exe"});
}

TEST_F(CmdStandinTest, ExitCodes) {
    // In "exit\nexit 5" the first exit ends the script, so the second is never read. "exit 4\r\n"
    // shows the carriage return is not taken as part of the number.
    const std::pair<const char*, int> cases[] = {
        {"exit 3\n", 3},       {"exit /b 2\n", 2}, {"EXIT /B\n", 0},
        {"exit\nexit 5\n", 0}, {"a.exe\n", 0},     {"exit 4\r\n", 4},
    };
    for (const auto& [script, code] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(runScript(script).exitCode, code);
    }
}

TEST_F(CmdStandinTest, EchoShowsCommandLinesUntilSwitchedOff) {
    // The cases show four rules. Redirections are dropped and variables expanded in the echoed
    // line. A bare "echo off" is shown before it takes effect. "@Echo On" brings echoing back.
    // chcp prints even with echo off.
    const std::pair<const char*, const char*> cases[] = {
        {"a.exe %COMPUTERNAME% > NUL\n", "a.exe TESTPC\n"},
        {"@a.exe\nb.exe\n", "b.exe\n"},
        {"@ECHO OFF\na.exe\n", ""},
        {"echo off\na.exe\n", "echo off\n"},
        {"@echo off\na.exe\n@Echo On\nb.exe\n", "b.exe\n"},
        {"@echo off\nchcp 1250\n", "Active code page: 1250\n"},
    };
    for (const auto& [script, out] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(runScript(script).out, out);
    }
}

TEST_F(CmdStandinTest, InvocationForms) {
    const std::string script = writeScript("a.exe\n", root_ / "script.bat").string();
    // A script is accepted with no switch as well as with lower-case /c.
    EXPECT_EQ(run({script}).exitCode, 0);
    EXPECT_EQ(run({"/c", script}).exitCode, 0);
    EXPECT_EQ(transcript(), (std::vector<std::string>{"a.exe", "a.exe"}));

    const Outcome missing = run({"/C", (root_ / "nothere.bat").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.empty());
    // /C with no script after it fails like a missing script, with exit code 1.
    EXPECT_EQ(run({"/C"}).exitCode, 1);
}

TEST_F(CmdStandinTest, RepairScriptRecordsEveryWindowsCommand) {
    const std::string policy =
        "{drive}\\Velmor_Svcmend\\utils\\setacl32.exe -ignoreerr -on "
        "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\\Parameters\\Policy\" -ot reg ";
    const std::string bfe =
        "{drive}\\Velmor_Svcmend\\utils\\setacl32.exe -ignoreerr -on "
        "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\" -ot reg ";
    const std::string bfeOwner = bfe + "-actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent";
    const std::string bfeAcl = bfe +
                               "-actn ace -ace \"n:S-1-5-32-544;p:full\" -ace \"n:S-1-5-18;p:full\" "
                               "-ace \"n:S-1-5-32-546;p:read\" -ace \"n:S-1-1-0;p:read\" -actn rstchldrn "
                               "-rst \"dacl,sacl\" -rec cont_obj -silent";
    const std::vector<std::string> expected = {
        "{drive}\\Velmor_Svcmend\\utils\\linkd.exe {drive}\\Velmor_Svcmend\\utils\\system32 \\System32",
        bfeOwner,
        bfeAcl,
        "regedit /S {drive}\\Velmor_Svcmend\\utils\\BFE_reset.reg",
        bfeOwner,
        bfeAcl,
        policy + "-actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent",
        policy + "-actn ace -ace \"n:TESTPC\\NT SERVICE\\BFE;p:full\" -silent",
        "{drive}\\Velmor_Svcmend\\utils\\system32\\sfc.exe /scanfile={drive}\\Windows\\system32\\bfe.dll",
    };
    // linkd.exe is put in place before the script is written, and it must still exist afterwards:
    // the script records it as a command and does not remove it.
    writeFile(drive_ / "Velmor_Svcmend/utils/linkd.exe", "x");
    ASSERT_TRUE(WriteRepairScript(drive_.string()));

    const Outcome result = run({"/C", platform::FileName(RepairScriptPath(drive_.string())).ToStdString()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Echo is off in the repair script, so chcp's line is the only output.
    EXPECT_EQ(result.out, "Active code page: 1250\n");
    EXPECT_EQ(transcript(), expected);
    EXPECT_TRUE(fs::exists(drive_ / "Velmor_Svcmend/utils/linkd.exe"));
}

TEST_F(CmdStandinTest, CleanupScriptsRemoveTheToolAndRecordTheRest) {
    const std::vector<std::string> taskkills = {
        "taskkill /f /IM setacl32.exe", "taskkill /f /IM setacl64.exe", "taskkill /f /IM Velmor_Svcmend.exe"};
    std::vector<std::string> withRestart = taskkills;
    withRestart.push_back("shutdown -r -t 1");
    const std::pair<CleanupVariant, std::vector<std::string>> variants[] = {
        {CleanupVariant::Plain, taskkills},
        {CleanupVariant::Restart, withRestart},
    };
    for (const auto& [variant, expected] : variants) {
        SCOPED_TRACE(expected.back());
        fs::remove(root_ / "transcript.txt");
        // The tool's files are made again for each variant, because the previous run removed them.
        writeFile(drive_ / "Velmor_Svcmend/utils/system32/sfc.exe", "x");
        writeFile(drive_ / "Velmor_Svcmend/utils/linkd.exe", "x");
        writeFile(drive_ / "Velmor_Svcmend/repair.bat", "x");
        writeFile(drive_ / "info_log.txt", "x");
        const fs::path script = writeCleanupScript(variant);

        const Outcome result = run({"/C", script.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_FALSE(fs::exists(drive_ / "Velmor_Svcmend"));
        EXPECT_FALSE(fs::exists(drive_ / "info_log.txt"));
        // The clean-up script must outlive its own run, even though the tool folder is removed.
        EXPECT_TRUE(fs::exists(script));
        EXPECT_EQ(transcript(), expected);
    }
}

// Removals never reach past the system drive. Beside the drive stands a canary folder "my" (the
// part before the blank in "my drive") with a file at its top and one in a subfolder, and the tool
// folder in the drive holds a link out to it.
struct ConfinementCase {
    const char* name;
    // Besides the canary folder "my": "my drive" makes a blank split the drive path at exactly the
    // canary.
    const char* driveFolder;  // in {root}/x, beside the canary
    std::string systemdrive;
    // An empty script selects the tool's plain clean-up script written for this drive.
    std::string script;  // empty: the tool's own clean-up script
    std::vector<std::string> refusals;
    // Matched as prefixes of the checked items, so "Velmor_Svcmend" covers both the tool's file
    // and its link out.
    std::vector<std::string> gone = {};  // what goes from the drive; the rest of it stays
    // Further links in the drive, each in place of what stood there: name, then where it leads.
    std::vector<std::pair<std::string, std::string>> links = {};
};

void PrintTo(const ConfinementCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfinementTest : public CmdStandinTest, public ::testing::WithParamInterface<ConfinementCase> {};

TEST_P(ConfinementTest, RemovesNothingOutsideTheSystemDrive) {
    const ConfinementCase& c = GetParam();
    const fs::path canaries[] = {root_ / "x/my/top.txt", root_ / "x/my/sub/keep.txt"};
    for (const fs::path& canary : canaries) writeFile(canary, "x");
    // useDrive runs again once the canaries exist, which moves drive_ beside them and rebuilds
    // env_ with the case's systemdrive.
    useDrive(root_ / "x" / c.driveFolder, c.systemdrive);
    writeFile(drive_ / "Velmor_Svcmend/utils/linkd.exe", "x");
    writeFile(drive_ / "info_log.txt", "x");
    fs::create_directory_symlink(root_ / "x/my", drive_ / "Velmor_Svcmend/out");
    for (const auto& [name, to] : c.links) {
        // Clears a file at the name first. A name with nothing there is no error for fs::remove.
        fs::remove(drive_ / name);
        // Targets pass through onDrive but are not made absolute. "." and "Velmor_Svcmend/utils"
        // resolve from the folder that holds the link, so "self" leads to the drive and "tools" to
        // its utils folder.
        fs::create_directory_symlink(onDrive(to), drive_ / name);
    }

    const Outcome result = c.script.empty() ? run({"/C", writeCleanupScript(CleanupVariant::Plain).string()})
                                            : runScript(c.script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const fs::path& canary : canaries) EXPECT_TRUE(fs::exists(canary)) << canary;

    std::vector<std::string> refusals = transcript();
    // rfind with position 0 is a starts-with test. Only refusal lines are kept, so the commands a
    // clean-up script records do not disturb the comparison.
    refusals.erase(std::remove_if(refusals.begin(), refusals.end(),
                                  [](const std::string& line) { return line.rfind("refused: ", 0) != 0; }),
                   refusals.end());
    EXPECT_EQ(refusals, c.refusals);
    // Each refusal must also be said on standard error, with the placeholders filled in.
    for (const std::string& refusal : c.refusals)
        EXPECT_NE(result.err.find(onDrive(refusal)), std::string::npos) << refusal << " not said in\n"
                                                                        << result.err;

    // symlink_status does not follow links. A link counts as present on its own, and a link whose
    // removal went through to its target would not pass as present.
    for (const std::string item : {"Velmor_Svcmend/utils/linkd.exe", "Velmor_Svcmend/out", "info_log.txt"}) {
        const bool removed = std::any_of(c.gone.begin(), c.gone.end(),
                                         [&](const std::string& gone) { return item.rfind(gone, 0) == 0; });
        EXPECT_EQ(fs::exists(fs::symlink_status(drive_ / item)), !removed) << item;
    }
}

// Absolute paths to the canary's subfolder and its file. They are used where only the systemdrive
// setting can stop them.
const std::string kOutOfReach = "rmdir /Q /S {root}\\x\\my\\sub\ndel /Q /F {root}\\x\\my\\sub\\keep.txt\n";

// The cases show several rules. Paths that climb out with "..", or pass through a link out of the
// drive, are refused by where they resolve. A link named by rmdir is removed as a link. Targets
// that resolve to the drive itself are refused. An empty, root or missing systemdrive refuses
// every removal. Removals inside the drive, absolute or relative to the working folder, go ahead.
INSTANTIATE_TEST_SUITE_P(
    Removals, ConfinementTest,
    ::testing::Values(
        ConfinementCase{"BlankInDrivePath",
                        "my drive",
                        "{drive}",
                        "",
                        {"refused: rmdir {root}/x/my: outside the system drive",
                         "refused: del {root}/x/my: outside the system drive"}},
        ConfinementCase{
            "ClimbingOut",
            "drive",
            "{drive}",
            "rmdir /Q /S %systemdrive%\\..\\my\\sub\nrd /s /q ..\\my\n"
            "del /Q /F %systemdrive%\\Velmor_Svcmend\\..\\..\\my\\sub\\keep.txt\n",
            {"refused: rmdir {drive}/../my/sub: outside the system drive",
             "refused: rmdir ../my: outside the system drive",
             "refused: del {drive}/Velmor_Svcmend/../../my/sub/keep.txt: outside the system drive"}},
        ConfinementCase{"ThroughALinkOut",
                        "drive",
                        "{drive}",
                        "rmdir /Q /S %systemdrive%\\Velmor_Svcmend\\out\\sub\n"
                        "del /Q /F %systemdrive%\\Velmor_Svcmend\\out\\sub\\keep.txt\n",
                        {"refused: rmdir {drive}/Velmor_Svcmend/out/sub: outside the system drive",
                         "refused: del {drive}/Velmor_Svcmend/out/sub/keep.txt: outside the system drive"}},
        ConfinementCase{"ALinkOutGoesAsALink",
                        "drive",
                        "{drive}",
                        "rmdir /Q /S %systemdrive%\\Velmor_Svcmend\\out\n",
                        {},
                        {"Velmor_Svcmend/out"}},
        // Named a folder, `del` empties it; reached through a link, the folder is where the link leads.
        ConfinementCase{
            "DelThroughALinkOut",
            "drive",
            "{drive}",
            "del /Q /F %systemdrive%\\info_log.txt\ndel /Q /F %systemdrive%\\Velmor_Svcmend\\out\n",
            {"refused: del {drive}/info_log.txt: outside the system drive",
             "refused: del {drive}/Velmor_Svcmend/out: outside the system drive"},
            {},
            {{"info_log.txt", "{root}/x/my"}}},
        ConfinementCase{"DelThroughALinkToTheDrive",
                        "drive",
                        "{drive}",
                        "del /Q /F %systemdrive%\\self\ndel /Q /F %systemdrive%\\Velmor_Svcmend\\up\n",
                        {"refused: del {drive}/self: the system drive itself",
                         "refused: del {drive}/Velmor_Svcmend/up: the system drive itself"},
                        {},
                        {{"self", "."}, {"Velmor_Svcmend/up", "{drive}"}}},
        ConfinementCase{"DelThroughALinkInsideTheDrive",
                        "drive",
                        "{drive}",
                        "del /Q /F %systemdrive%\\tools\n",
                        {},
                        {"Velmor_Svcmend/utils/linkd.exe"},
                        {{"tools", "Velmor_Svcmend/utils"}}},
        ConfinementCase{"TheDriveItself",
                        "drive",
                        "{drive}",
                        "rmdir /Q /S %systemdrive%\nrmdir /Q /S %systemdrive%\\Velmor_Svcmend\\..\n",
                        {"refused: rmdir {drive}: the system drive itself",
                         "refused: rmdir {drive}/Velmor_Svcmend/..: the system drive itself"}},
        ConfinementCase{"NoSystemDrive",
                        "drive",
                        "",
                        kOutOfReach,
                        {"refused: rmdir {root}/x/my/sub: the system drive is not set",
                         "refused: del {root}/x/my/sub/keep.txt: the system drive is not set"}},
        ConfinementCase{"RootAsSystemDrive",
                        "drive",
                        "/",
                        kOutOfReach,
                        {"refused: rmdir {root}/x/my/sub: the system drive is the root folder",
                         "refused: del {root}/x/my/sub/keep.txt: the system drive is the root folder"}},
        ConfinementCase{"MissingSystemDrive",
                        "drive",
                        "{root}/x/gone",
                        kOutOfReach,
                        {"refused: rmdir {root}/x/my/sub: the system drive is not a folder",
                         "refused: del {root}/x/my/sub/keep.txt: the system drive is not a folder"}},
        ConfinementCase{"InsideTheDrive", "drive", "{drive}", "", {}, {"Velmor_Svcmend", "info_log.txt"}},
        ConfinementCase{"RelativeInsideTheDrive",
                        "drive",
                        "{drive}",
                        "rmdir /Q /S Velmor_Svcmend\\utils\ndel /Q /F info_log.txt\n",
                        {},
                        {"Velmor_Svcmend/utils", "info_log.txt"}}),
    [](const ::testing::TestParamInfo<ConfinementCase>& info) { return std::string(info.param.name); });

}  // namespace
