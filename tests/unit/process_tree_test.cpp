// Which processes a script's interpreter started, generation by generation, as the Windows side ends
// them: an id names a process only from its start on, and a reused parent id is no kinship.
#include <gtest/gtest.h>

#include <string>

#include "platform/ProcessTree.h"

namespace {

using platform::ProcessRecord;

std::vector<unsigned long> Ids(const std::vector<ProcessRecord>& records) {
    std::vector<unsigned long> ids;
    for (const ProcessRecord& record : records) ids.push_back(record.id);
    return ids;
}

}  // namespace

TEST(ProcessTree, StartedByFindsOnlyTheNextGenerationOfTheEnded) {
    const ProcessRecord interpreter{100, 4, 50};
    // {id, parent, started}
    const std::vector<ProcessRecord> running = {
        {4, 0, 1},       // the interpreter's own parent
        {100, 4, 50},    // the interpreter, ended but still listed
        {200, 100, 60},  // a program of the script
        {300, 200, 70},  // what that program started
        {400, 100, 40},  // started before the interpreter, by an earlier holder of its id
        {500, 4, 80},    // a sibling
        {600, 100, 50},  // started in the same tick as the interpreter
    };
    const struct {
        const char* name;
        std::vector<ProcessRecord> ended;
        std::vector<unsigned long> next;
    } rows[] = {
        {"the interpreter ended", {interpreter}, {200, 600}},
        {"and its children", {interpreter, {200, 100, 60}, {600, 100, 50}}, {300}},
        {"and its grandchild", {interpreter, {200, 100, 60}, {600, 100, 50}, {300, 200, 70}}, {}},
        {"nothing ended", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Ids(platform::StartedBy(row.ended, running)), row.next);
    }
}
