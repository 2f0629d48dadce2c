// Files the tool cannot replace under Wine: read-only ones (a file whose Unix mode has no write bit
// shows as read-only there) and one that another program holds open with delete sharing. Each time
// the tool says so in its own words, and the old file is left as it was, with nothing beside it.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/Files.h"
#include "wine/WineTool.h"

namespace {

enum class Obstacle { ReadOnly, HeldWithDeleteSharing };

// How far the tool is taken, to where it writes the file.
enum class Steps { Start, AcceptContinue, CloseYes };

const std::string kEarlierRepairScript = CrLf({"@ECHO OFF", "echo an earlier run", "exit"});
const char* const kRepairNotStarted =
    "The repair script C:\\Velmor_Svcmend\\utils\\BFE_reset.bat could not be written or started.";

struct Row {
    const char* name;
    fs::path (WineTool::*target)() const;
    std::string earlierBytes;
    Obstacle obstacle;
    Steps steps;
    const char* message;
    std::optional<int> exitCode;  // once the message is closed; none: the tool goes on
};

const Row kRows[] = {
    {"read-only phase log", &WineTool::PhaseLogFile, "Phase: Three\r\n", Obstacle::ReadOnly, Steps::Start,
     "Velmor Svcmend cannot write the file C:\\info_log.txt, in which it notes its progress.", std::nullopt},
    {"read-only repair script", &WineTool::RepairScript, kEarlierRepairScript, Obstacle::ReadOnly,
     Steps::AcceptContinue, kRepairNotStarted, std::nullopt},
    {"read-only clean-up script", &WineTool::CleanupScript, CrLf({"rem an earlier run", "exit"}),
     Obstacle::ReadOnly, Steps::CloseYes,
     "Velmor Svcmend could not remove itself. Delete the folder C:\\Velmor_Svcmend yourself.", 1},
    {"repair script held with delete sharing", &WineTool::RepairScript, kEarlierRepairScript,
     Obstacle::HeldWithDeleteSharing, Steps::AcceptContinue, kRepairNotStarted, std::nullopt},
};

const std::string kCaption = "Velmor Svcmend - Error";

// The temporary files at the root of C: and in the tool's utils folder, one name a line.
std::string TemporaryFiles(const WineTool& tool) {
    std::string found;
    for (const fs::path& folder : {tool.drive, tool.tool / "utils"}) {
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            std::string extension = entry.path().extension().string();
            for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (extension == ".tmp") found += entry.path().string() + "\n";
        }
    }
    return found;
}

// The name by which Windows programs of the prefix know a file of drive C:.
std::string WindowsName(const WineTool& tool, const fs::path& file) {
    std::string name = "C:\\" + fs::relative(file, tool.drive).string();
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

// A program of the prefix holding `file` open, from once it says so until the object goes.
class FileHolder {
  public:
    FileHolder(const WinePrefix& prefix, const std::string& file)
        : m_prefix(prefix), m_said(prefix.Scratch() / "holding.txt") {
        fs::remove(m_said);
        m_pid = prefix.StartWine({SVCMEND_HOLD_FILE, file}, prefix.Scratch(), {}, -1, m_said);
        const auto holding = [&] { return fs::exists(m_said) && ReadBytes(m_said).rfind("holding", 0) == 0; };
        if (!WaitFor(holding, 10s)) throw std::runtime_error("hold_file did not take " + file);
    }
    ~FileHolder() { LetGo(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    void LetGo() {
        if (m_pid < 0) return;
        m_prefix.EndProcesses("hold_file", 10s);
        WaitForChild(m_pid, 10s);
        m_pid = -1;
    }

  private:
    const WinePrefix& m_prefix;
    const fs::path m_said;
    pid_t m_pid = -1;
};

// Takes the tool from its start to where it writes the file.
::testing::AssertionResult TakeTo(WineTool& tool, Steps steps) {
    switch (steps) {
        case Steps::Start:
            break;
        case Steps::AcceptContinue:
            if (::testing::AssertionResult accepted = tool.Accept(); !accepted) return accepted;
            tool.Click(at::kContinue);
            break;
        case Steps::CloseYes:
            tool.Click(at::kClose);
            if (!tool.WaitForPixel(at::kBoxBody, colour::kQuitBoxBody, 5s))
                return ::testing::AssertionFailure() << "the quit box should be up\n" << tool.Situation();
            tool.Click(at::kYes);
            break;
    }
    return ::testing::AssertionSuccess();
}

// The row's file put in place with its obstacle, the tool taken to where it writes it; what it says,
// how it ends, and what it leaves.
void ExpectLeftAsItWas(const Row& row) {
    // Temporaries a row leaves must not be counted against the next one.
    struct RemoveTemporaries {
        const fs::path drive;
        ~RemoveTemporaries() {
            for (const fs::directory_entry& entry : fs::directory_iterator(drive))
                if (entry.path().extension() == ".tmp") fs::remove(entry.path());
        }
    } removeTemporaries{WinePrefix::Current().DriveC()};
    std::optional<FileHolder> holder;
    fs::path target;
    WineTool tool({}, [&](WineTool& installed) {
        target = (installed.*row.target)();
        WriteBytes(target, row.earlierBytes);
        if (row.obstacle == Obstacle::ReadOnly)
            fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        else
            holder.emplace(installed.prefix, WindowsName(installed, target));
    });
    ASSERT_TRUE(TakeTo(tool, row.steps));

    const unsigned long box = tool.x.WaitForWindow(kCaption, 15s);
    ASSERT_NE(box, 0u) << "the tool should say it could not write the file\n" << tool.Situation();
    const std::string texts = tool.MessageTexts(kCaption);
    EXPECT_NE(texts.find(row.message), std::string::npos) << texts;
    tool.x.RequestClose(box);
    EXPECT_TRUE(WaitFor([&] { return tool.x.WaitForWindow(kCaption, 0ms) == 0; }, 5s)) << tool.Situation();
    if (row.exitCode) EXPECT_EQ(tool.WaitForExit(10s), row.exitCode) << tool.Situation();

    // Also once no other program has it open any more.
    if (holder) holder->LetGo();
    ASSERT_TRUE(fs::exists(target)) << "the old file is gone";
    EXPECT_EQ(ReadBytes(target), row.earlierBytes);
    EXPECT_EQ(TemporaryFiles(tool), "");
}

}  // namespace

TEST(WineFailedWrite, FileThatCannotBeReplacedIsLeftAsItWas) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ExpectLeftAsItWas(row);
    }
}
