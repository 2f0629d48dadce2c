// Holds the mutex by which the tool on drive C: knows that another copy of it runs, as a copy in
// another user's session would, whose window this session does not show. Says "held" once it holds
// it, then waits until it is ended.
#include <windows.h>

#include <cstdio>

int main() {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\Velmor_Svcmend C:");
    if (mutex == nullptr) return 1;
    std::puts("held");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
