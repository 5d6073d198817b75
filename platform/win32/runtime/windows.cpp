// Loaded windows: creation from their descriptions, modal loads, closing and destruction.
#include <windows.h>

#include "platform/portable/fatal.h"
#include "platform/portable/number_text.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

// Must match the class name that runtime.cpp passes when it creates the hidden owner.
const wchar_t kWindowClass[] = L"DirswitchWindow";
// Posted by DestroyWindowDeferred. WindowProc acts on it only while destroyRequested is still set,
// so a destruction in between turns it into a no-op.
const UINT kDeferredDestroy = WM_APP + 1;

// An entry is erased by Forget when its window receives WM_NCDESTROY. Any LoadedWindow pointer to
// it is dead after that.
std::vector<std::unique_ptr<LoadedWindow>> g_loaded;

// Both numbers are shown as eight hexadecimal digits.
[[noreturn]] void NotLoaded(WindowNumber window, UnitNumber unit) {
    std::string message = "窗口 0x" + NumberText(window, 16, 8) + " 未载入或不含单元 0x" + NumberText(unit, 16, 8);
    RuntimeFatal(0, message.c_str());
}

// Any bit in the top byte selects the system button-face colour. Otherwise the low 24 bits are
// used as the COLORREF.
COLORREF BackColour(const WindowDescription& d) {
    uint32_t c = d.settings.backColour;
    return (c & 0xFF000000u) ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(c);
}

// Gives back the enabled state the modal load took away, then destroys the window.
void ReenableAndDestroy(LoadedWindow& w) {
    // Swapping empties the list first, so a later close or deferred destroy of the same window has
    // nothing left to restore.
    std::vector<std::pair<HWND, bool>> noted;
    noted.swap(w.disabledForModal);
    std::vector<HWND> reenabled;
    for (const auto& entry : noted)
        if (IsWindow(entry.first)) {
            EnableWindow(entry.first, entry.second);
            // Only windows that were enabled before the modal load are handed to GuardAfterModal;
            // windows that were already disabled stay disabled.
            if (entry.second) reenabled.push_back(entry.first);
        }
    rt::GuardAfterModal(w.window, reenabled);
    // The modal window's owner is hidden: hand the activation back to where it was.
    HWND back = w.activeBefore;
    // Activation is handed back only while this window is still the active one and the earlier
    // window exists and is enabled.
    if (back && IsWindow(back) && IsWindowEnabled(back) && GetActiveWindow() == w.window) SetActiveWindow(back);
    // This leads to WM_NCDESTROY, where Forget erases the LoadedWindow, so w must not be touched
    // afterwards.
    DestroyWindow(w.window);
}

