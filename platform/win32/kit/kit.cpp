// The skin kit: WindowEx, ButtonEx, LabelEx and EditboxEx.
//
// What it is: four unit kinds the run time creates from window descriptions. Every
// unit is a real child window of its top-level window; WindowEx takes over the
// top-level itself (subclassed) and paints the skin that the other controls copy
// under themselves, so they look transparent where their own art is.
// What it is not: a layout engine or a widget library. Units never move or resize
// themselves; geometry belongs to the run time. Pictures and fonts are decoded
// once, at Prepare time, and a picture that cannot be used fails the description.
#include <set>

#include "platform/win32/kit/kit_internal.h"
#include "platform/win32/runtime/encoding.h"

// The run time gets the kit's four kinds together with its drawing start and stop functions.
void RegisterSkinKit() {
    RegisterUnitKinds({kit::WindowExKind(), kit::ButtonExKind(), kit::LabelExKind(), kit::EditboxExKind()},
                      kit::StartDrawing, kit::StopDrawing);
}

namespace kit {
namespace {

// Travels through CreateWindowExW's create parameter. Procedure sets adopted at WM_NCCREATE, which
// tells Create whether the window took ownership of control.
struct CreateParams {
    Control* control;
    bool adopted;
};

// The set is marked before registering, so each class name is registered at most once per process.
// CS_HREDRAW and CS_VREDRAW repaint the whole control on resize.
void RegisterClassOnce(const wchar_t* className, WNDPROC procedure) {
    static std::set<std::wstring> registered;
    if (!registered.insert(className).second) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

// The casts to short keep negative coordinates, e.g. a low word of 0xFFFB becomes -5 for a point
// left of the window.
POINT PointOf(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

RECT RectInTopLevel(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    // Maps both corners from screen to the root window's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetAncestor(window, GA_ROOT), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Int and Bool properties land in numbers_, Text properties in texts_ as GBK; other types are not
// kept. caption_ holds the wide form of kPropCaption for window text and drawing.
Control::Control(const UnitDescription& unit) {
    for (const auto& entry : unit.properties) {
        const PropertyValue& value = entry.second;
        if (value.type == PropertyValue::Type::Int || value.type == PropertyValue::Type::Bool) {
            numbers_[entry.first] = value.number;
        } else if (value.type == PropertyValue::Type::Text) {
            std::string gbk;
            Utf8ToGbk(value.text, gbk);  // checked at Prepare time
            texts_[entry.first] = gbk;
        }
    }
    auto caption = texts_.find(kPropCaption);
    if (caption != texts_.end()) caption_ = GbkToWide(caption->second.c_str());
}

// A window counts as the kit's when its class procedure is Procedure; only then is GWLP_USERDATA
// read as a Control.
Control* Control::From(HWND hwnd) {
    if (!hwnd || GetClassLongPtrW(hwnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Procedure)) return nullptr;
    return reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Returns null when creation fails. If WM_NCCREATE never reached Procedure, the object was not
// adopted and is deleted here; once adopted, WM_NCDESTROY deletes it, even when creation fails
// later.
HWND Control::Create(std::unique_ptr<Control> control, const wchar_t* className, HWND topLevel, const RECT& rect,
                     bool visible) {
    RegisterClassOnce(className, &Procedure);
    CreateParams params = {control.release(), false};
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
    HWND hwnd = CreateWindowExW(0, className, params.control->caption_.c_str(), style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, topLevel, nullptr,
                                GetModuleHandleW(nullptr), &params);
    if (!params.adopted) delete params.control;  // else the window deleted it, or owns it now
    return hwnd;
}

LRESULT CALLBACK Control::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE find no userdata and go to DefWindowProcW below.
    if (message == WM_NCCREATE) {
        auto* params = static_cast<CreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        params->adopted = true;
        params->control->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(params->control));
    }
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
    // Userdata is cleared before the delete so any later message falls back to DefWindowProcW
    // instead of a deleted object. The pointer tracker is told so it drops the handle.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        ForgetPointerControl(hwnd);
        delete control;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // WM_NCCREATE itself also reaches Handle. It falls through to DefWindowProcW, whose result
    // lets creation continue.
    return control->Handle(message, wParam, lParam);
}

LRESULT Control::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreated(); return 0;
    // Background erasing is skipped; Paint covers the whole client area from its buffer, so
    // erasing would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    // Paints into the DC the sender supplies, e.g. when the control is printed into another
    // surface.
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_MOVE:  // what lies under the control has changed
    case WM_SIZE:
    // These break rather than return, so OnMessage and DefWindowProcW still see them.
    case WM_ENABLE: InvalidateRect(hwnd_, nullptr, FALSE); break;
    case WM_MOUSEMOVE: OnMouseMove(wParam, PointOf(lParam)); return 0;
    // The tracker decides whether the pointer really left the top-level window.
    case WM_MOUSELEAVE: PointerMayHaveLeft(hwnd_); return 0;
    case WM_LBUTTONDOWN: OnLeftDown(wParam, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLeftUp(wParam, PointOf(lParam)); return 0;
    case kMsgPointerEntered: OnPointerEntered(wParam, lParam); return 0;
    // The PointerLeft is valid only while this message is handled.
    case kMsgPointerLeft: OnPointerLeft(*reinterpret_cast<const PointerLeft*>(lParam)); return 0;
    }
    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result)) return result;
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Draws the frame's surface, then the content, into an off-screen buffer, then copies it out. A
// zero-sized client or a failed buffer skips the paint.
void Control::Paint(HDC target) {
    RECT client;
    GetClientRect(hwnd_, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    PaintBuffer buffer(client.right, client.bottom);
    if (!buffer.Ready()) return;
    PaintBackground(buffer);
    Gdiplus::Graphics& g = buffer.Graphics();
    // No opacity property means fully opaque. Values above 255 draw as 255; 0 or below leaves only
    // the background.
    int32_t opacity = OpacityProperty() ? Number(OpacityProperty(), 255) : 255;
    if (opacity >= 255) {
        PaintContent(g, client.right, client.bottom);
    } else if (opacity > 0) {
        // Content goes to its own transparent layer first, so overlapping parts fade as one. For
        // opacity 128, the matrix scales alpha by 128/255, about 0.5.
        Gdiplus::Bitmap layer(client.right, client.bottom, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics lg(&layer);
            lg.Clear(Gdiplus::Color(0, 0, 0, 0));
            PaintContent(lg, client.right, client.bottom);
        }
        Gdiplus::ColorMatrix fade = {
            {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, opacity / 255.0f, 0}, {0, 0, 0, 0, 1}}};
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&fade);
        g.DrawImage(&layer, Gdiplus::Rect(0, 0, client.right, client.bottom), 0, 0, client.right, client.bottom,
                    Gdiplus::UnitPixel, &attributes);
    }
    buffer.CopyTo(target, 0, 0);
}

void Control::PaintBackground(PaintBuffer& buffer) {
    // The control's origin in top-level client coordinates lines the copied frame surface up with
    // what lies under it.
    RECT rect = RectInTopLevel(hwnd_);
    PaintFrameBackground(TopLevel(), buffer, {rect.left, rect.top});
}

void Control::OnMouseMove(WPARAM keys, POINT at) {
    PointerMovedOverControl(hwnd_, keys, at);
}

// The handle is kept in a local because event handlers reached from here may destroy the window,
// and with it this object.
void Control::OnLeftDown(WPARAM keys, POINT at) {
    HWND self = hwnd_;
    PointerMovedOverControl(self, keys, at);  // entered first, should no move have come before
    // Stops before PointerPressed and the kind's hook when the window is gone.
    if (!IsWindow(self)) return;
    PointerPressed(TopLevel(), self);
    OnLeftButtonDown(keys, at);
}

void Control::OnLeftUp(WPARAM keys, POINT at) {
    HWND topLevel = TopLevel();
    // Read before PointerReleased runs. pressedHere tells the kind whether the press began on this
    // control.
    bool pressedHere = PressedControl(topLevel) == hwnd_;
    PointerReleased(topLevel);
    OnLeftButtonUp(keys, at, pressedHere);
}

bool Control::Raise(int32_t event, int32_t first, int32_t second) {
    HWND self = hwnd_;
    RaiseUnitEvent(self, event, first, second);
    // Compares the saved handle, not hwnd_, since this may be deleted.
    return IsWindow(self) != FALSE;  // a handler may have destroyed it; then `this` is gone too
}

void Control::Redraw() {
    InvalidateRect(hwnd_, nullptr, FALSE);
    // UpdateWindow paints at once instead of waiting for the next WM_PAINT.
    UpdateWindow(hwnd_);
}

int32_t Control::Number(int32_t property, int32_t fallback) const {
    auto found = numbers_.find(property);
    return found == numbers_.end() ? fallback : found->second;
}

std::wstring Control::WideText(int32_t property) const {
    auto found = texts_.find(property);
    return found == texts_.end() ? std::wstring() : GbkToWide(found->second.c_str());
}

void Control::SetCaption(const char* gbk) {
    // A null text is stored as empty.
    texts_[kPropCaption] = gbk ? gbk : "";
    caption_ = GbkToWide(gbk);
    // The GBK text, caption_ and the window text are kept in step.
    SetWindowTextW(hwnd_, caption_.c_str());
}

int32_t Control::ReadNumber(int32_t property) {
    return Number(property, 0);
}

Text Control::ReadText(int32_t property) {
    auto found = texts_.find(property);
    // A missing or empty text is returned as null rather than an empty copy.
    if (found == texts_.end() || found->second.empty()) return nullptr;
    return CopyText(found->second.c_str());
}

void Control::WriteNumber(int32_t property, int32_t value) {
    // Any property number is accepted and stored, known to the kind or not.
    numbers_[property] = value;
    Redraw();
}

void Control::WriteText(int32_t property, const char* text) {
    // Captions go through SetCaption so the window text and caption_ follow.
    if (property == kPropCaption) {
        SetCaption(text);
    } else {
        texts_[property] = text ? text : "";
    }
    Redraw();
}

int32_t ControlKind::ReadNumber(HWND unit, int32_t property) {
    Control* control = Control::From(unit);
    // Windows that are not the kit's read as 0 or null, and writes to them are ignored.
    return control ? control->ReadNumber(property) : 0;
}

Text ControlKind::ReadText(HWND unit, int32_t property) {
    Control* control = Control::From(unit);
    return control ? control->ReadText(property) : nullptr;
}

void ControlKind::WriteNumber(HWND unit, int32_t property, int32_t value) {
    if (Control* control = Control::From(unit)) control->WriteNumber(property, value);
}

void ControlKind::WriteText(HWND unit, int32_t property, const char* text) {
    if (Control* control = Control::From(unit)) control->WriteText(property, text);
}

namespace {

// One entry per subclassed window: previous is the procedure that was replaced, restored by
// Unsubclass and called by CallPrevious.
struct Routing {
    HWND window;
    WNDPROC previous;
    SubclassProcedure procedure;
    void* data;
};

// Kept in the process rather than as window properties, which live in the window server: the
// routing is looked up for every message the subclassed windows get.
std::vector<Routing>& Routings() {
    // Allocated and never freed, so it outlives static destruction.
    static auto* routings = new std::vector<Routing>;
    return *routings;
}

// Linear search; the first entry for the window wins.
const Routing* RoutingOf(HWND window) {
    for (const Routing& routing : Routings())
        if (routing.window == window) return &routing;
    return nullptr;
}

LRESULT CALLBACK RoutedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Routing* routing = RoutingOf(window);
    if (!routing) return DefWindowProcW(window, message, wParam, lParam);
    // Procedure and data are copied out before the call, because the procedure may subclass or
    // unsubclass windows, which moves or erases vector entries and would leave routing dangling.
    SubclassProcedure procedure = routing->procedure;
    void* data = routing->data;
    // At WM_NCDESTROY the routing stays in place until the procedure returns, so it can still pass
    // the message on with CallPrevious. Only then is the previous procedure restored.
    if (message != WM_NCDESTROY) return procedure(window, message, wParam, lParam, data);
    LRESULT result = procedure(window, message, wParam, lParam, data);
    Unsubclass(window);
    return result;
}

}  // namespace

void Subclass(HWND window, SubclassProcedure procedure, void* data) {
    // Replacing the procedure sends the window nothing, so the routing can follow it.
    auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RoutedProcedure)));
    // Assumes the window is not subclassed yet; RoutingOf finds only the first entry for a window.
    Routings().push_back({window, previous, procedure, data});
}

void Unsubclass(HWND window) {
    std::vector<Routing>& routings = Routings();
    for (size_t i = 0; i < routings.size(); ++i) {
        if (routings[i].window != window) continue;
        // The previous procedure is restored only while RoutedProcedure is still installed, so a
        // procedure set on top of it is not replaced. The entry is erased either way.
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == RoutedProcedure)
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(routings[i].previous));
        routings.erase(routings.begin() + i);
        return;
    }
}

void* SubclassData(HWND window, SubclassProcedure procedure) {
    const Routing* routing = RoutingOf(window);
    // Returns data only for the matching procedure, so a caller can tell its own subclassing from
    // someone else's.
    return routing && routing->procedure == procedure ? routing->data : nullptr;
}

LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Routing* routing = RoutingOf(window);
    // Without a routing there is no previous procedure, so the default handling stands in.
    if (!routing) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(routing->previous, window, message, wParam, lParam);
}

}  // namespace kit
