// ButtonEx: a skinned push button. Slot 1 normal, 2 hover, 3 pressed, 4 disabled.
#include "platform/win32/kit/kit_internal.h"

namespace kit {
namespace {

// This kind's own property numbers, all at or above kFirstKindProperty.
enum ButtonProperty : int32_t {
    kSkin = 9,
    kFont = 10,
    kOpacity = 13,
};

class Button : public Control {
public:
    explicit Button(const UnitDescription& unit)
        : Control(unit), skin_(SkinOf(unit, kSkin, BuiltinButtonSkin())), style_(TextStyleOf(unit, kFont)) {}

protected:
    int32_t OpacityProperty() const override { return kOpacity; }

    void PaintContent(Gdiplus::Graphics& g, int width, int height) override {
        const SkinImage* image = skin_.Image(CurrentSlot());
        // A slot the skin leaves empty draws nothing, not even the caption.
        if (!image) return;
        DrawNineGrid(g, *image, Gdiplus::Rect(0, 0, width, height));
        // The text area is the button shrunk by the slot's inset: a 96x32 button with an inset of
        // 5 on each side gives 86x22 at (5, 5).
        Gdiplus::Rect text(image->inset[0], image->inset[1], width - image->inset[0] - image->inset[2],
                           height - image->inset[1] - image->inset[3]);
        DrawSkinText(g, Caption(), text, style_, Number(kPropCaptionColour, 0), TextPlacement());
    }

    // The image changes first, so a handler that recolours the caption matches it.
    void OnPointerEntered(WPARAM keys, LPARAM packed) override {
        hot_ = true;
        Redraw();
        Raise(kEventEntered, static_cast<int32_t>(keys), static_cast<int32_t>(packed));
    }

    void OnPointerLeft(const PointerLeft& how) override {
        hot_ = false;
        Redraw();
        Raise(kEventLeft, how.first, how.second);
    }

    void OnLeftButtonDown(WPARAM keys, POINT at) override {
        hot_ = true;
        Redraw();
        Raise(kEventPressed, PackPoint(at), static_cast<int32_t>(keys));
    }

    // No capture: a release elsewhere belongs to whatever is there, and is no click.
    void OnLeftButtonUp(WPARAM keys, POINT at, bool pressedHere) override {
        Redraw();
        // When Raise reports false for the click, the released event is not raised.
        if (pressedHere && !Raise(kEventClick)) return;
        Raise(kEventReleased, PackPoint(at), static_cast<int32_t>(keys));
    }

private:
    int CurrentSlot() const {
        // Disabled wins over everything; pressed shows only while hot and while this button is the
        // top-level window's pressed control.
        if (!IsWindowEnabled(hwnd_)) return 4;
        if (!hot_) return 1;
        return PressedControl(TopLevel()) == hwnd_ ? 3 : 2;
    }

    Skin skin_;
    TextStyle style_;
    bool hot_ = false;
};

}  // namespace

UnitKind* ButtonExKind() {
    static ControlKindOf<Button> kind("ButtonEx", L"DirswitchButtonEx", true);
    return &kind;
}

}  // namespace kit
