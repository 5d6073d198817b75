// The notice window: sized around its text before it shows, then hover, drag and close.
#include "app/switcher.h"

namespace {

// The label widens by kGrowthStep for each byte of NoticeText, starting from 1, so its width
// follows the byte count: 30 bytes give 1 + 30 × 9 = 271.
constexpr double kGrowthStep = 9.0;
constexpr double kLineWidth = 900.0;
constexpr int32_t kWidthCap = 900;
constexpr double kLineHeight = 20.0;
constexpr double kWindowMargin = 25.0;
constexpr double kButtonMargin = 18.0;
constexpr double kHalf = 2.0;
// Half the stored window width: the window's centre line is kept where it was created.
constexpr double kWindowCentre = 177.5;

double Read(UnitNumber unit, int32_t property) {
    return ReadProperty<int32_t>(kNoticeWindowNumber, unit, property, kWholeProperty);
}

void Write(UnitNumber unit, int32_t property, double value) {
    WriteProperty(kNoticeWindowNumber, unit, property, kWholeProperty, ToInteger(value));
}

constexpr int32_t kWindowMessageCaptionPress = 161;  // WM_NCLBUTTONDOWN
constexpr int32_t kHitCaption = 2;                   // HTCAPTION

}  // namespace

void OnNoticeWindowCreated() {
    WriteProperty(kNoticeWindowNumber, kNoticeLabel, kPropCaption, kWholeProperty, NoticeText);
    WriteProperty(kNoticeWindowNumber, kNoticeLabel, kPropWidth, kWholeProperty, 1);
    const int32_t bytes = TextLength(NoticeText);
    for (int32_t step = 1; step <= bytes; ++step) {
        Write(kNoticeLabel, kPropWidth, Read(kNoticeLabel, kPropWidth) + kGrowthStep);
        ProcessPendingEvents();
    }
    // The grown width divided by kLineWidth gives the number of extra lines, so a width of 1900
    // passes 1900 / 900 ≈ 2.1 to ToInteger.
    const int32_t lines = ToInteger(Read(kNoticeLabel, kPropWidth) / kLineWidth);
    // Past kWidthCap the label is pinned at the cap. The label and the window then grow by the
    // same extra height, and the button below moves down by it, so the text has room on the
    // further lines.
    if (ReadProperty<int32_t>(kNoticeWindowNumber, kNoticeLabel, kPropWidth, kWholeProperty) > kWidthCap) {
        WriteProperty(kNoticeWindowNumber, kNoticeLabel, kPropWidth, kWholeProperty, kWidthCap);
        const double extra = lines * kLineHeight;
        Write(kNoticeLabel, kPropHeight, Read(kNoticeLabel, kPropHeight) + extra);
        Write(kNoticeWindowUnit, kPropHeight, Read(kNoticeWindowUnit, kPropHeight) + extra);
        Write(kNoticeButton, kPropTop, Read(kNoticeButton, kPropTop) + extra);
    }
    // The window is the label plus kWindowMargin, and the button is kButtonMargin narrower than
    // the window. Both are then centred: a 900 label gives a 925 window, a 907 button at left 9
    // and the label at 12.5, each passed through ToInteger.
    Write(kNoticeWindowUnit, kPropWidth, Read(kNoticeLabel, kPropWidth) + kWindowMargin);
    Write(kNoticeButton, kPropWidth, Read(kNoticeWindowUnit, kPropWidth) - kButtonMargin);
    Write(kNoticeButton, kPropLeft,
          Read(kNoticeWindowUnit, kPropWidth) / kHalf - Read(kNoticeButton, kPropWidth) / kHalf);
    Write(kNoticeLabel, kPropLeft,
          Read(kNoticeWindowUnit, kPropWidth) / kHalf - Read(kNoticeLabel, kPropWidth) / kHalf);
    // The window's left shifts so that its middle stays at the created left plus kWindowCentre:
    // from left 100 with width 925 it becomes 100 + 177.5 − 462.5 = −185.
    Write(kNoticeWindowUnit, kPropLeft,
          (Read(kNoticeWindowUnit, kPropLeft) + kWindowCentre) - Read(kNoticeWindowUnit, kPropWidth) / kHalf);
}

void OnNoticeButtonEnter(int32_t, int32_t) {
    WriteProperty(kNoticeWindowNumber, kNoticeButton, kPropCaptionColour, kWholeProperty, 0xFFFFFF);
}

void OnNoticeButtonLeave(int32_t, int32_t) {
    uint32_t darkGrey = MakeColour(50, 50, 50);
    WriteProperty(kNoticeWindowNumber, kNoticeButton, kPropCaptionColour, kWholeProperty,
                  static_cast<int32_t>(darkGrey));
}

void OnNoticeButtonClick() {
    DestroyWindowDeferred(NoticeWindow);
}

// A caption press sent for the label makes the system drag the window as if its title bar were
// held.
void OnNoticeLabelPress(int32_t, int32_t) {
    SendWindowMessage(NoticeWindow, kWindowMessageCaptionPress, kHitCaption, 0);
}
