// WindowEx: skins the top-level window it is placed in. Its own unit window is a
// hidden placeholder; the work happens in a subclass of the top-level, which loses
// its system caption and border so that the skin covers the whole window.
#include <algorithm>
#include <vector>

#include "platform/win32/kit/kit_internal.h"

namespace kit {
namespace {

// Property numbers as stored in the unit description; they are read through Number, WideText,
// SkinOf and TextStyleOf.
enum FrameProperty : int32_t {
    kBackgroundSkin = 11,
    kTitleButtonSkin = 14,
    kIconShown = 15,
    kTitleShown = 16,
    kTitleButtonsShown = 17,
    kOpacity = 23,
    kTitleFont = 24,
    kTitleColour = 25,
    kMinimumWidth = 28,  // -1 for these four: worked out by the kit
    kMinimumHeight = 29,
    kMaximumWidth = 30,
    kMaximumHeight = 31,
    kIcon = 32,
    kTitle = 33,
};

// Buttons are numbered from left to right, so kClose - button counts button widths from the right
// edge.
enum TitleButton { kNoButton = -1, kMinimise = 0, kMaximise = 1, kClose = 2 };

// The title buttons are square.
constexpr int kTitleButtonSize = 30;
constexpr int kTitleButtonsRight = 2;  // gap between the close button and the window's edge
constexpr int kBandPadding = 8;
constexpr int kIconSize = 16;
constexpr int kIconGap = 6;
constexpr BYTE kRegionAlpha = 128;  // pixels at least this opaque belong to the window

// Skin slots of the title-bar buttons: first of normal, hover, pressed.
constexpr int kMinimiseSlot = 1;
constexpr int kMaximiseSlot = 4;
// Restore takes maximise's place while the window is zoomed. In each group of three, hover is +1
// and pressed is +2, so a pressed maximise uses slot 6.
constexpr int kRestoreSlot = 7;
constexpr int kCloseSlot = 10;

// The opaque part of premultiplied pixels as a window region; null when all of it is opaque.
HRGN RegionFromAlpha(const uint32_t* pixels, int width, int height) {
    std::vector<RECT> rects;
    // These mark the rectangles of the last row that was kept, so a band of identical rows keeps
    // growing one set of rectangles downwards.
    size_t previousRowStart = 0, previousRowEnd = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        size_t rowStart = rects.size();
        for (int x = 0; x < width;) {
            while (x < width && (row[x] >> 24) < kRegionAlpha) ++x;
            int start = x;
            while (x < width && (row[x] >> 24) >= kRegionAlpha) ++x;
            if (x > start) rects.push_back({start, y, x, y + 1});
        }
        // A row like the one above only lengthens the rectangles above.
        size_t count = rects.size() - rowStart;
        // A row with no runs never merges. For example, if rows 0 to 9 each have the single run
        // [4,60), the result is one rectangle {4,0,60,10}.
        bool same = count > 0 && count == previousRowEnd - previousRowStart;
        for (size_t i = 0; same && i < count; ++i)
            same = rects[rowStart + i].left == rects[previousRowStart + i].left &&
                   rects[rowStart + i].right == rects[previousRowStart + i].right;
        if (same) {
            for (size_t i = 0; i < count; ++i) rects[previousRowStart + i].bottom = y + 1;
            // This row's fresh rectangles are dropped; the markers still point at the group above,
            // so the next row is compared with it too.
            rects.resize(rowStart);
        } else {
            previousRowStart = rowStart;
            previousRowEnd = rects.size();
        }
    }
    // A fully opaque picture merges into a single full rectangle and returns null, which
    // SetWindowRgn takes as no region. A fully transparent picture gives a region with no
    // rectangles.
    if (rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == width &&
        rects[0].bottom == height)
        return nullptr;
    // RGNDATA is a header followed directly by the rectangles; ExtCreateRegion takes the total
    // byte size.
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* region = reinterpret_cast<RGNDATA*>(buffer.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(rects.size());
    region->rdh.rcBound = {0, 0, width, height};
    std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(region->Buffer));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), region);
}

// Frame keeps one surface built at the top-level's client size, with the skin, its region, the
// face colour and the title band. Painting copies from that surface and draws the title buttons
// live, so a hover or press change needs only an invalidation, never a rebuild. Other controls
// copy their background from the same surface through PaintFrameBackground.
class Frame : public Control {
public:
    // Both skins fall back to the built-in ones when the unit stores none. The icon is taken only
    // from a Picture-typed property; otherwise icon_ stays null and no icon is drawn.
    explicit Frame(const UnitDescription& unit)
        : Control(unit),
          background_(SkinOf(unit, kBackgroundSkin, BuiltinWindowSkin())),
          titleButtons_(SkinOf(unit, kTitleButtonSkin, BuiltinTitleButtonSkin())),
          titleStyle_(TextStyleOf(unit, kTitleFont)) {
        auto icon = unit.properties.find(kIcon);
        if (icon != unit.properties.end() && icon->second.type == PropertyValue::Type::Picture)
            icon_ = Picture(icon->second.text);
    }

