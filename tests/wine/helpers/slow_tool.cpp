// Stands in for a slow program of the repair script in the Wine tests: installed in the tool's utils
// folder, it keeps its own file there in use for as long as it runs, a minute unless ended. Like many a
// program it starts another in turn, a copy of itself that does the same, without a console: ending the
// script must reach beyond the interpreter's own children, and the end of the script's console does not
// end that copy.
#include <windows.h>

#include <string>

namespace {

const wchar_t kStartedMark[] = L" --started-by-a-copy";

void StartACopy() {
    wchar_t self[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return;
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\"" + kStartedMark;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &started))
        return;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

}  // namespace

int main() {
    if (!wcsstr(GetCommandLineW(), kStartedMark)) StartACopy();
    Sleep(60000);
    return 0;
}
