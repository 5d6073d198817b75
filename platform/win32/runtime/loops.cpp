// Message loops: the main loop, pending-event processing and the program's keyboard and pointer handling.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/win32/runtime/runtime_internal.h"

namespace {

bool g_mainLoopEntered = false;
UINT g_quitCode = 0;

struct Press {
    DWORD time = 0;
    POINT at = {};
    HWND root = nullptr;
};
Press g_lastPress;
// The press whose click closed a modal window, and the windows that window gave the input back to.
Press g_closingPress;
std::vector<HWND> g_reenabled;

bool IsLeftPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_NCLBUTTONDOWN ||
           message == WM_NCLBUTTONDBLCLK;
}

// Once the first click of a double-click has closed a modal window, the second press would land on
// whatever window was disabled under it; within the system's double-click time and rectangle it is
// dropped. Only presses: a release without its press is no click.
bool SecondPressOfClosingClick(const MSG& message) {
    if (!IsLeftPress(message.message)) return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    bool second = message.time - g_closingPress.time <= GetDoubleClickTime() &&
                  abs(message.pt.x - g_closingPress.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                  abs(message.pt.y - g_closingPress.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                  std::find(g_reenabled.begin(), g_reenabled.end(), root) != g_reenabled.end();
    if (!second) g_lastPress = {message.time, message.pt, root};
    return second;
}

// Esc closes a window whose description asks for it; no control of ours claims the key.
bool HandleEscape(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    LoadedWindow* w = root ? rt::LoadedOfHandle(root) : nullptr;
    if (!w || !w->description->settings.escCloses) return false;
    SendMessageW(root, WM_CLOSE, 0, 0);
    return true;
}

}  // namespace

namespace rt {

void DispatchOne(MSG& message) {
    if (SecondPressOfClosingClick(message) || HandleEscape(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void GuardAfterModal(HWND modal, const std::vector<HWND>& reenabled) {
    if (g_lastPress.root != modal) return;
    g_closingPress = g_lastPress;
    g_reenabled = reenabled;
}

UINT QuitCode() {
    return g_quitCode;
}

bool MainLoopEntered() {
    return g_mainLoopEntered;
}

}  // namespace rt

void RunMessageLoop() {
    if (!rt::AnyLoaded()) return;
    g_mainLoopEntered = true;
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) break;
        rt::DispatchOne(message);
    }
    g_quitCode = got == 0 ? static_cast<UINT>(message.wParam) : 0;
}

void ProcessPendingEvents() {
    MSG message;
    // A quit message stays queued for the loop that owns it.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) && message.message != WM_QUIT) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) break;
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        rt::DispatchOne(message);
    }
}
