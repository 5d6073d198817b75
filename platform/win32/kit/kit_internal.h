// What the skin kit's files share. Neither the run time nor the program sees this.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/portable/description.h"
#include "platform/win32/kit/kit.h"
#include "platform/win32/runtime/unit_kind.h"

namespace kit {

// ---- Skins (skins.cpp) and pictures (pictures.cpp) ----

// One image of a skin: the picture and how it stretches and where its text goes.
struct SkinImage {
    Gdiplus::Bitmap* picture = nullptr;  // owned by the picture cache
    int32_t margin[4] = {};              // left, top, right, bottom
    int32_t inset[4] = {};
};

constexpr int kSkinSlots = 16;

struct Skin {
    std::array<SkinImage, kSkinSlots + 1> slots;  // 1-based, as stored

    // The image of that slot, or the first image when the slot is empty; null if neither.
    const SkinImage* Image(int index) const;
};

// Decodes a stored file or "builtin:NAME" once and keeps it until StopDrawing.
// Null when the picture does not exist or does not decode.
Gdiplus::Bitmap* Picture(const std::string& name);
void ForgetPictures();

// Checks every picture, text and font of a unit so that Create cannot meet a bad one.
bool PrepareUnitProperties(const UnitDescription& unit, std::string& error);

// The skin a unit stores under property, or the fallback when it stores none.
Skin SkinOf(const UnitDescription& unit, int32_t property, const Skin& fallback);

Skin BuiltinButtonSkin();
Skin BuiltinWindowSkin();
Skin BuiltinTitleButtonSkin();
Skin BuiltinEditSkin();
// The kit's own art by name ("button_normal"), or null.
const unsigned char* BuiltinArt(const std::string& name, uint32_t& size);
// Decodes all of the kit's own art; false when a picture of it is broken.
bool PrepareBuiltinArt(std::string& error);

// ---- Fonts (fonts.cpp) and text (text_drawing.cpp) ----

// A font record made usable: a cached font and how its text is drawn.
struct TextStyle {
    Gdiplus::Font* font = nullptr;  // owned by the font cache
    int32_t alpha = 255;
    int32_t effect = 4;  // 0-5 rendering hint, 6 halo
    int32_t haloShrink = 4;
    int32_t haloHint = 3;
    uint32_t haloColour = 0xFFFFFF;
    int32_t haloAlpha = 0;
};

TextStyle TextStyleOf(const FontRecord& record);
// The kit's own default: 12 px, regular, plain anti-aliased, no halo.
TextStyle DefaultTextStyle();
// The text style a unit stores under property, or the kit's default.
TextStyle TextStyleOf(const UnitDescription& unit, int32_t property);
// The first face of the kit's list that is installed; empty when none is.
const std::wstring& FirstInstalledFace();
void ForgetFonts();

struct TextPlacement {
    int horizontal = 1;  // 0 near, 1 centre, 2 far
    int vertical = 1;
    bool wrap = false;
};

// Draws text into area, clipped to it, with the style's effect.
void DrawSkinText(Gdiplus::Graphics& g, const std::wstring& text, const Gdiplus::Rect& area, const TextStyle& style,
                  COLORREF colour, const TextPlacement& placement);

// ---- Nine-grid stretching (nine_grid.cpp) ----

// Stretches image over target, keeping its margins unscaled where they fit.
void DrawNineGrid(Gdiplus::Graphics& g, const SkinImage& image, const Gdiplus::Rect& target);
// The same into width * height premultiplied pixels, row after row; false without a usable picture.
bool NineGridPixels(const SkinImage& image, int width, int height, uint32_t* out);

// One axis of a nine-grid: boundaries 0, near, far, end in source and in target.
struct GridAxis {
    int32_t source[4];
    int32_t target[4];
};
GridAxis SplitGridAxis(int32_t sourceLength, int32_t nearMargin, int32_t farMargin, int32_t targetLength);

// ---- Painting (paint_buffer.cpp) and GDI+ itself (drawing.cpp) ----

// A 32-bit top-down memory surface that both GDI and GDI+ draw into.
class PaintBuffer {
public:
    PaintBuffer(int width, int height);
    ~PaintBuffer();
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;

