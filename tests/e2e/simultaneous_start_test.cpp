// Two copies started at the same moment on one system drive, as a double click that lands twice: one
// runs, the other says so and ends with the toolkit's failure code. A race shows only now and then,
// so the pair is started again and again.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "support/StandInDrive.h"
#include "support/ToolProcess.h"
#include "support/WaitFor.h"
#include "support/XDisplay.h"

namespace {

using namespace std::chrono_literals;

constexpr int kPairs = 30;
const std::string kWindowTitle = "Velmor Svcmend";
const std::string kCaption = "Velmor Svcmend - Error";
const std::vector<std::string> kEnglish{"LANG=en_US.UTF-8"};

}  // namespace

TEST(SimultaneousStart, ExactlyOneCopyRuns) {
    StandInDrive drive;
    XDisplay x;
    for (int pair = 1; pair <= kPairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        std::array<std::unique_ptr<ToolProcess>, 2> copies;
        for (auto& copy : copies) copy = std::make_unique<ToolProcess>(drive, kEnglish);

        const unsigned long message = x.WaitForWindow(kCaption, 10s);
        ASSERT_NE(message, 0u) << "neither copy was refused";
        x.RequestClose(message);
        std::array<std::optional<int>, 2> exits;
        const auto oneEnded = [&] {
            for (size_t i = 0; i < copies.size(); ++i) exits[i] = copies[i]->WaitForExit(0ms);
            return exits[0] || exits[1];
        };
        ASSERT_TRUE(WaitFor(oneEnded, 5s)) << "the refused copy still runs once its message is closed";
        ASSERT_NE(exits[0].has_value(), exits[1].has_value()) << "both copies ended";
        EXPECT_EQ(exits[0] ? *exits[0] : *exits[1], 255);

        ToolProcess& running = exits[0] ? *copies[1] : *copies[0];
        const unsigned long window = x.WaitForWindow(kWindowTitle, 10s);
        ASSERT_NE(window, 0u) << "the copy that was not refused shows no window";
        x.RequestClose(window);
        ASSERT_EQ(running.WaitForExit(5s), 0);
        // The next pair finds nothing of this one on the screen.
        ASSERT_TRUE(WaitFor([&] { return x.Titles().empty(); }, 5s));
    }
}
