// Stands in for a slow program of the repair script in the Wine tests: installed in the tool's utils
// folder, it keeps its own file there in use for as long as it runs, a minute unless ended.
#include <windows.h>

int main() {
    Sleep(60000);
    return 0;
}