    // False when the system had no bitmap to give (out of GDI objects, or too large): then nothing
    // may be drawn into it, and the paint is skipped.
    bool Ready() const { return bits_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Dc() const { return dc_; }
    const uint32_t* Pixels() const { return static_cast<const uint32_t*>(bits_); }
    // Width() * Height() pixels, top-down; call before any GDI+ drawing.
    uint32_t* MutablePixels() { return static_cast<uint32_t*>(bits_); }
    // GDI+ drawing; call after any GDI drawing into Dc().
    Gdiplus::Graphics& Graphics();
    // Completes GDI+ drawing and lets its objects go: a buffer kept past
    // StopDrawing must hold nothing of GDI+.
    void FinishDrawing();
    void CopyTo(HDC target, int x, int y);

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    void* bits_ = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> surface_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};

Gdiplus::Color ColourOf(COLORREF colour, int32_t alpha = 255);
void StartDrawing();
void StopDrawing();

// ---- Pointer tracking per top-level window (pointer.cpp) ----

// Sent by the tracker to the kit's controls.
enum : UINT {
    kMsgPointerEntered = WM_USER + 0x100,  // wParam key flags, lParam packed top-level position
    kMsgPointerLeft,                       // lParam: const PointerLeft*
};

struct PointerLeft {
    int32_t first;
    int32_t second;
    bool leftWindow;  // the pointer left the top-level window, not just this control
};

int32_t PackPoint(POINT p);
// receiver: the window that got the move, when it is a window inside the control.
void PointerMovedOverControl(HWND control, WPARAM keys, POINT inReceiver, HWND receiver = nullptr);
void PointerMovedOverFrame(HWND topLevel, WPARAM keys, POINT inClient);
// On WM_MOUSELEAVE of a control or a top-level: acts only when the pointer is outside the top-level.
void PointerMayHaveLeft(HWND window);
void PointerPressed(HWND topLevel, HWND control);  // null control: the frame's surface
void PointerReleased(HWND topLevel);
HWND PressedControl(HWND topLevel);
void ForgetPointerControl(HWND control);
void ForgetPointerWindow(HWND topLevel);

// ---- Controls (kit.cpp) ----

// The window behind every unit of the kit. One window procedure for all kinds;
// kinds fill in content and react to pointer and button events.
class Control {
public:
    explicit Control(const UnitDescription& unit);
    virtual ~Control() = default;

    // The kit's object behind hwnd, or null for a window of someone else.
    static Control* From(HWND hwnd);

    HWND Window() const { return hwnd_; }
    HWND TopLevel() const { return GetAncestor(hwnd_, GA_ROOT); }

    virtual int32_t ReadNumber(int32_t property);
    virtual Text ReadText(int32_t property);
    virtual void WriteNumber(int32_t property, int32_t value);
    virtual void WriteText(int32_t property, const char* text);

    // Creates the window: a child of topLevel at rect, owned by the window from then on.
    static HWND Create(std::unique_ptr<Control> control, const wchar_t* className, HWND topLevel, const RECT& rect,
                       bool visible);

protected:
    int32_t Number(int32_t property, int32_t fallback) const;
    const std::wstring& Caption() const { return caption_; }
    std::wstring WideText(int32_t property) const;
    void SetCaption(const char* gbk);
    void Redraw();  // at once, as a caption colour write must show
    // Raises an event; false when the window did not survive the handler.
    bool Raise(int32_t event, int32_t first = 0, int32_t second = 0);

    virtual void PaintBackground(PaintBuffer& buffer);
    virtual void PaintContent(Gdiplus::Graphics& g, int width, int height) = 0;
    virtual int32_t OpacityProperty() const { return 0; }

    virtual void OnCreated() {}
    virtual void OnPointerEntered(WPARAM keys, LPARAM packed) {
        Raise(kEventEntered, static_cast<int32_t>(keys), static_cast<int32_t>(packed));
    }
    virtual void OnPointerLeft(const PointerLeft& how) { Raise(kEventLeft, how.first, how.second); }
    virtual void OnLeftButtonDown(WPARAM, POINT) {}
    virtual void OnLeftButtonUp(WPARAM, POINT, bool /*pressedHere*/) {}
    virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC target);
    void OnMouseMove(WPARAM keys, POINT at);
    void OnLeftDown(WPARAM keys, POINT at);
    void OnLeftUp(WPARAM keys, POINT at);

    std::map<int32_t, int32_t> numbers_;
    std::map<int32_t, std::string> texts_;  // GBK
    std::wstring caption_;
};

// Forwards property calls of the run time to the unit's Control.
class ControlKind : public UnitKind {
public:
    int32_t ReadNumber(HWND unit, int32_t property) override;
    Text ReadText(HWND unit, int32_t property) override;
    void WriteNumber(HWND unit, int32_t property, int32_t value) override;
    void WriteText(HWND unit, int32_t property, const char* text) override;
};

// A kind whose units are one Control class each: checked alike, created alike.
template <typename ControlType>
class ControlKindOf : public ControlKind {
public:
    ControlKindOf(const char* name, const wchar_t* windowClass, bool visible)
        : name_(name), windowClass_(windowClass), visible_(visible) {}
    const char* Name() const override { return name_; }
    bool Prepare(const UnitDescription& unit, std::string& error) override {
        return PrepareBuiltinArt(error) && PrepareUnitProperties(unit, error);
    }
    HWND Create(const UnitDescription& unit, HWND topLevel, const RECT& rect) override {
        return Control::Create(std::make_unique<ControlType>(unit), windowClass_, topLevel, rect, visible_);
    }

private:
    const char* name_;
    const wchar_t* windowClass_;
    bool visible_;
};

// A window's messages routed through procedure first (one such routing per window); the
// procedure passes what it does not take on with CallPrevious. Undone when the window goes.
using SubclassProcedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);
void Subclass(HWND window, SubclassProcedure procedure, void* data);
void Unsubclass(HWND window);
LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The data a window was subclassed with through this procedure; null otherwise.
void* SubclassData(HWND window, SubclassProcedure procedure);

UnitKind* WindowExKind();
UnitKind* ButtonExKind();
UnitKind* LabelExKind();
UnitKind* EditboxExKind();

// The frame's surface under a control, copied into buffer: buffer's (0, 0) is
// origin in the top-level's client area. Button face when the window has no frame.
void PaintFrameBackground(HWND topLevel, PaintBuffer& buffer, POINT origin);

RECT RectInTopLevel(HWND window);

}  // namespace kit
