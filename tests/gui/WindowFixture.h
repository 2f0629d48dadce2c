#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "mainwindow/Assets.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "support/StandInDrive.h"
#include "support/WxTesting.h"

// The main window built and shown in a stand-in drive, as OnInit builds it, and destroyed after.
class WindowTest : public testing::Test {
  protected:
    explicit WindowTest(StandInDrive::Assets assets = StandInDrive::Assets::Copied) : drive(assets) {}

    void SetUp() override {
        CollectedLog::Clear();
        drive.Enter();
        BuildWindow();
    }

    void TearDown() override {
        if (window) window->Destroy();
        Pump();
        assets::UseToolFolder("");
        unsetenv("TMPDIR");
    }

    // A run that ends the process runs in a child of the test, which builds a stand-in drive of its
    // own: under this test's, so that it goes with it.
    void RunChildrenUnderThisDrive() {
        testing::FLAGS_gtest_death_test_style = "threadsafe";
        const fs::path childTemp = drive.root / "child";
        fs::create_directories(childTemp);
        setenv("TMPDIR", childTemp.c_str(), 1);
    }

    // The window reads its pictures and licence pages from the drive's tool folder, as the tool
    // reads them from beside its executable.
    void BuildWindow() {
        assets::UseToolFolder(drive.tool.string());
        window = new Velmor_SvcmendFrm(nullptr, 1, "Velmor Ravelin", wxDefaultPosition, wxDefaultSize,
                                       wxSYSTEM_MENU);
        window->Show(true);
        Pump();
    }

    StandInDrive drive;
    Velmor_SvcmendFrm* window = nullptr;
};
