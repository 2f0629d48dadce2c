#pragma once

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// A temporary folder that plays the system drive, with the tool folder laid out as on Windows:
// <drive>/Velmor_Svcmend with pics, eula and utils. Removed again with everything in it.
class StandInDrive {
  public:
    enum class Assets { Copied, Missing };

    explicit StandInDrive(Assets assets = Assets::Copied);
    ~StandInDrive();
    StandInDrive(const StandInDrive&) = delete;
    StandInDrive& operator=(const StandInDrive&) = delete;

    // Makes this the drive of the current process: "systemdrive" and the working folder.
    void Enter() const;

    // Copies the tool's executable into the tool folder, as the installed tool lives; also while a
    // copy started from there still runs.
    fs::path InstallExecutable() const;

    fs::path root;   // scratch space beside the drive (transcripts, recorders)
    fs::path drive;  // the value of "systemdrive"
    fs::path tool;   // drive/Velmor_Svcmend

    fs::path PhaseLog() const { return drive / "info_log.txt"; }
    fs::path CleanupScript() const { return drive / "cleanup.bat"; }
    fs::path RepairScript() const { return tool / "utils" / "BFE_reset.bat"; }
    fs::path Transcript() const { return root / "transcript.txt"; }
    fs::path SingleCopyLock() const { return drive / "Velmor_Svcmend.lock"; }

  private:
    fs::path m_previousDir;
};
