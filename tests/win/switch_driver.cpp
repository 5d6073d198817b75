// Drives the program with real pointer input through many switches and through faults on the
// target file, checking the file, the notice and the process's counts after each step.
//   switch_driver EXE FOLDER LIVE_XML TEST_XML MODE [COUNT]
// MODE: soak (COUNT switches), removed, locked, readonly, full (the target's disk has no room),
// held-briefly, held-long (this process holds the target for 300 ms or 5 s from the click, as a
// virus scanner would).
// Prints "ok - ..." / "FAIL - ..." lines; exits 0 only when every check passed.
#include <windows.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int g_failed = 0, g_passed = 0;
DWORD g_pid = 0;

std::string Utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

void Check(bool ok, const std::string& what) {
    std::printf("%s - %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    (ok ? g_passed : g_failed)++;
}

std::string ReadFileBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    CloseHandle(h);
    return bytes;
}

struct Found {
    HWND window = nullptr;
    bool topmost = false;
};

BOOL CALLBACK FindWindowOfProgram(HWND hwnd, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t name[64];
    GetClassNameW(hwnd, name, 64);
    bool topmost = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (pid == g_pid && IsWindowVisible(hwnd) && lstrcmpW(name, L"DirswitchWindow") == 0 && topmost == found->topmost) {
        found->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The main window (not topmost) or the notice window (topmost), once visible.
HWND WaitForWindow(bool notice, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    do {
        Found found;
        found.topmost = notice;
        EnumWindows(FindWindowOfProgram, reinterpret_cast<LPARAM>(&found));
        if (found.window) return found.window;
        Sleep(2);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

bool WaitGone(HWND window, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(2);
    }
    return true;
}

void Click(int x, int y) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& i : input) {
        i.type = INPUT_MOUSE;
        i.mi.dx = (x * 65536 + w / 2) / w;
        i.mi.dy = (y * 65536 + h / 2) / h;
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input[0], sizeof(INPUT));
    Sleep(15);
    SendInput(2, &input[1], sizeof(INPUT));
}

std::wstring LabelText(HWND notice) {
    HWND label = FindWindowExW(notice, nullptr, L"DirswitchLabelEx", nullptr);
    wchar_t text[256] = L"";
    if (label)
        SendMessageTimeoutW(label, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

constexpr int kCounts = 5;
struct Counts {
    LRESULT values[kCounts] = {};
};

Counts ReadCounts() {
    Counts c;
    HWND counter = FindWindowW(L"DirswitchCounts", nullptr);
    for (int i = 0; i < kCounts; ++i)
        if (counter)
            SendMessageTimeoutW(counter, WM_APP + 1, i, 0, SMTO_ABORTIFHUNG, 2000,
                                reinterpret_cast<PDWORD_PTR>(&c.values[i]));
    return c;
}

const wchar_t kLiveNotice[] = L" 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP";
const wchar_t kTestNotice[] = L" 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP";
const wchar_t kFailureNotice[] = L" 转换失败 请检查游戏目录";

// The notice chime lasts 1.6 s.
constexpr DWORD kChimeEndsMs = 2500;
constexpr int kWarmUpSwitches = 20;

struct Program {
    HWND main = nullptr;
    RECT rect = {};
};

// One switch by pointer: the button, the notice, its button. Returns the notice's text;
// shownAfterMs, when given, gets the time from the click until the notice showed.
std::wstring Switch(const Program& p, bool live, DWORD* shownAfterMs = nullptr) {
    int x = p.rect.left + (live ? 152 : 16) + 48, y = p.rect.top + 80 + 16;
    DWORD start = GetTickCount();
    Click(x, y);
    HWND notice = WaitForWindow(true, 10000);
    if (shownAfterMs) *shownAfterMs = GetTickCount() - start;
    if (!notice) return L"<no notice>";
    std::wstring text = LabelText(notice);
    RECT r;
    GetWindowRect(notice, &r);
    Sleep(20);
    Click((r.left + r.right) / 2, r.top + 95);
    if (!WaitGone(notice, 10000)) return L"<notice stayed>";
    // The main window takes input again once the notice has gone.
    for (int i = 0; i < 500 && !IsWindowEnabled(p.main); ++i) Sleep(2);
    return text;
}

int TemporaryFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(find, &data));
    FindClose(find);
    return n;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: switch_driver EXE FOLDER LIVE_XML TEST_XML MODE [COUNT]\n");
        return 2;
    }
    std::wstring exe = argv[1], folder = argv[2], mode = argv[5];
    int count = argc > 6 ? _wtoi(argv[6]) : 200;
    const std::string liveDocument = ReadFileBytes(argv[3]), testDocument = ReadFileBytes(argv[4]);
    const std::wstring config = folder + L"\\TCLS\\config", target = config + L"\\dirserver.xml";

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Check(false, "program started");
        return 1;
    }
    g_pid = pi.dwProcessId;
    Program p;
    p.main = WaitForWindow(false, 20000);
    Check(p.main != nullptr, "main window shown");
    if (!p.main) {
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    GetWindowRect(p.main, &p.rect);
    Sleep(200);

    if (mode == L"soak") {
        Counts first;
        int wrong = 0, wrongNotice = 0;
        for (int i = 1; i <= count; ++i) {
            bool live = i % 2 == 1;
            std::wstring notice = Switch(p, live);
            if (ReadFileBytes(target) != (live ? liveDocument : testDocument)) ++wrong;
            if (notice != (live ? kLiveNotice : kTestNotice)) ++wrongNotice;
            // Counted when no chime plays (a playing sound holds a thread and its device), and only
            // after some switches: the system's audio layer keeps objects for each device that was
            // ever open at the same time as others, and overlapping chimes open several.
            if (i == std::min(count, kWarmUpSwitches)) {
                Sleep(kChimeEndsMs);
                first = ReadCounts();
            }
        }
        Sleep(kChimeEndsMs);
        Counts last = ReadCounts();
        Check(wrong == 0,
              "the file held exactly the last document after each of " + std::to_string(count) + " switches");
        Check(wrongNotice == 0, "each notice told its own switch");
        Check(TemporaryFiles(config) == 0, "no temporary file left");
        const char* names[kCounts] = {"live texts", "GDI objects", "USER objects", "handles", "windows"};
        for (int i = 0; i < kCounts; ++i)
            Check(last.values[i] <= first.values[i], std::string(names[i]) + " back to the count after " +
                                                         std::to_string(std::min(count, kWarmUpSwitches)) +
                                                         " switches (" + std::to_string(first.values[i]) + " -> " +
                                                         std::to_string(last.values[i]) + ")");
    } else if (mode == L"held-briefly" || mode == L"held-long") {
        const bool briefly = mode == L"held-briefly";
        Check(Switch(p, true) == kLiveNotice, "first switch succeeded");
        // Opened without write and delete sharing, as a scanner does, and let go after a while.
        HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        Check(held != INVALID_HANDLE_VALUE, Utf8(mode) + ": target held");
        static DWORD holdMs;
        holdMs = briefly ? 300 : 5000;
        HANDLE release = CreateThread(
            nullptr, 0,
            [](void* h) -> DWORD {
                Sleep(holdMs);
                CloseHandle(h);
                return 0;
            },
            held, 0, nullptr);
        DWORD shownAfter = 0;
        std::wstring notice = Switch(p, false, &shownAfter);
        const std::string says = briefly ? ": the notice says done (" : ": the notice says failed (";
        Check(notice == (briefly ? kTestNotice : kFailureNotice), Utf8(mode) + says + Utf8(notice) + ")");
        Check(ReadFileBytes(target) == (briefly ? testDocument : liveDocument),
              Utf8(mode) + (briefly ? ": the file holds the new document" : ": the file kept its old bytes"));
        if (!briefly)
            Check(shownAfter >= 900 && shownAfter < 3000,
                  "held-long: the failure shows after about a second (" + std::to_string(shownAfter) + " ms)");
        WaitForSingleObject(release, INFINITE);
        CloseHandle(release);
        Check(TemporaryFiles(config) == 0, Utf8(mode) + ": no temporary file left");
    } else {
        // A first switch that succeeds, then the fault, then a second switch. A full disk is
        // full from the start, over a target that already holds bytes of its own.
        if (mode != L"full") Check(Switch(p, true) == kLiveNotice, "first switch succeeded");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (mode == L"removed") {
            DeleteFileW(target.c_str());
            RemoveDirectoryW(config.c_str());
        } else if (mode == L"locked") {
            held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            Check(held != INVALID_HANDLE_VALUE, "target held open without sharing");
        } else if (mode == L"readonly") {
            SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        // While it is held without sharing nobody can read it: it holds the first document.
        std::string before = held != INVALID_HANDLE_VALUE ? liveDocument : ReadFileBytes(target);
        std::wstring notice = Switch(p, false);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        Check(notice == kFailureNotice, Utf8(mode) + ": the failure notice was shown (" + Utf8(notice) + ")");
        std::string after = ReadFileBytes(target);
        Check(after == before, Utf8(mode) + ": the target kept its old bytes");
        if (mode == L"removed")
            Check(GetFileAttributesW(config.c_str()) == INVALID_FILE_ATTRIBUTES, "removed: no folder created");
        else
            Check(TemporaryFiles(config) == 0, Utf8(mode) + ": no temporary file left");
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    PostMessageW(p.main, WM_CLOSE, 0, 0);
    DWORD waited = WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    Check(waited == WAIT_OBJECT_0 && code == 0, "the program ended with exit code 0");
    if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    std::printf("# %d passed, %d failed\n", g_passed, g_failed);
    return g_failed ? 1 : 0;
}
