// A click on the notice link under Wine: ShellExecute's "open" verb hands the address to winebrowser,
// which passes it to the desktop's opener, xdg-open. A recording stand-in takes its place on PATH.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "support/Files.h"
#include "wine/WineTool.h"

TEST(WineLinks, NoticeLinkOpensTheConfiguredPage) {
    const fs::path bin = WinePrefix::Current().Scratch() / "opener";
    const fs::path record = bin / "opened.txt";
    WriteBytes(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all, fs::perm_options::add);
    fs::remove(record);

    const char* path = getenv("PATH");
    WineTool tool({"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
    tool.Click(at::kNoticeLink);

    const auto end = std::chrono::steady_clock::now() + 15s;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(record)) << "xdg-open was not called";
    EXPECT_TRUE(tool.prefix.WaitUntilNoProcess("winebrowser", 10s));
    EXPECT_EQ(ReadBytes(record), SVCMEND_EXPECTED_NOTICE_PAGE "\n");
    EXPECT_FALSE(tool.WaitForExit(0ms)) << "opening the page must not end the tool";
}
