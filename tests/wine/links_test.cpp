// The two links under Wine. Each is drawn white, as the window asks, and opens its own configured
// page: ShellExecute's "open" verb hands the address to winebrowser, which passes it to the desktop's
// opener, xdg-open. A recording stand-in takes its place on PATH.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "support/Files.h"
#include "wine/WineTool.h"

namespace {

struct LinkRow {
    const char* name;
    ClientPoint label;             // on the label, where a person clicks
    int left, top, width, height;  // the control's rectangle
    const char* page;
};

const LinkRow kLinks[] = {
    {"notice", at::kNoticeLink, 142, 80, 181, 17, SVCMEND_EXPECTED_NOTICE_PAGE},
    // The maker link's label is centred on the bottom bar.
    {"maker", at::kMakerLink, 159, 413, 351, 17, SVCMEND_EXPECTED_HOME_PAGE},
};

bool IsWhite(const XDisplay::Rgb& rgb) {
    return rgb == XDisplay::Rgb{255, 255, 255};
}

// A link colour: blue well above red and green. The label's smoothed edges between white and the dark
// surfaces behind it stay nearly grey.
bool IsLinkBlue(const XDisplay::Rgb& rgb) {
    return rgb.blue >= 128 && rgb.blue - std::max(rgb.red, rgb.green) >= 64;
}

}  // namespace

TEST(WineLinks, LabelsAreDrawnWhite) {
    WineTool tool;
    for (const LinkRow& link : kLinks) {
        SCOPED_TRACE(link.name);
        std::vector<XDisplay::Rgb> pixels;
        EXPECT_TRUE(WaitFor(
            [&] {
                pixels = tool.Pixels(link.left, link.top, link.width, link.height);
                return std::any_of(pixels.begin(), pixels.end(), IsWhite);
            },
            5s))
            << "no white pixel on the label";
        const auto blue = std::find_if(pixels.begin(), pixels.end(), IsLinkBlue);
        const long at = blue - pixels.begin();
        EXPECT_TRUE(blue == pixels.end())
            << "a link-blue pixel " << *blue << " at " << at % link.width << "," << at / link.width;
    }
}

TEST(WineLinks, EachOpensItsConfiguredPage) {
    const fs::path bin = WinePrefix::Current().Scratch() / "opener";
    const fs::path record = bin / "opened.txt";
    WriteBytes(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all, fs::perm_options::add);
    const char* path = getenv("PATH");

    for (const LinkRow& link : kLinks) {
        SCOPED_TRACE(link.name);
        fs::remove(record);
        WineTool tool({"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
        tool.Click(link.label);

        ASSERT_TRUE(WaitFor([&] { return fs::exists(record); }, 15s)) << "xdg-open was not called";
        EXPECT_TRUE(tool.prefix.WaitUntilNoProcess("winebrowser", 10s));
        EXPECT_EQ(ReadBytes(record), std::string(link.page) + "\n");
        EXPECT_FALSE(tool.WaitForExit(0ms)) << "opening the page must not end the tool";
    }
}
