// Every start begins at the agreement screen: building the window replaces whatever log an earlier
// run, or anything else, left at the root of the drive.
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "gui/WindowFixture.h"
#include "support/Files.h"

namespace {

struct Prior {
    const char* testName;
    std::optional<std::string> contents;  // none: no file
};

const Prior kPriors[] = {
    {"NoFile", std::nullopt},
    {"EmptyFile", ""},
    {"WorkInProgress", "Phase: Three\r\n"},
    {"SeveralLines", "Phase: Two\r\nPhase: Four\r\nsomething else entirely\r\n"},
    {"ByteOrderMark", "\xEF\xBB\xBFPhase: Four\r\n"},
    {"LineFeedsOnly", "Phase: Three\nPhase: Two\n"},
};

void PrintTo(const Prior& row, std::ostream* out) {
    *out << row.testName;
}

class PhaseLogAfterConstruction : public WindowTest, public testing::WithParamInterface<Prior> {
  protected:
    void SetUp() override {
        if (GetParam().contents) WriteBytes(drive.PhaseLog(), *GetParam().contents);
        WindowTest::SetUp();
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(PriorLogs, PhaseLogAfterConstruction, testing::ValuesIn(kPriors),
                         [](const testing::TestParamInfo<Prior>& info) { return info.param.testName; });

TEST_P(PhaseLogAfterConstruction, HoldsPhaseOneAlone) {
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: One\r\n");
    // The log is replaced in place: nothing else is left at the root of the drive.
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(drive.drive))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"Velmor_Svcmend", "info_log.txt"}));
}