    ~Frame() override {
        // topLevel_ is set only in OnCreated, so a frame that never reached it leaves the
        // top-level alone.
        if (topLevel_) {
            Unsubclass(topLevel_);
            ForgetPointerWindow(topLevel_);
        }
    }

    // PaintFrameBackground treats a null result as a top-level with no frame.
    static Frame* Of(HWND topLevel) { return static_cast<Frame*>(SubclassData(topLevel, &TopLevelProcedure)); }

    // The surface is rebuilt only when it is missing or the client size has changed; the returned
    // reference stays valid until the next Rebuild replaces surface_.
    PaintBuffer& Surface() {
        if (!SurfaceFits()) Rebuild();
        return *surface_;
    }

    bool SurfaceFits() const {
        RECT client;
        GetClientRect(topLevel_, &client);
        // The client size is clamped to 1 the same way Rebuild and PaintBuffer clamp it, so a 0x0
        // client matches a 1x1 surface and does not rebuild every time.
        return surface_ && surface_->Ready() && surface_->Width() == std::max<int>(client.right, 1) &&
               surface_->Height() == std::max<int>(client.bottom, 1);
    }

    void WriteNumber(int32_t property, int32_t value) override {
        Control::WriteNumber(property, value);
        // Opacity changes the layered style before the redraw.
        if (property == kOpacity) ApplyOpacity();
        Refresh();
    }

    void WriteText(int32_t property, const char* text) override {
        Control::WriteText(property, text);
        Refresh();
    }

protected:
    void PaintContent(Gdiplus::Graphics&, int, int) override {}  // the placeholder itself never shows

