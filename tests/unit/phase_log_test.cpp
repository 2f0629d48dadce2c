// The phase log byte for byte, and what its readers make of logs they did not write.
#include <gtest/gtest.h>
#include <wx/log.h>

#include <optional>
#include <string>
#include <vector>

#include "mainwindow/PhaseLog.h"
#include "support/BlockedWrites.h"
#include "support/Files.h"
#include "support/StandInDrive.h"

static void PrintTo(Screen screen, std::ostream* out) {
    switch (screen) {
        case Screen::Agreement:
            *out << "Agreement";
            return;
        case Screen::Description:
            *out << "Description";
            return;
        case Screen::WorkInProgress:
            *out << "WorkInProgress";
            return;
        case Screen::Countdown:
            *out << "Countdown";
            return;
    }
    *out << "Screen(" << static_cast<int>(screen) << ")";
}

namespace {

// Errors and warnings the toolkit would put before the user, for as long as it lives.
class ReportedErrors : public wxLog {
  public:
    ReportedErrors() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ReportedErrors() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> messages;

  protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override {
        if (level <= wxLOG_Warning) messages.push_back(message.utf8_string());
    }

  private:
    wxLog* m_previous;
};

class PhaseLogTest : public testing::Test {
  protected:
    StandInDrive drive{StandInDrive::Assets::Missing};
    PhaseLog log{drive.drive.string()};
};

}  // namespace

TEST_F(PhaseLogTest, WriteReplacesTheLogByTheScreensMarker) {
    const struct {
        Screen screen;
        std::string bytes;
    } markers[] = {
        {Screen::Agreement, "Phase: One\r\n"},
        {Screen::Description, "Phase: Two\r\n"},
        {Screen::WorkInProgress, "Phase: Three\r\n"},
        {Screen::Countdown, "Phase: Four\r\n"},
    };
    for (const auto& row : markers) {
        SCOPED_TRACE(row.bytes);
        // Longer than any marker, so that a write that does not truncate shows.
        WriteBytes(drive.PhaseLog(), CrLf({"Phase: Three and more", "second line", "third line"}));
        ASSERT_TRUE(log.Write(row.screen));
        EXPECT_EQ(ReadBytes(drive.PhaseLog()), row.bytes);
    }
}

TEST_F(PhaseLogTest, ScreensNamedReadsTheTestWordsOfTheFirstLineOnly) {
    const struct {
        const char* description;
        std::optional<std::string> contents;  // none: no file
        std::vector<Screen> named;
    } cases[] = {
        {"a marker", "Phase: Two\r\n", {Screen::Description}},
        {"two words, in reading order", "TwoFour\r\n", {Screen::Description, Screen::Countdown}},
        {"words in the other order", "Four Two\r\n", {Screen::Description, Screen::Countdown}},
        {"an empty file", "", {}},
        {"no file", std::nullopt, {}},
        {"a marker on the second line", "x\r\nPhase: One\r\n", {}},
        {"lower case", "phase: one\r\n", {}},
        {"a byte-order mark", "\xEF\xBB\xBFPhase: Three\r\n", {Screen::WorkInProgress}},
        {"line feeds only", "Phase: Four\nPhase: One\n", {Screen::Countdown}},
        {"no line end", "Phase: One", {Screen::Agreement}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        std::error_code ignored;
        fs::remove(drive.PhaseLog(), ignored);
        if (row.contents) WriteBytes(drive.PhaseLog(), *row.contents);
        // The handlers read the log at every press; one that cannot be opened names no screen, and
        // the handlers know what to do then: the toolkit's own message would only confuse.
        ReportedErrors errors;
        EXPECT_EQ(log.ScreensNamed(), row.named);
        EXPECT_EQ(errors.messages, std::vector<std::string>{});
    }
}

// A failed write says so, and leaves the telling to the caller.
TEST(PhaseLogWrite, FailureIsSaidQuietly) {
    const struct {
        const char* description;
        Obstacle obstacle;
    } cases[] = {
        {"the drive folder is gone", Obstacle::FolderGone},
        {"a folder stands where the log should be", Obstacle::FolderInTheWay},
        {"nothing can be created in the drive folder", Obstacle::NothingCanBeCreated},
        {"the disk fills up half-way", Obstacle::DiskFillsUp},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        StandInDrive drive{StandInDrive::Assets::Missing};
        const PhaseLog log(drive.drive.string());
        const BlockedWrite blocked(row.obstacle, drive.PhaseLog());
        ReportedErrors errors;
        EXPECT_FALSE(log.Write(Screen::Description));
        EXPECT_EQ(errors.messages, std::vector<std::string>{});
    }
}

TEST(PhaseLogPath, IsTheDriveFollowedByTheLogName) {
    EXPECT_EQ(PhaseLog("").Path(), "\\info_log.txt");
    EXPECT_EQ(PhaseLog("C:").Path(), "C:\\info_log.txt");
}
