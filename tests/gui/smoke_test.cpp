/*
 * A new window writes phase one to the log at its size.
 */
#include "gui/WindowFixture.h"
#include "support/Files.h"

TEST_F(WindowTest, BuildsWithPhaseOne) {
    EXPECT_EQ(ReadBytes(drive.PhaseLog()), "Phase: One\r\n");
    EXPECT_EQ(window->GetSize(), wxSize(670, 441));
}
