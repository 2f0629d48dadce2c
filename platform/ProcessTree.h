#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A process as a listing of the system's processes shows it. `started` orders processes by their start;
// an id, and so a parent id, is reused once its process has gone.
struct ProcessRecord {
    unsigned long id;
    unsigned long parent;
    std::uint64_t started;
};

// The processes of `running` that one of `ended` started: a process whose parent id names an ended one
// that started after it was started by an earlier holder of that id. Ended ones are not repeated. Taken
// round by round until none is left, this ends a tree parents first, so that none starts anything more.
std::vector<ProcessRecord> StartedBy(const std::vector<ProcessRecord>& ended,
                                     const std::vector<ProcessRecord>& running);

}  // namespace platform
