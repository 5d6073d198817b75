// Test builds only: a hidden window that reports the process's live texts and object counts,
// so a long run can show that nothing accumulates.
#include <windows.h>

#include <vector>

#include "platform/portable/text.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

constexpr UINT kAskCount = WM_APP + 1;

// The process's handles from the system's handle table: Wine answers this, though its
// GetProcessHandleCount and GetGuiResources report 0.
LRESULT HandleCount() {
    struct Entry {
        ULONG process;
        BYTE type, flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<char> buffer(1 << 20);
    ULONG length = 0;
    while (query && query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &length) == LONG(0xC0000004))
        buffer.resize(buffer.size() * 2);  // STATUS_INFO_LENGTH_MISMATCH
    if (!query) return -1;
    ULONG count = *reinterpret_cast<ULONG*>(buffer.data());
    auto* entries = reinterpret_cast<Entry*>(buffer.data() + sizeof(void*));
    LRESULT mine = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].process == GetCurrentProcessId()) ++mine;
    return mine;
}

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<LRESULT*>(count);
    EnumChildWindows(hwnd, CountWindow, count);
    return TRUE;
}

LRESULT CALLBACK CountProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kAskCount) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT windows = 0;
    switch (wParam) {
    case 0: return LiveTextCount();
    case 1: return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    case 2: return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    case 3:
        rt::PlayingSoundCount();  // a sound that has ended gives its thread and events back first
        return HandleCount();
    case 4: EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&windows)); return windows;
    }
    return -1;
}

struct CountingWindow {
    CountingWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = CountProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DirswitchCounts";
        RegisterClassW(&wc);
        CreateWindowExW(WS_EX_TOOLWINDOW, L"DirswitchCounts", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    }
} g_countingWindow;

}  // namespace
