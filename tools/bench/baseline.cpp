// bench_baseline: the yardstick the benchmark measures dirswitch against. The
// least a GDI+ program of the same shape must do: start GDI+, open a centred
// 262x120 window and paint it with GDI+.
//
//   bench_baseline           the window alone
//   bench_baseline switch    plus a button at dirswitch's right-hand button's
//                            place that opens a GDI+-painted 422x124 window
#include <windows.h>
#include <gdiplus.h>

#include <cwchar>

namespace {

constexpr int kMainWidth = 262, kMainHeight = 120;
constexpr int kSecondWidth = 422, kSecondHeight = 124;
constexpr int kButtonId = 100;
const wchar_t kMainClass[] = L"BenchBaselineMain";
const wchar_t kSecondClass[] = L"BenchBaselineSecond";
// The faces dirswitch draws its two windows with (SimSun, Microsoft YaHei), and
// Chinese text, so both programs pay the same font look-up and glyph loading.
const wchar_t kMainFace[] = L"\u5b8b\u4f53";
const wchar_t kSecondFace[] = L"\u5fae\u8f6f\u96c5\u9ed1";

HWND g_main = nullptr;

void PaintGradient(HWND hwnd, const wchar_t* face, const wchar_t* text, Gdiplus::Color from, Gdiplus::Color to) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    {
        Gdiplus::Graphics g(dc);
        Gdiplus::Rect all(0, 0, r.right, r.bottom);
        Gdiplus::LinearGradientBrush fill(all, from, to, Gdiplus::LinearGradientModeVertical);
        g.FillRectangle(&fill, all);
        Gdiplus::FontFamily family(face);
        Gdiplus::Font font(family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif(),
                           12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::SolidBrush ink(Gdiplus::Color(255, 20, 20, 20));
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.DrawString(text, -1, &font, Gdiplus::PointF(10.0f, 10.0f), &ink);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK SecondProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintGradient(hwnd, kSecondFace, L"\u57fa\u51c6\u901a\u77e5 baseline notice", Gdiplus::Color(255, 250, 250, 250),
                      Gdiplus::Color(255, 200, 210, 230));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        EnableWindow(g_main, TRUE);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void OpenSecond() {
    int left = (GetSystemMetrics(SM_CXSCREEN) - kSecondWidth) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - kSecondHeight) / 2;
    HWND second = CreateWindowExW(WS_EX_TOPMOST, kSecondClass, L"", WS_POPUP | WS_SYSMENU, left, top, kSecondWidth,
                                  kSecondHeight, g_main, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Modal like dirswitch's notice: the main window waits.
    EnableWindow(g_main, FALSE);
    ShowWindow(second, SW_SHOW);
    UpdateWindow(second);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintGradient(hwnd, kMainFace, L"\u57fa\u51c6 baseline", Gdiplus::Color(255, 70, 110, 170),
                      Gdiplus::Color(255, 230, 236, 245));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) OpenSecond();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // A plain look at the command line's end: shell32 for CommandLineToArgvW would cost a DLL load.
    const wchar_t* line = GetCommandLineW();
    size_t length = std::wcslen(line);
    while (length > 0 && line[length - 1] == L' ') --length;
    bool withButton = length >= 7 && std::wcsncmp(line + length - 7, L" switch", 7) == 0;

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    Register(kMainClass, MainProc);
    if (withButton) Register(kSecondClass, SecondProc);
    int left = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
    g_main = CreateWindowExW(WS_EX_APPWINDOW, kMainClass, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                             left, top, kMainWidth, kMainHeight, nullptr, nullptr, instance, nullptr);
    if (withButton)
        CreateWindowExW(0, L"BUTTON", L"switch", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 152, 80, 96, 32, g_main,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance, nullptr);
    ShowWindow(g_main, SW_SHOW);
    UpdateWindow(g_main);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