void Forget(HWND window) {
    for (size_t i = 0; i < g_loaded.size(); ++i)
        if (g_loaded[i]->window == window) {
            g_loaded.erase(g_loaded.begin() + i);
            break;
        }
    // Before the main loop starts, closing every window does not post a quit.
    if (g_loaded.empty() && rt::MainLoopEntered()) PostQuitMessage(0);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LoadedWindow* w = rt::LoadedOfHandle(hwnd);
    switch (message) {
    case WM_CLOSE:
        // A loaded window is destroyed directly, and the windows its modal load disabled are
        // restored first. DefWindowProcW never sees this WM_CLOSE.
        if (w) {
            ReenableAndDestroy(*w);
            return 0;
        }
        break;
    case kDeferredDestroy:
        if (w && w->destroyRequested) {
            w->destroyRequested = false;
            ReenableAndDestroy(*w);
        }
        return 0;
    case WM_ERASEBKGND:
        // Returning 1 tells the system the background is erased. The brush is made and deleted on
        // every erase.
        if (w) {
            RECT r;
            GetClientRect(hwnd, &r);
            HBRUSH brush = CreateSolidBrush(BackColour(*w->description));
            FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
            DeleteObject(brush);
            return 1;
        }
        break;
    case WM_NCDESTROY:
        // The hidden owner shares this class but has no entry here, so only loaded windows reach
        // Forget.
        if (w) Forget(hwnd);
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Creates the window and its units, hidden; null when the window itself cannot be made.
LoadedWindow* Create(const WindowDescription& d, HWND owner) {
    const UnitDescription& self = d.units[0];
    const WindowSettings& s = d.settings;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (s.controlBox) style |= WS_SYSMENU;
    if (s.minimiseBox) style |= WS_MINIMIZEBOX;
    if (s.maximiseBox) style |= WS_MAXIMIZEBOX;
    // Border values 1 and 3 give a resizable frame.
    if (s.border == 1 || s.border == 3) style |= WS_THICKFRAME;
    DWORD exStyle = 0;
    if (s.topmost) exStyle |= WS_EX_TOPMOST;
    // Only an unowned window gets its own taskbar button.
    if (s.taskbar && !owner) exStyle |= WS_EX_APPWINDOW;
    int left = self.left, top = self.top;
    if (s.centred) {
        // Centres on the primary screen; for example, a width of 1920 and a window width of 400
        // give left = 760.
        left = (GetSystemMetrics(SM_CXSCREEN) - self.width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - self.height) / 2;
    }
    auto w = std::make_unique<LoadedWindow>();
    w->description = &d;
    LoadedWindow* raw = w.get();
    // Added before the window exists and removed again if creation fails. raw->window stays null
    // until CreateWindowExW returns, so LoadedOfHandle cannot match this entry during creation.
    g_loaded.push_back(std::move(w));
    HWND hwnd = CreateWindowExW(exStyle, kWindowClass, L"", style, left, top, self.width, self.height, owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        g_loaded.pop_back();
        return nullptr;
    }
    raw->window = hwnd;
    // The close command is greyed when the control box is shown but closing is not allowed.
    if (s.controlBox && !s.closeAllowed) EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_GRAYED);

    raw->units.resize(d.units.size());
    raw->units[0].description = &self;
    raw->units[0].window = hwnd;
    // Last unit first, so a parent that is listed later exists before its children.
    for (size_t i = d.units.size(); i-- > 1;) {
        const UnitDescription& unit = d.units[i];
        LoadedUnit& loaded = raw->units[i];
        loaded.description = &unit;
        loaded.kind = FindUnitKind(unit.kind);
        // Adds the parents' offsets, giving the rectangle in the top-level's client coordinates,
        // as UnitKind::Create expects.
        POINT origin = rt::UnitOrigin(*raw, unit);
        RECT rect = {origin.x, origin.y, origin.x + unit.width, origin.y + unit.height};
        loaded.window = loaded.kind->Create(unit, hwnd, rect);
        if (!loaded.window) NotLoaded(d.number, unit.number);
    }
    return raw;
}

// Records each other loaded top-level window's enabled state, then disables it. The modal window
// itself, destroyed handles and child-style windows are skipped.
void DisableOthers(LoadedWindow& modal) {
    for (const auto& other : g_loaded) {
        HWND h = other->window;
        if (other.get() == &modal || !IsWindow(h) || (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) continue;
        modal.disabledForModal.push_back({h, IsWindowEnabled(h) != FALSE});
        EnableWindow(h, FALSE);
    }
}

void RunModalLoop(HWND window) {
    MSG message;
    while (IsWindow(window)) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // A return of -1 is an error and ends the loop without dispatching anything.
        if (got == -1) break;
        if (!got) {
            // The WM_QUIT taken here is posted again with the same code, so the outer loop also
            // ends.
            PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop must see it too
            break;
        }
        rt::DispatchOne(message);
    }
}

// An already loaded window is only brought forward, with no new events. One with a deferred
// destroy pending is destroyed now and loaded again. A modal window is owned by the hidden owner;
// otherwise the owner is the given loaded window, or none.
bool Load(WindowNumber number, WindowNumber ownerNumber, bool modal) {
    const WindowDescription* d = rt::FindDescription(number);
    if (!d) return false;
    if (LoadedWindow* open = rt::FindLoaded(number)) {
        if (!open->destroyRequested) {
            if (IsIconic(open->window))
                ShowWindow(open->window, SW_RESTORE);
            else if (IsWindowVisible(open->window))
                SetActiveWindow(open->window);
            return true;
        }
        rt::DestroyLoadedNow(*open);
    }
    HWND owner = nullptr;
    if (modal) {
        owner = rt::HiddenOwner();
    } else if (ownerNumber != kNoOwner) {
        if (LoadedWindow* o = rt::FindLoaded(ownerNumber)) owner = o->window;
    }
    LoadedWindow* w = Create(*d, owner);
    if (!w) return false;
    HWND hwnd = w->window;
    w->creating = true;
    RaiseUnitEvent(hwnd, kWindowCreated);
    // If the creation handler destroyed the window, Forget has already freed w, so it must not be
    // used.
    if (!IsWindow(hwnd)) return true;
    if (modal) {
        RaiseUnitEvent(hwnd, kWindowPlaced);
        RaiseUnitEvent(hwnd, kWindowSized);
        if (!IsWindow(hwnd)) return true;
    }
    rt::EndCreation(*w);
    // An invisible window is never shown, and a modal one then runs no loop.
    if (!d->settings.visible) return true;
    if (modal) w->activeBefore = GetActiveWindow();
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (modal) {
        DisableOthers(*w);
        // Blocks until the modal window is destroyed.
        RunModalLoop(hwnd);
    }
    return true;
}

}  // namespace

