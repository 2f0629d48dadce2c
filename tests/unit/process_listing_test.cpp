// How the tests find the processes a tool started: by an entry of their environment, read while
// other processes come and go.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/Processes.h"

namespace fs = std::filesystem;

// A process that ends between the listing of /proc and the read of its entries fails that read
// (ESRCH), as a folder read as a file does (EISDIR): it is not there to list, and nothing throws.
TEST(ProcessListing, AnEntryThatCannotBeReadIsNothing) {
    const fs::path folder = fs::temp_directory_path();
    std::optional<std::string> read;
    EXPECT_NO_THROW(read = ReadProcessEntry(folder));
    EXPECT_EQ(read, std::nullopt);
    EXPECT_EQ(ReadProcessEntry(folder / "no such entry"), std::nullopt);
}

TEST(ProcessListing, FindsAChildByItsEnvironmentWithItsCommandLine) {
    const std::string entry = "SVCMEND_LISTING_TEST=" + std::to_string(getpid());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ApplyEnvironment({entry});
        execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<FoundProcess> found;
    for (int tries = 0; tries < 500 && found.empty(); ++tries) {
        found = ProcessesWith(entry);
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().pid, child);
    EXPECT_EQ(found.front().commandLine, "sleep 30");
    EXPECT_TRUE(ProcessesWith(entry).empty()) << "an ended child is still listed";
}
