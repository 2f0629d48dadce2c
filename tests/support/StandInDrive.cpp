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
    const fs::path target = tool / "Velmor_Svcmend";
    fs::copy_file(SVCMEND_EXECUTABLE, target, fs::copy_options::overwrite_existing);
    return target;
}