    // Removing the caption and border styles and then applying SWP_FRAMECHANGED makes the system
    // recompute the non-client area, so the client area covers the whole window. WS_CLIPCHILDREN
    // keeps the frame's painting off its child controls.
    void OnCreated() override {
        topLevel_ = TopLevel();
        Subclass(topLevel_, &TopLevelProcedure, this);
        LONG_PTR style = GetWindowLongPtrW(topLevel_, GWL_STYLE);
        style &= ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME);
        SetWindowLongPtrW(topLevel_, GWL_STYLE, style | WS_CLIPCHILDREN);
        LONG_PTR extended = GetWindowLongPtrW(topLevel_, GWL_EXSTYLE);
        extended &=
            ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
        SetWindowLongPtrW(topLevel_, GWL_EXSTYLE, extended);
        SetWindowPos(topLevel_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyOpacity();
        Refresh();
    }

private:
    static LRESULT TopLevelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
        return static_cast<Frame*>(data)->OnTopLevelMessage(window, message, wParam, lParam);
    }

    LRESULT OnTopLevelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The signed 16-bit casts keep negative coordinates intact; the value is used only by the
        // mouse messages.
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        switch (message) {
        // Every point reports client, so the system offers no caption or border areas; moving the
        // window is done in OnLeftButtonDownOnSurface.
        case WM_NCHITTEST: return HTCLIENT;
        // Painting covers every pixel from the surface, so erasing first would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            PaintTopLevel(dc, ps.rcPaint);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client;
            GetClientRect(window, &client);
            // WM_PRINTCLIENT asks for the whole client area in the DC it passes.
            PaintTopLevel(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_SIZE:
            // A minimised window keeps its surface; the restore reports the old size, which still
            // fits.
            if (wParam != SIZE_MINIMIZED) {
                // The title-bar buttons have moved away from under the pointer.
                SetTitleButtonState(TitleButtonUnderPointer(), kNoButton);
                // The first show reports the size the skin was just built for.
                if (!SurfaceFits()) Refresh();
            }
            break;
        case WM_SHOWWINDOW:
            if (wParam && !surface_) Rebuild();  // the region must be in place before the window maps
            break;
        // The structure is filled completely by OnGetMinMaxInfo, so the message is not passed on.
        case WM_GETMINMAXINFO: OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
        case WM_MOUSEMOVE:
            SetTitleButtonState(TitleButtonAt(at), pressed_);
            PointerMovedOverFrame(window, wParam, at);  // last: handlers it runs may end the frame
            return 0;
        case WM_MOUSELEAVE:
            SetTitleButtonState(kNoButton, kNoButton);
            PointerMayHaveLeft(window);
            return 0;
        case WM_LBUTTONDOWN:
        // A double click counts as a press, so a quick second click on a title button still works.
        case WM_LBUTTONDBLCLK: OnLeftButtonDownOnSurface(at); return 0;
        case WM_LBUTTONUP: OnLeftButtonUpOnSurface(at); return 0;
        }
        // Every other message, and those that break out of the switch, goes to the procedure that
        // was there before.
        return CallPrevious(window, message, wParam, lParam);
    }

    void OnGetMinMaxInfo(MINMAXINFO& info) {
        // The previous procedure fills in the defaults first; only the fields set below override
        // them.
        CallPrevious(topLevel_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        const SkinImage* image = background_.Image(1);
        int minimumWidth = Number(kMinimumWidth, -1), minimumHeight = Number(kMinimumHeight, -1);
        int maximumWidth = Number(kMaximumWidth, -1), maximumHeight = Number(kMaximumHeight, -1);
        // Without a stored minimum, the skin's margins are the floor, so the fixed borders always
        // fit; for example margins of 10, 40, 10 and 10 give a minimum of 20 wide and 50 high.
        info.ptMinTrackSize.x = minimumWidth >= 0 ? minimumWidth : image ? image->margin[0] + image->margin[2] : 0;
        info.ptMinTrackSize.y = minimumHeight >= 0 ? minimumHeight : image ? image->margin[1] + image->margin[3] : 0;
        if (maximumWidth >= 0) info.ptMaxTrackSize.x = maximumWidth;
        if (maximumHeight >= 0) info.ptMaxTrackSize.y = maximumHeight;
        // Without a caption the system would maximise over the taskbar: keep to the work area.
        MONITORINFO monitor = {sizeof monitor, {}, {}, 0};
        if (GetMonitorInfoW(MonitorFromWindow(topLevel_, MONITOR_DEFAULTTONEAREST), &monitor)) {
            // The maximised position is relative to the monitor. A taskbar at the bottom leaves it
            // at 0,0 and only shortens the height.
            info.ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                                  monitor.rcWork.top - monitor.rcMonitor.top};
            info.ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
        }
    }

    void OnLeftButtonDownOnSurface(POINT at) {
        // A null control records that the press belongs to the frame itself, not to a child
        // control.
        PointerPressed(topLevel_, nullptr);
        int button = TitleButtonAt(at);
        if (button != kNoButton) {
            // The button becomes both hot and pressed, and no drag starts.
            SetTitleButtonState(button, button);
            return;
        }
        // A press on the bare skin drags the window, as a caption would.
        POINT screen = at;
        ClientToScreen(topLevel_, &screen);
        // WM_NCLBUTTONDOWN with HTCAPTION runs the system's move loop, and the call returns once
        // the drag ends.
        SendMessageW(topLevel_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }

    void OnLeftButtonUpOnSurface(POINT at) {
        int button = TitleButtonAt(at);
        // A click needs the release over the same button that was pressed. Leaving the button and
        // coming back still counts, since WM_MOUSEMOVE keeps pressed_.
        bool clicked = button != kNoButton && button == pressed_;
        PointerReleased(topLevel_);
        SetTitleButtonState(button, kNoButton);
        if (clicked) Act(button);  // last: closing may destroy the frame
    }

    void Act(int button) {
        HWND window = topLevel_;
        switch (button) {
        // SC_CLOSE takes the normal close path, so WM_CLOSE handlers still get their say.
        case kClose: SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case kMinimise: ShowWindow(window, SW_MINIMIZE); break;
        case kMaximise:
            // ShowWindow, not SC_MAXIMIZE: the window's own maximise box is off.
            ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
            break;
        }
    }

    // A missing property reads as 0, which means hidden.
    bool Shown(int32_t property) const { return Number(property, 0) != 0; }

    int BandHeight() const {
        const SkinImage* image = background_.Image(1);
        // The title band is as tall as the skin's top margin; without a skin it falls back to the
        // button size.
        return image ? image->margin[1] : kTitleButtonSize;
    }

    RECT TitleButtonRect(int button) const {
        RECT client;
        GetClientRect(topLevel_, &client);
        // For example, in a client 400 wide: close spans [368,398), maximise [338,368) and
        // minimise [308,338).
        int right = client.right - kTitleButtonsRight - (kClose - button) * kTitleButtonSize;
        // The buttons are centred in the band and never placed above 0; a band of 40 gives a top
        // of 5.
        int top = std::max((BandHeight() - kTitleButtonSize) / 2, 0);
        return {right - kTitleButtonSize, top, right, top + kTitleButtonSize};
    }

    int TitleButtonAt(POINT at) const {
        if (!Shown(kTitleButtonsShown)) return kNoButton;
        for (int button = kMinimise; button <= kClose; ++button) {
            RECT rect = TitleButtonRect(button);
            if (PtInRect(&rect, at)) return button;
        }
        return kNoButton;
    }

    int TitleButtonUnderPointer() const {
        POINT at;
        // Only a pointer directly over the top-level itself counts; over a child control, no
        // button is hot.
        if (!GetCursorPos(&at) || WindowFromPoint(at) != topLevel_) return kNoButton;
        ScreenToClient(topLevel_, &at);
        return TitleButtonAt(at);
    }

    void SetTitleButtonState(int hot, int pressed) {
        // Unchanged states return early, so ordinary mouse moves do not invalidate anything.
        if (hot == hot_ && pressed == pressed_) return;
        hot_ = hot;
        pressed_ = pressed;
        if (!Shown(kTitleButtonsShown)) return;
        RECT all = TitleButtonRect(kMinimise);
        all.right = TitleButtonRect(kClose).right;
        // Only the strip from minimise to close is repainted, without erasing.
        InvalidateRect(topLevel_, &all, FALSE);
    }

    int TitleButtonSlot(int button) const {
        int first = button == kMinimise   ? kMinimiseSlot
                    : button == kClose    ? kCloseSlot
                    : IsZoomed(topLevel_) ? kRestoreSlot
                                          : kMaximiseSlot;
        // While a press is held, only the pressed button shows a state, and only while the pointer
        // is on it. For example, a press on close gives slot 12 with the pointer on close and 10
        // once it moves away; no other button shows hover meanwhile.
        if (pressed_ != kNoButton) return first + (button == pressed_ && button == hot_ ? 2 : 0);
        return first + (button == hot_ ? 1 : 0);
    }

    void ApplyOpacity() {
        // A missing property means fully opaque.
        int32_t opacity = std::clamp(Number(kOpacity, 255), 0, 255);
        LONG_PTR extended = GetWindowLongPtrW(topLevel_, GWL_EXSTYLE);
        if (opacity < 255) {
            SetWindowLongPtrW(topLevel_, GWL_EXSTYLE, extended | WS_EX_LAYERED);
            SetLayeredWindowAttributes(topLevel_, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
        } else if (extended & WS_EX_LAYERED) {
            SetWindowLongPtrW(topLevel_, GWL_EXSTYLE, extended & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        }
    }

    // The skin at the current size: the region from its transparent parts, then the
    // surface that the top-level shows and the controls copy under themselves.
    void Rebuild() {
        RECT client;
        GetClientRect(topLevel_, &client);
        // The size is clamped exactly as in SurfaceFits, so a fresh surface always fits.
        int width = std::max<int>(client.right, 1), height = std::max<int>(client.bottom, 1);
        // Plain pixel work: the skin straight into the surface, its region, then the face colour under it.
        surface_ = std::make_unique<PaintBuffer>(width, height);
        if (!surface_->Ready()) return;
        uint32_t* pixels = surface_->MutablePixels();
        size_t count = static_cast<size_t>(width) * height;
        const SkinImage* image = background_.Image(1);
        // Without a skin, or when stretching fails, the surface is fully transparent and the
        // region has no rectangles.
        if (!image || !NineGridPixels(*image, width, height, pixels)) std::fill(pixels, pixels + count, 0u);
        // The region has to be taken before the face colour is laid under, because afterwards
        // every pixel is opaque. The window redraws only if it is visible.
        SetWindowRgn(topLevel_, RegionFromAlpha(pixels, width, height), IsWindowVisible(topLevel_));
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        // Channels run blue, green, red from the low byte up, the order of the 32-bit pixels.
        const uint32_t faceChannels[3] = {GetBValue(face), GetGValue(face), GetRValue(face)};
        for (size_t i = 0; i < count; ++i) {
            uint32_t p = pixels[i];
            uint32_t uncovered = 255 - (p >> 24);
            uint32_t result = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // The premultiplied skin is laid over the face colour as channel + face * (255 -
                // alpha) / 255, rounded. For example, alpha 128, channel 100 and face 240 give 100
                // + 30607 / 255 = 220; alpha 0 leaves the pure face colour.
                uint32_t channel = ((p >> (8 * c)) & 0xFF) + (faceChannels[c] * uncovered + 127) / 255;
                result |= std::min<uint32_t>(channel, 255) << (8 * c);
            }
            pixels[i] = result;
        }
        // The title band is drawn with GDI+ after the raw pixel work; FinishDrawing then drops the
        // GDI+ wrappers.
        Gdiplus::Graphics& g = surface_->Graphics();
        DrawTitleBand(g, width);
        surface_->FinishDrawing();
    }

    void DrawTitleBand(Gdiplus::Graphics& g, int width) {
        int band = BandHeight();
        int left = kBandPadding;
        // The icon is scaled into a 16x16 square, centred in the band after the left padding.
        if (Shown(kIconShown) && icon_) {
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g.DrawImage(icon_, Gdiplus::Rect(left, (band - kIconSize) / 2, kIconSize, kIconSize), 0, 0,
                        static_cast<INT>(icon_->GetWidth()), static_cast<INT>(icon_->GetHeight()), Gdiplus::UnitPixel);
            left += kIconSize + kIconGap;
        }
        if (!Shown(kTitleShown)) return;
        // The title runs from after the icon to a gap before the minimise button, or to the right
        // padding when the buttons are hidden.
        int right = Shown(kTitleButtonsShown) ? TitleButtonRect(kMinimise).left - kIconGap : width - kBandPadding;
        TextPlacement placement;
        placement.horizontal = 0;
        DrawSkinText(g, WideText(kTitle), Gdiplus::Rect(left, 0, right - left, band), titleStyle_,
                     Number(kTitleColour, 0), placement);
    }

    // Only the dirty area is copied from the surface, into a buffer of that size. The buttons are
    // drawn into it shifted by area.left and area.top, and the result goes to the screen in one
    // copy.
    void PaintTopLevel(HDC target, const RECT& area) {
        int width = area.right - area.left, height = area.bottom - area.top;
        if (width <= 0 || height <= 0) return;
        // This may rebuild the surface when the size has changed since the last build.
        PaintBuffer& surface = Surface();
        PaintBuffer buffer(width, height);
        if (!surface.Ready() || !buffer.Ready()) return;
        BitBlt(buffer.Dc(), 0, 0, width, height, surface.Dc(), area.left, area.top, SRCCOPY);
        if (Shown(kTitleButtonsShown)) {
            Gdiplus::Graphics& g = buffer.Graphics();
            for (int button = kMinimise; button <= kClose; ++button) {
                // A state whose slot is empty falls back to slot 1 through Image.
                const SkinImage* image = titleButtons_.Image(TitleButtonSlot(button));
                RECT rect = TitleButtonRect(button);
                if (image)
                    DrawNineGrid(
                        g, *image,
                        Gdiplus::Rect(rect.left - area.left, rect.top - area.top, kTitleButtonSize, kTitleButtonSize));
            }
        }
        buffer.CopyTo(target, area.left, area.top);
    }

    void Refresh() {
        if (!topLevel_) return;
        // A hidden window is built once, when it is about to show (WM_SHOWWINDOW).
        if (!IsWindowVisible(topLevel_)) {
            surface_.reset();
            return;
        }
        Rebuild();
        // RDW_ALLCHILDREN also repaints the child controls, which copy their background from the
        // new surface.
        RedrawWindow(topLevel_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }

    HWND topLevel_ = nullptr;
    Skin background_;
    Skin titleButtons_;
    TextStyle titleStyle_;
    // Not owned: it points into the picture cache.
    Gdiplus::Bitmap* icon_ = nullptr;
    std::unique_ptr<PaintBuffer> surface_;
    // The button under the pointer and the button holding a press, with kNoButton for none.
    int hot_ = kNoButton;
    int pressed_ = kNoButton;
};

}  // namespace

UnitKind* WindowExKind() {
    // Created on first use, and the same kind is returned on every call.
    static ControlKindOf<Frame> kind("WindowEx", L"DirswitchWindowEx", false);
    return &kind;
}

void PaintFrameBackground(HWND topLevel, PaintBuffer& buffer, POINT origin) {
    RECT all = {0, 0, buffer.Width(), buffer.Height()};
    // The face colour is the fallback when the top-level has no frame.
    FillRect(buffer.Dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
    if (Frame* frame = Frame::Of(topLevel)) {
        PaintBuffer& surface = frame->Surface();
        // origin is where the buffer sits in the top-level's client area; Surface may rebuild
        // before the copy.
        BitBlt(buffer.Dc(), 0, 0, buffer.Width(), buffer.Height(), surface.Dc(), origin.x, origin.y, SRCCOPY);
    }
}

}  // namespace kit
