// Preloaded into the tool, this tells whether the process went the whole way out: the run-time
// library's exit processing, which unloads every library and runs this one's destructor. That
// destructor creates the file that SVCMEND_EXIT_MARK names; an end at once leaves it uncreated. The
// programs the tool starts do not inherit it, so that their own ends make no mark.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// Plain storage: a string object of this library's could be destroyed before the destructor runs.
char g_mark[4096];

__attribute__((constructor)) void Load() {
    if (const char* mark = getenv("SVCMEND_EXIT_MARK")) strncpy(g_mark, mark, sizeof g_mark - 1);
    unsetenv("SVCMEND_EXIT_MARK");
    unsetenv("LD_PRELOAD");
}

__attribute__((destructor)) void Unload() {
    if (g_mark[0] == '\0') return;
    const int file = open(g_mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) close(file);
}

}  // namespace
