// Prints what the windows of a process say, so that the Wine tests can read a message box from
// outside:
//   window_texts <image name>        e.g. window_texts Velmor_Svcmend.exe
// For each visible top-level window of every process of that name: its title on a line, then each
// visible child window that has a text as "  <class>: <text>". UTF-8.
// clang-format off
#include <windows.h>  // first: tlhelp32.h relies on it
#include <tlhelp32.h>
// clang-format on

#include <set>
#include <string>

namespace {

std::set<DWORD> ProcessesNamed(const std::wstring& name) {
    std::set<DWORD> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) ids.insert(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

std::wstring Widen(const char* text) {
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), int(wide.size()));
    wide.resize(wide.size() - 1);
    return wide;
}

void Print(const std::wstring& line) {
    std::string bytes(
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), bytes.data(), int(bytes.size()), nullptr,
                        nullptr);
    bytes += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::wstring Title(HWND window) {
    std::wstring title(GetWindowTextLengthW(window) + 1, L'\0');
    title.resize(GetWindowTextW(window, title.data(), int(title.size())));
    return title;
}

// GetWindowText gives another process's controls no text: they are asked with WM_GETTEXT. The bound
// only keeps a hung window from stopping the listing.
std::wstring ControlText(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) || !length)
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    text.resize(copied);
    return text;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    if (!IsWindowVisible(child)) return TRUE;
    const std::wstring text = ControlText(child);
    if (text.empty()) return TRUE;
    wchar_t className[256] = L"";
    GetClassNameW(child, className, 256);
    Print(L"  " + std::wstring(className) + L": " + text);
    return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM processes) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (!IsWindowVisible(window) || !reinterpret_cast<const std::set<DWORD>*>(processes)->count(process))
        return TRUE;
    Print(Title(window));
    EnumChildWindows(window, PrintChild, 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        Print(L"usage: window_texts <image name>");
        return 2;
    }
    const std::set<DWORD> processes = ProcessesNamed(Widen(argv[1]));
    EnumWindows(PrintTopLevel, LPARAM(&processes));
    return 0;
}
