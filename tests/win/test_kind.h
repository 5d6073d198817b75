// A plain unit kind for the run time's own tests, so they do not depend on the skin kit.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/runtime/unit_kind.h"

class TestBoxKind : public UnitKind {
public:
    const char* Name() const override { return "TestBox"; }
    bool Prepare(const UnitDescription&, std::string&) override { return true; }
    HWND Create(const UnitDescription& unit, HWND topLevel, const RECT& rect) override;
    int32_t ReadNumber(HWND unit, int32_t property) override;
    Text ReadText(HWND unit, int32_t property) override;
    void WriteNumber(HWND unit, int32_t property, int32_t value) override;
    void WriteText(HWND unit, int32_t property, const char* text) override;

    std::vector<uint32_t> created;   // unit numbers in creation order
    std::vector<std::string> texts;  // one per created window, by index of creation
};

TestBoxKind& TestBoxes();
// A message the test box answers with 42 + wParam.
constexpr UINT kTestBoxAsk = WM_APP + 40;