namespace rt {

void RegisterWindowClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Takes the icon from resource 1 of the executable. The registration result is not checked.
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
}

LoadedWindow* FindLoaded(WindowNumber number) {
    for (const auto& w : g_loaded)
        if (w->description->number == number && IsWindow(w->window)) return w.get();
    return nullptr;
}

bool AnyLoaded() {
    return !g_loaded.empty();
}

LoadedWindow* LoadedOfHandle(HWND topLevel) {
    for (const auto& w : g_loaded)
        if (w->window == topLevel) return w.get();
    return nullptr;
}

// Matches the unit by its description number among units that have a live window. Fatal when
// nothing matches.
LoadedUnit& RequireUnit(WindowNumber window, UnitNumber unit, LoadedWindow** loaded) {
    LoadedWindow* w = FindLoaded(window);
    if (w)
        for (LoadedUnit& u : w->units)
            if (u.description && u.description->number == unit && u.window) {
                if (loaded) *loaded = w;
                return u;
            }
    NotLoaded(window, unit);
}

LoadedUnit* UnitOfHandle(HWND unitWindow) {
    for (const auto& w : g_loaded)
        for (LoadedUnit& u : w->units)
            if (u.window == unitWindow) return &u;
    return nullptr;
}

// For example, a unit at (10,5) under a parent at (100,50) whose parent is 0 gets the origin
// (110,55). The last unit with the parent's number wins, and an unknown parent ends the walk.
POINT UnitOrigin(const LoadedWindow& window, const UnitDescription& unit) {
    POINT origin = {unit.left, unit.top};
    // A control placed under another control sits at that control's origin plus its own offset.
    const std::vector<UnitDescription>& units = window.description->units;
    for (uint32_t parent = unit.parent; parent != 0;) {
        const UnitDescription* p = nullptr;
        for (const UnitDescription& u : units)
            if (u.number == parent) p = &u;
        if (!p) break;
        origin.x += p->left;
        origin.y += p->top;
        parent = p->parent;
    }
    return origin;
}

// Clearing the flag turns any kDeferredDestroy already queued for this window into a no-op.
void DestroyLoadedNow(LoadedWindow& window) {
    window.destroyRequested = false;
    ReenableAndDestroy(window);
}

}  // namespace rt

void LoadStartWindow(WindowNumber window) {
    if (!rt::FindDescription(window) || !Load(window, kNoOwner, false)) RuntimeFatal(0, "载入启动窗口失败");
}

bool LoadWindow(WindowValue window, WindowNumber owner, bool modal) {
    return Load(window.window, owner, modal);
}

void DestroyWindowDeferred(WindowValue window, DestroyWhen when) {
    // Fatal unless the window is loaded with that unit, which is why w below is never null.
    rt::RequireUnit(window.window, window.unit);
    LoadedWindow* w = rt::FindLoaded(window.window);
    if (when == DestroyWhen::AtOnce) {
        rt::DestroyLoadedNow(*w);
        return;
    }
    w->destroyRequested = true;
    // The window is destroyed later, when the message loop delivers kDeferredDestroy.
    PostMessageW(w->window, kDeferredDestroy, 0, 0);
}

// wParam and lParam are widened from int32, and the result is narrowed back to int32.
int32_t SendWindowMessage(WindowValue window, int32_t message, int32_t wParam, int32_t lParam) {
    LoadedUnit& unit = rt::RequireUnit(window.window, window.unit);
    return static_cast<int32_t>(SendMessageW(unit.window, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                                             static_cast<LPARAM>(lParam)));
}
