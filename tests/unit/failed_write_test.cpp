// Each file the tool writes, its write blocked: the writer says so and the folder holds exactly what
// it held before, with no temporary file and no empty file left behind.
#include <gtest/gtest.h>

#include <string>

#include "flow/Scripts.h"
#include "mainwindow/PhaseLog.h"
#include "support/BlockedWrites.h"
#include "support/Files.h"
#include "support/StandInDrive.h"

namespace {

// One file the tool writes: a name for the trace, the StandInDrive member that gives the file's
// path, and a function that writes it for a drive string and reports success.
struct Writer {
    const char* name;
    fs::path (StandInDrive::*target)() const;
    bool (*write)(const wxString& drive);
};

// Captureless lambdas convert to the plain function pointers that Writer holds.
const Writer kWriters[] = {
    {"phase log", &StandInDrive::PhaseLog,
     [](const wxString& drive) { return PhaseLog(drive).Write(Screen::Description); }},
    {"repair script", &StandInDrive::RepairScript,
     [](const wxString& drive) { return WriteRepairScript(drive); }},
    {"clean-up script", &StandInDrive::CleanupScript,
     [](const wxString& drive) { return WriteCleanupScript(drive, CleanupVariant::Restart); }},
};

// earlierFile puts a file at the target first, so the obstacle meets a replacement rather than a
// first write.
const struct {
    const char* name;
    Obstacle obstacle;
    bool earlierFile;
} kObstacles[] = {
    {"a folder stands where the file should be", Obstacle::FolderInTheWay, false},
    {"the earlier file cannot be replaced", Obstacle::FileCannotBeReplaced, true},
    {"nothing can be created in the folder", Obstacle::NothingCanBeCreated, true},
    {"the disk fills up half-way, no earlier file", Obstacle::DiskFillsUp, false},
};

}  // namespace

// Runs every writer against every obstacle, 3×4 = 12 cases. Each case gets a fresh StandInDrive,
// so one case's leftovers cannot reach the next.
TEST(FailedWrite, LeavesTheFolderAsItWas) {
    for (const Writer& writer : kWriters) {
        for (const auto& row : kObstacles) {
            SCOPED_TRACE(std::string(writer.name) + ": " + row.name);
            StandInDrive drive{StandInDrive::Assets::Missing};
            const fs::path target = (drive.*writer.target)();
            if (row.earlierFile) WriteBytes(target, CrLf({"an earlier file"}));
            const BlockedWrite blocked(row.obstacle, target);
            // Listed after the obstacle is in place, so whatever it laid down counts as the
            // folder's prior state and only the writer's traces show as a difference.
            const auto before = Listing(target.parent_path());
            EXPECT_FALSE(writer.write(drive.drive.string()));
            EXPECT_EQ(Listing(target.parent_path()), before);
        }
    }
}
