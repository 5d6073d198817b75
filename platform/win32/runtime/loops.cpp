// Message loops: the main loop, pending-event processing and the program's keyboard handling.
#include <windows.h>

#include "platform/win32/runtime/runtime_internal.h"

namespace {

bool g_mainLoopEntered = false;
UINT g_quitCode = 0;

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
    if (HandleEscape(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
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
