// The built Windows executable read from outside: the manifest Windows reads before it starts the
// tool, the icon Explorer shows for it, and what it carries besides its code.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/Files.h"

namespace {

const std::string kExe = SVCMEND_WINDOWS_EXE;

// What `command` prints; a command that fails fails the test.
std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "could not run " << command;
        return output;
    }
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

std::string Wrestool(const std::string& options) {
    return Output(std::string(SVCMEND_WRESTOOL) + " " + options + " '" + kExe + "'");
}

using Attributes = std::map<std::string, std::string>;

// The attributes of every element of that name, in document order.
std::vector<Attributes> Elements(const std::string& xml, const std::string& name) {
    std::vector<Attributes> elements;
    const std::regex element("<" + name + R"(\b([^>]*)>)"), attribute(R"re(([\w:]+)\s*=\s*"([^"]*)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) {
        const std::string inside = (*it)[1];
        Attributes attributes;
        for (std::sregex_iterator a(inside.begin(), inside.end(), attribute); a != end; ++a)
            attributes[(*a)[1]] = (*a)[2];
        elements.push_back(attributes);
    }
    return elements;
}

// One image of an icon: the 12 bytes of its entry that an icon file and an icon group share (width,
// height, colours, planes, depth, length), and the image itself.
struct IconImage {
    std::string entry, bytes;
};

unsigned Word(const std::string& bytes, size_t at) {
    return unsigned(static_cast<unsigned char>(bytes.at(at))) |
           unsigned(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
}

unsigned Long(const std::string& bytes, size_t at) {
    return Word(bytes, at) | Word(bytes, at + 2) << 16;
}

// An .ico file: a 6-byte header with the count, 16-byte entries ending in the image's offset.
std::vector<IconImage> IconFile(const std::string& ico) {
    std::vector<IconImage> images;
    for (unsigned i = 0, count = Word(ico, 4); i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        images.push_back({ico.substr(entry, 12), ico.substr(Long(ico, entry + 12), Long(ico, entry + 8))});
    }
    return images;
}

// An icon group of the executable: 14-byte entries ending in the id of an icon resource. Read raw:
// wrestool's rebuilt .ico carries trailing bytes of its own.
std::vector<IconImage> IconGroup(const std::string& name) {
    const std::string group = Wrestool("--extract --raw --type=14 --name=" + name);
    std::vector<IconImage> images;
    for (unsigned i = 0, count = Word(group, 4); i < count; ++i) {
        const size_t entry = 6 + 14 * i;
        images.push_back({group.substr(entry, 12), Wrestool("--extract --raw --type=3 --name=" +
                                                            std::to_string(Word(group, entry + 12)))});
    }
    return images;
}

}  // namespace

TEST(WindowsExecutable, ManifestAsksForAdministratorAndCommonControlsSix) {
    // One manifest, the one Windows reads when it creates the process.
    const std::string listing = Wrestool("--list --type=24");
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
    const std::string manifest = Wrestool("--extract --raw --type=24 --name=1");
    ASSERT_FALSE(manifest.empty()) << "no manifest of id 1";

    const std::vector<Attributes> levels = Elements(manifest, "requestedExecutionLevel");
    ASSERT_EQ(levels.size(), 1u) << manifest;
    EXPECT_EQ(levels[0], (Attributes{{"level", "requireAdministrator"}, {"uiAccess", "false"}}));

    std::vector<Attributes> controls;
    for (const Attributes& identity : Elements(manifest, "assemblyIdentity"))
        if (identity.count("name") && identity.at("name") == "Microsoft.Windows.Common-Controls")
            controls.push_back(identity);
    ASSERT_EQ(controls.size(), 1u) << manifest;
    Attributes identity = controls[0];
    const std::string architecture = identity["processorArchitecture"];
    EXPECT_TRUE(architecture == "*" || architecture == "amd64") << architecture;
    identity.erase("processorArchitecture");
    EXPECT_EQ(identity, (Attributes{{"type", "win32"},
                                    {"name", "Microsoft.Windows.Common-Controls"},
                                    {"version", "6.0.0.0"},
                                    {"publicKeyToken", "6595b64144ccf1df"},
                                    {"language", "*"}}));

    // The window is laid out in fixed pixels: Windows must scale it whole, so no DPI awareness is
    // declared in any form (dpiAware, dpiAwareness).
    std::string lower = manifest;
    for (char& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("dpiaware"), std::string::npos) << manifest;
}

TEST(WindowsExecutable, FirstIconGroupIsTheToolsIcon) {
    // Lines like "--type=14 --name='APPICON' --language=1033 [...]", in the order of the resource
    // directory, which is the order Explorer picks from.
    const std::string listing = Wrestool("--list --type=14");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(listing, first, std::regex(R"(--name=('[^']*'|\S+))"))) << listing;

    const std::vector<IconImage> group = IconGroup(first[1]);
    const std::vector<IconImage> asset =
        IconFile(ReadBytes(fs::path(SVCMEND_ASSETS_DIR) / "pics" / "Velmor_default.ico"));
    ASSERT_EQ(group.size(), asset.size()) << "images in the first icon group, " << first[1];
    for (size_t i = 0; i < asset.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        EXPECT_TRUE(group[i].entry == asset[i].entry) << "size, colours, planes, depth or length differ";
        EXPECT_TRUE(group[i].bytes == asset[i].bytes) << "the image's bytes differ";
    }
}

TEST(WindowsExecutable, CarriesNoDebugInformation) {
    const std::string sections =
        Output(std::string(SVCMEND_PE_OBJDUMP) + " --section-headers '" + kExe + "'");
    ASSERT_NE(sections.find(".text"), std::string::npos) << sections;
    EXPECT_EQ(sections.find(".debug"), std::string::npos) << sections;
}
