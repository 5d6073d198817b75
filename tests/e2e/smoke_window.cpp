// Smallest window the end-to-end tooling can be proven against: one top-level
// window, a known class, a Chinese title, a solid client colour, exit code 7.
// Clicks and key presses are echoed into the title so a scenario can see that
// real X input arrived, and where.
#include <windows.h>

namespace {

const COLORREF kFill = RGB(0x20, 0x80, 0xC0);  // scenario checks this on screen

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(kFill);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONUP: {
        wchar_t title[64];
        wsprintfW(title, L"点击 %d,%d", static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        SetWindowTextW(hwnd, title);
        return 0;
    }
    case WM_KEYDOWN: {
        wchar_t title[64];
        wsprintfW(title, L"按键 %u", static_cast<unsigned>(wp));
        SetWindowTextW(hwnd, title);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(7); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"SmokeWindow";
    if (!RegisterClassExW(&wc)) return 1;

    HWND hwnd = CreateWindowExW(0, L"SmokeWindow", L"冒烟测试", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                nullptr, instance, nullptr);
    if (!hwnd) return 2;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
