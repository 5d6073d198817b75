/*
 * A minimal unit kind for the run time's tests. Create registers the TestBox class on its first
 * call, makes a plain visible child window and records each unit number in order. The window
 * procedure answers kTestBoxAsk with 42 + wParam and raises unit event 0 when the left button is
 * released. Number property 9 and text property 8 are kept in maps keyed by window; any other
 * property reads as 0 or null, and writes to it are dropped.
 */
#include "tests/win/test_kind.h"

#include <map>

namespace {

std::map<HWND, std::string> g_text;
std::map<HWND, int32_t> g_numbers;

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kTestBoxAsk: return 42 + static_cast<LRESULT>(wParam);
    case WM_LBUTTONUP: RaiseUnitEvent(hwnd, 0); return 0;
    case WM_NCDESTROY: g_text.erase(hwnd); break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

TestBoxKind& TestBoxes() {
    static TestBoxKind kind;
    return kind;
}

HWND TestBoxKind::Create(const UnitDescription& unit, HWND topLevel, const RECT& rect) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BoxProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TestBox";
        RegisterClassW(&wc);
        registered = true;
    }
    created.push_back(unit.number);
    return CreateWindowExW(0, L"TestBox", L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, topLevel, nullptr, GetModuleHandleW(nullptr), nullptr);
}

int32_t TestBoxKind::ReadNumber(HWND unit, int32_t property) {
    return property == 9 ? g_numbers[unit] : 0;
}

Text TestBoxKind::ReadText(HWND unit, int32_t property) {
    // Stored empty text reads back as null, the same as text that was never written.
    if (property != 8 || g_text[unit].empty()) return nullptr;
    return CopyText(g_text[unit].c_str());
}

void TestBoxKind::WriteNumber(HWND unit, int32_t property, int32_t value) {
    if (property == 9) g_numbers[unit] = value;
}

void TestBoxKind::WriteText(HWND unit, int32_t property, const char* text) {
    if (property == 8) g_text[unit] = text ? text : "";
}
