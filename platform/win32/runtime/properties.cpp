// Reading and writing unit properties: those below kFirstKindProperty here, the others by the unit's kind.
#include <windows.h>

#include "platform/portable/geometry.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

bool IsTopLevel(const LoadedUnit& unit) {
    return unit.kind == nullptr;
}

// A control's outer rectangle in its top-level window's client area.
RECT PlaceInTopLevel(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// While the window is being created the place lives in the unit's record: a creation handler that
// resizes a control step by step then costs no window-manager work until the window is finished.
RECT ControlPlace(LoadedWindow& window, LoadedUnit& unit) {
    if (!window.creating) return PlaceInTopLevel(unit.window);
    if (!unit.placeKnown) {
        unit.place = PlaceInTopLevel(unit.window);
        unit.placeKnown = true;
    }
    return unit.place;
}

// The origin of the unit's described parent in the window's client area (0, 0 for the window itself).
POINT ParentOrigin(LoadedWindow& window, const LoadedUnit& unit) {
    POINT origin = {0, 0};
    if (IsTopLevel(unit) || unit.description->parent == 0) return origin;
    LoadedUnit& parent = rt::RequireUnit(window.description->number, unit.description->parent);
    if (IsTopLevel(parent)) return origin;
    RECT r = ControlPlace(window, parent);
    origin.x = r.left;
    origin.y = r.top;
    return origin;
}

// Outer rectangle: screen coordinates for a window; for a control, its place in the top-level's
// client area less `origin`, its described parent's origin there.
RECT UnitRect(LoadedWindow& window, LoadedUnit& unit, POINT& origin) {
    RECT r;
    origin = ParentOrigin(window, unit);
    if (IsTopLevel(unit)) {
        GetWindowRect(unit.window, &r);
        return r;
    }
    r = ControlPlace(window, unit);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
}

RECT UnitRect(LoadedWindow& window, LoadedUnit& unit) {
    POINT origin;
    return UnitRect(window, unit, origin);
}

void WriteGeometry(LoadedWindow& window, LoadedUnit& unit, int32_t property, int32_t value) {
    POINT origin;
    RECT r = UnitRect(window, unit, origin);
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    value = ClampGeometry(property, value);
    switch (property) {
    case kPropLeft:
        x = value;
        flags |= SWP_NOSIZE;
        break;
    case kPropTop:
        y = value;
        flags |= SWP_NOSIZE;
        break;
    case kPropWidth:
        w = value;
        flags |= SWP_NOMOVE;
        break;
    case kPropHeight:
        h = value;
        flags |= SWP_NOMOVE;
        break;
    }
    x += origin.x;
    y += origin.y;
    if (!IsTopLevel(unit) && window.creating) {
        unit.place = {x, y, x + w, y + h};
        unit.placeKnown = true;
        unit.placeChanged = true;
        return;
    }
    SetWindowPos(unit.window, nullptr, x, y, w, h, flags);
}

}  // namespace

template <>
int32_t ReadProperty<int32_t>(WindowNumber window, UnitNumber unitNumber, int32_t property, int32_t) {
    LoadedWindow* loaded = nullptr;
    LoadedUnit& unit = rt::RequireUnit(window, unitNumber, &loaded);
    switch (property) {
    case kPropLeft: return UnitRect(*loaded, unit).left;
    case kPropTop: return UnitRect(*loaded, unit).top;
    case kPropWidth: {
        RECT r = UnitRect(*loaded, unit);
        return r.right - r.left;
    }
    case kPropHeight: {
        RECT r = UnitRect(*loaded, unit);
        return r.bottom - r.top;
    }
    case kPropTag: return 0;
    case kPropVisible: return IsWindowVisible(unit.window) ? 1 : 0;
    case kPropDisabled: return IsWindowEnabled(unit.window) ? 0 : 1;
    case kPropMousePointer: return unit.mousePointer;
    }
    return unit.kind ? unit.kind->ReadNumber(unit.window, property) : 0;
}

template <>
Text ReadProperty<Text>(WindowNumber window, UnitNumber unitNumber, int32_t property, int32_t) {
    LoadedUnit& unit = rt::RequireUnit(window, unitNumber);
    if (property == kPropTag) return unit.tag.empty() ? nullptr : CopyText(unit.tag.c_str());
    if (property < kFirstKindProperty || !unit.kind) return nullptr;
    return unit.kind->ReadText(unit.window, property);
}

void WriteProperty(WindowNumber window, UnitNumber unitNumber, int32_t property, int32_t, int32_t value) {
    LoadedWindow* loaded = nullptr;
    LoadedUnit& unit = rt::RequireUnit(window, unitNumber, &loaded);
    switch (property) {
    case kPropLeft:
    case kPropTop:
    case kPropWidth:
    case kPropHeight: WriteGeometry(*loaded, unit, property, value); return;
    case kPropTag: return;
    case kPropVisible:
        // A window shown from its own creation handler shows its controls where they were put.
        if (value && IsTopLevel(unit)) rt::EndCreation(*loaded);
        ShowWindow(unit.window, value ? SW_SHOWNA : SW_HIDE);
        return;
    case kPropDisabled: EnableWindow(unit.window, value ? FALSE : TRUE); return;
    case kPropMousePointer: unit.mousePointer = value; return;
    }
    if (unit.kind) unit.kind->WriteNumber(unit.window, property, value);
}

void WriteProperty(WindowNumber window, UnitNumber unitNumber, int32_t property, int32_t, const char* text) {
    LoadedUnit& unit = rt::RequireUnit(window, unitNumber);
    if (property == kPropTag) {
        unit.tag = text ? text : "";
        return;
    }
    if (property >= kFirstKindProperty && unit.kind) unit.kind->WriteText(unit.window, property, text);
}

namespace rt {

void EndCreation(LoadedWindow& window) {
    window.creating = false;
    for (LoadedUnit& unit : window.units) {
        if (!unit.placeChanged) continue;
        const RECT& r = unit.place;
        SetWindowPos(unit.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        unit.placeKnown = unit.placeChanged = false;
    }
}

}  // namespace rt
