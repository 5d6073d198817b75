// LabelEx: text drawn clipped to the label, over the frame or a colour of its own.
#include <algorithm>

#include "platform/win32/kit/kit_internal.h"

namespace kit {
namespace {

enum LabelProperty : int32_t {
    // Example: 5 gives horizontal 1 (centre) and vertical 2 (far); 7 gives horizontal 2 and
    // vertical 1.
    kAlignment = 9,  // horizontal n / 3, vertical n % 3
    kWordWrap = 10,
    kFont = 12,
    kTextColour = 13,
    // Since 0 means transparent, pure black (COLORREF 0) cannot be chosen as a back colour.
    kBackColour = 14,  // 0: transparent
    kOpacity = 16,
};

class Label : public Control {
public:
    // The style is resolved once, here; its font belongs to the font cache and lives until
    // ForgetFonts.
    explicit Label(const UnitDescription& unit) : Control(unit), style_(TextStyleOf(unit, kFont)) {}

protected:
    int32_t OpacityProperty() const override { return kOpacity; }

    void PaintBackground(PaintBuffer& buffer) override {
        COLORREF back = static_cast<COLORREF>(Number(kBackColour, 0));
        // Transparent labels copy the frame's surface beneath them; others fill with their own
        // colour, always opaque.
        if (back == 0) {
            Control::PaintBackground(buffer);
        } else {
            buffer.Graphics().Clear(ColourOf(back));
        }
    }

    void PaintContent(Gdiplus::Graphics& g, int width, int height) override {
        // Values outside 0 to 8 are clamped, e.g. 12 is treated as 8: far, far.
        int alignment = std::clamp(Number(kAlignment, 0), 0, 8);
        TextPlacement placement;
        placement.horizontal = alignment / 3;
        placement.vertical = alignment % 3;
        placement.wrap = Number(kWordWrap, 0) != 0;
        DrawSkinText(g, Caption(), Gdiplus::Rect(0, 0, width, height), style_, Number(kTextColour, 0), placement);
    }

    void OnLeftButtonDown(WPARAM keys, POINT at) override {
        // Pressed carries the packed point first and the key flags second, the reverse of the
        // entered event's order.
        Raise(kEventPressed, PackPoint(at), static_cast<int32_t>(keys));
    }

private:
    TextStyle style_;
};

}  // namespace

UnitKind* LabelExKind() {
    // One kind object for every LabelEx unit; its windows start visible.
    static ControlKindOf<Label> kind("LabelEx", L"DirswitchLabelEx", true);
    return &kind;
}

}  // namespace kit
