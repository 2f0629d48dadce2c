#include "support/StandInDrive.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

StandInDrive::StandInDrive(Assets assets) {
    std::string pattern = (fs::temp_directory_path() / "svcmend-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    drive = root / "drive";
    tool = drive / "Velmor_Svcmend";
    fs::create_directories(tool / "utils");
    if (assets == Assets::Copied) {
        fs::copy(fs::path(SVCMEND_ASSETS_DIR) / "pics", tool / "pics", fs::copy_options::recursive);
        fs::copy(fs::path(SVCMEND_ASSETS_DIR) / "eula", tool / "eula", fs::copy_options::recursive);
    }
    m_previousDir = fs::current_path();
}

StandInDrive::~StandInDrive() {
    std::error_code ignored;
    fs::current_path(m_previousDir, ignored);
    fs::remove_all(root, ignored);
}

void StandInDrive::Enter() const {
    setenv("systemdrive", drive.c_str(), 1);
    fs::current_path(tool);
}

fs::path StandInDrive::InstallExecutable() const {
    // Put in place by a rename: a copy still running from the same folder keeps its own file, which
    // Linux would refuse to overwrite ("text file busy").
    const fs::path target = tool / "Velmor_Svcmend";
    const fs::path fresh = tool / "Velmor_Svcmend.new";
    fs::copy_file(SVCMEND_EXECUTABLE, fresh, fs::copy_options::overwrite_existing);
    fs::rename(fresh, target);
    return target;
}
