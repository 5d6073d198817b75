// Test builds only: a hidden window that reports the process's live texts and object counts,
// so a long run can show that nothing accumulates.
#include <windows.h>

#include "platform/text.h"

namespace {

constexpr UINT kAskCount = WM_APP + 1;

LRESULT CALLBACK CountProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kAskCount) return DefWindowProcW(hwnd, message, wParam, lParam);
    DWORD handles = 0;
    switch (wParam) {
    case 0: return LiveTextCount();
    case 1: return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    case 2: return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    case 3: GetProcessHandleCount(GetCurrentProcess(), &handles); return handles;
    }
    return -1;
}

struct CountWindow {
    CountWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = CountProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DirswitchCounts";
        RegisterClassW(&wc);
        CreateWindowExW(WS_EX_TOOLWINDOW, L"DirswitchCounts", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    }
} g_countWindow;

}  // namespace
