// Which control of a top-level window the pointer is over, and which one holds a press.
//
// Controls report their WM_MOUSEMOVE, the frame its own; the tracker turns changes
// into "left" then "entered" messages to the controls, which redraw and raise
// their events. WM_MOUSELEAVE only tells that the pointer may have left the window:
// under Wine it comes late, after moves elsewhere have already been handled.
#include "platform/win32/kit/kit_internal.h"

namespace kit {
namespace {

struct Tracking {
    HWND over = nullptr;     // the control under the pointer; null on the frame or outside
    HWND pressed = nullptr;  // the control that got the last left press still held
};

std::map<HWND, Tracking>& States() {
    static std::map<HWND, Tracking> states;
    return states;
}

Tracking* Find(HWND topLevel) {
    auto found = States().find(topLevel);
    return found == States().end() ? nullptr : &found->second;
}

void ArmLeave(HWND window) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
    TrackMouseEvent(&track);
}

void SendLeft(HWND control, const PointerLeft& how) {
    if (control && IsWindow(control)) SendMessageW(control, kMsgPointerLeft, 0, reinterpret_cast<LPARAM>(&how));
}

bool PointerInside(HWND topLevel) {
    POINT at;
    if (!GetCursorPos(&at)) return false;
    HWND under = WindowFromPoint(at);
    return under && (under == topLevel || IsChild(topLevel, under));
}

}  // namespace

int32_t PackPoint(POINT p) {
    return static_cast<int32_t>((static_cast<uint32_t>(p.y & 0xFFFF) << 16) | static_cast<uint32_t>(p.x & 0xFFFF));
}

void PointerMovedOverControl(HWND control, WPARAM keys, POINT inReceiver, HWND receiver) {
    if (!receiver) receiver = control;
    ArmLeave(receiver);
    HWND topLevel = GetAncestor(control, GA_ROOT);
    Tracking& state = States()[topLevel];
    if (state.over == control) return;
    HWND previous = state.over;
    state.over = control;
    POINT inClient = inReceiver;
    MapWindowPoints(receiver, topLevel, &inClient, 1);
    SendLeft(previous, {static_cast<int32_t>(keys), 0, false});
    // The left handler may have run a loop of its own in which the pointer moved on.
    Tracking* now = Find(topLevel);
    if (now && now->over == control && IsWindow(control))
        SendMessageW(control, kMsgPointerEntered, keys, PackPoint(inClient));
}

void PointerMovedOverFrame(HWND topLevel, WPARAM keys, POINT inClient) {
    ArmLeave(topLevel);
    Tracking* state = Find(topLevel);
    if (!state || !state->over) return;
    HWND previous = state->over;
    state->over = nullptr;
    SendLeft(previous, {static_cast<int32_t>(keys), PackPoint(inClient), false});
}

void PointerMayHaveLeft(HWND window) {
    HWND topLevel = GetAncestor(window, GA_ROOT);
    if (PointerInside(topLevel)) return;
    Tracking* state = Find(topLevel);
    if (!state) return;
    HWND previous = state->over;
    state->over = nullptr;
    state->pressed = nullptr;  // a press does not survive leaving the window
    SendLeft(previous, {0, 0, true});
}

void PointerPressed(HWND topLevel, HWND control) {
    States()[topLevel].pressed = control;
}

void PointerReleased(HWND topLevel) {
    if (Tracking* state = Find(topLevel)) state->pressed = nullptr;
}

HWND PressedControl(HWND topLevel) {
    Tracking* state = Find(topLevel);
    return state ? state->pressed : nullptr;
}

void ForgetPointerControl(HWND control) {
    for (auto& entry : States()) {
        if (entry.second.over == control) entry.second.over = nullptr;
        if (entry.second.pressed == control) entry.second.pressed = nullptr;
    }
}

void ForgetPointerWindow(HWND topLevel) {
    States().erase(topLevel);
}

}  // namespace kit
