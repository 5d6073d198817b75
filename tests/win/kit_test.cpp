// The skin kit under Wine, through the run time: real windows, real pointer input (SendInput).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/portable/program.h"
#include "platform/win32/kit/kit_internal.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

// These numbers must match the window and control lines in the descriptions below.
constexpr WindowNumber kSkinned = 0x71000001;
constexpr UnitNumber kSkinnedUnit = 0x06000001;
constexpr UnitNumber kButton = 0x16000002, kLabel = 0x16000003, kEdit = 0x16000004, kFrame = 0x16000005;
constexpr WindowNumber kBroken = 0x71000002;

// The description holds one 262×120 window at (50, 50) with a button, a label placed inside the
// frame control, an edit box and the frame. Event lines bind routine names from kRoutines, and
// skin-slot lines name pictures with margins.
const char kSkinnedDescription[] =
    u8R"(dirswitch-window 1
window 0x71000001 0x06000001 ""
  rect 50 50 262 120
  esc-closes on
control 0x16000002 ButtonEx "按钮"
  rect 20 70 96 32
  event 0 Clicked
  event 2 Entered
  event 3 Left
  event 4 Pressed
  event 5 Released
  property 8 text "国服转换"
  property 9 skin-slot 1 builtin:button_normal 5 5 5 5 5 5 5 5
  property 9 skin-slot 2 builtin:button_hover 5 5 5 5 5 5 5 5
  property 9 skin-slot 3 builtin:button_pressed 5 5 5 5 5 5 5 5
  property 10 font "NoSuchFace" 12 0 254 6 4 3 0xFFFFFF 235
  property 11 int 0x000000
control 0x16000003 LabelEx "标签"
  parent 0x16000005
  rect 140 60 100 20
  event 2 LabelEntered
  event 3 LabelLeft
  event 4 LabelPressed
  property 8 text "游戏目录："
  property 9 int 4
  property 10 bool on
control 0x16000004 EditboxEx "编辑框"
  rect 80 40 168 24
control 0x16000005 WindowEx "窗口"
  rect 0 10 48 48
  property 9 int 0x96808080
  property 11 skin-slot 1 builtin:window 3 32 3 3 3 3 3 3
  property 15 bool on
  property 16 bool on
  property 17 bool on
  property 28 int -1
  property 33 text "标题"
end
)";

// Its button names a stored file that is no picture: preparing it must fail.
const char kBrokenDescription[] =
    u8R"(dirswitch-window 1
window 0x71000002 0x06000002 ""
  rect 0 0 100 100
control 0x16000012 ButtonEx "坏"
  rect 0 0 10 10
  property 9 skin-slot 1 not_a_picture.png 1 1 1 1 1 1 1 1
end
)";

// Routines append here. Tests clear the list before an action and compare it after.
std::vector<std::string> g_events;

// Records "what first second".
void Note(const char* what, int32_t first, int32_t second) {
    g_events.push_back(std::string(what) + " " + std::to_string(first) + " " + std::to_string(second));
}

// The program's entry does nothing, so only the tests drive the windows.
int32_t NoEntry() {
    return 0;
}

// Puts y in the high 16 bits and x in the low 16, masked so a negative x cannot spill into y. For
// example, Pack(50, 80) = 80 × 65536 + 50 = 5242930.
int32_t Pack(int x, int y) {
    return (y << 16) | (x & 0xFFFF);
}

HWND Handle(UnitNumber unit) {
    return rt::RequireUnit(kSkinned, unit).window;
}

HWND Top() {
    return Handle(kSkinnedUnit);
}

// Each round pumps the runtime's pending events, then sleeps 20 ms, so the default is about 100
// ms.
void Settle(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        ProcessPendingEvents();
        Sleep(20);
    }
}

// WM_MOUSELEAVE comes about 0.4 s after the pointer has gone under Wine.
void SettleLeave() {
    // 40 rounds of at least 20 ms each is about 0.8 s, above that delay.
    Settle(40);
}

// Converts client coordinates of the skinned window to the screen points SendInput needs.
POINT ScreenPoint(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(Top(), &p);
    return p;
}

// Absolute input is normalised to 0..65535 across the primary screen. Dividing by width − 1 maps
// the last pixel to 65535, so on a 1024-wide screen x = 1023 gives 65535.
void PointerTo(POINT screen) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    Settle();
}

void MoveTo(int x, int y) {
    PointerTo(ScreenPoint(x, y));
}

// A button event without a move acts at wherever the pointer already is.
void Button(DWORD flag) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof input);
    Settle();
}

void Press() {
    Button(MOUSEEVENTF_LEFTDOWN);
}

void Release() {
    Button(MOUSEEVENTF_LEFTUP);
}

// The screen origin lies outside the window at (50, 50), so this always produces a leave.
void LeaveWindow() {
    PointerTo({0, 0});
    SettleLeave();
}

// Which of the button's state images shows, judged by a pixel clear of the caption.
int ShownSlot(HWND button) {
    // Paints the button's client area into an off-screen buffer and samples the pixel at x = 8,
    // mid-height. The sample is compared with the centre pixel of each of the three state pictures
    // by summed RGB difference, and the 1-based slot of the nearest is returned. Ties go to the
    // lower slot.
    RECT client;
    GetClientRect(button, &client);
    kit::PaintBuffer buffer(client.right, client.bottom);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffer.Dc()), PRF_CLIENT);
    // Batched GDI drawing has to land in the pixels before they are read.
    GdiFlush();
    int x = 8, y = client.bottom / 2;
    uint32_t shown = buffer.Pixels()[y * buffer.Width() + x];
    const char* names[] = {"builtin:button_normal", "builtin:button_hover", "builtin:button_pressed"};
    int best = 0, bestDistance = INT32_MAX;
    // Buffer pixels are read as 0x00RRGGBB.
    int r = (shown >> 16) & 0xFF, g = (shown >> 8) & 0xFF, b = shown & 0xFF;
    for (int slot = 0; slot < 3; ++slot) {
        Gdiplus::Bitmap* picture = kit::Picture(names[slot]);
        Gdiplus::Color c;
        picture->GetPixel(picture->GetWidth() / 2, picture->GetHeight() / 2, &c);  // the art varies by row only
        int distance = std::abs(r - c.GetR()) + std::abs(g - c.GetG()) + std::abs(b - c.GetB());
        if (distance < bestDistance) best = slot + 1, bestDistance = distance;
    }
    return best;
}

// The image a handler sees: it must already be the new one.
void NoteWithImage(const char* what, int32_t first, int32_t second) {
    Note(what, first, second);
    g_events.back() += " @" + std::to_string(ShownSlot(Handle(kButton)));
}

// Binds the event names used in the descriptions to test routines. "Clicked" takes no arguments,
// and the rest take the two int32 values the kit passes.
const RoutineEntry kRoutines[] = {
    {"Clicked", [] { g_events.push_back("click"); }, nullptr},
    {"Entered", nullptr, [](int32_t a, int32_t b) { NoteWithImage("enter", a, b); }},
    {"Left", nullptr, [](int32_t a, int32_t b) { NoteWithImage("leave", a, b); }},
    {"Pressed", nullptr, [](int32_t a, int32_t b) { NoteWithImage("press", a, b); }},
    {"Released", nullptr, [](int32_t a, int32_t b) { Note("release", a, b); }},
    {"LabelEntered", nullptr, [](int32_t a, int32_t b) { Note("label enter", a, b); }},
    {"LabelLeft", nullptr, [](int32_t a, int32_t b) { Note("label leave", a, b); }},
    {"LabelPressed", nullptr, [](int32_t a, int32_t b) { Note("label press", a, b); }},
};

// The size excludes the terminating NUL, so the stored file is just the text.
const unsigned char kNotAPicture[] = "plain text, not a PNG";
// Two pixels, red then blue, in a format the program itself does not carry.
const unsigned char kTinyBmp[] = {
    'B', 'M', 62, 0, 0,   0,   0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40,  0,   0,  0, 2,   0,   0, 0, 1, 0, 0,  0, 1, 0,
    24,  0,   0,  0, 0,   0,   8, 0, 0, 0,  // info header
    0,   0,   0,  0, 0,   0,   0, 0, 0, 0, 0,  0, 0, 0,
    0,   0,   0,  0, 255, 255, 0, 0, 0, 0,  // one row: BGR red, BGR blue, padding
};
// Stored files the kit can load by name, alongside its builtin pictures.
const StoredFile kFiles[] = {
    {"not_a_picture.png", {kNotAPicture, sizeof kNotAPicture - 1}},
    {"tiny.bmp", {kTinyBmp, sizeof kTinyBmp}},
};

// Holds the skinned description only, without its terminator.
const ByteBlock kDescriptions[] = {
    {reinterpret_cast<const unsigned char*>(kSkinnedDescription), sizeof kSkinnedDescription - 1},
};

class Kit : public ::testing::Test {
protected:
    // The pointer is parked off the window before loading so no test starts with a hover. Events
    // raised while loading are discarded.
    void SetUp() override {
        PointerTo({0, 0});
        ASSERT_TRUE(LoadWindow({kSkinned, kSkinnedUnit}, kNoOwner, false));
        Settle();
        g_events.clear();
    }
    void TearDown() override {
        // A test may already have closed the window, so it is destroyed only if still loaded. The
        // pointer then leaves so the next test starts with no hover or press.
        if (LoadedWindow* w = rt::FindLoaded(kSkinned)) DestroyWindow(w->window);
        LeaveWindow();
    }
};

// What the system cannot give (here: far too large; on a user's machine, no GDI objects left)
// leaves a buffer with no pixels, which says so and can still be let go.
TEST(PaintBuffer, ABitmapTheSystemRefusesLeavesTheBufferNotReady) {
    // 65536 × 65536 at 4 bytes a pixel is 16 GiB, so the system refuses it.
    kit::PaintBuffer refused(1 << 16, 1 << 16);
    EXPECT_FALSE(refused.Ready());
    EXPECT_EQ(refused.Pixels(), nullptr);
    kit::PaintBuffer given(4, 4);
    EXPECT_TRUE(given.Ready());
}

// SplitGridAxis gives four source and four target edges: near margin, middle and far margin.
// Margins that do not fit shrink in proportion: 66 × 50 / 107 = 30.8 → 30 near, with the far side
// taking the remaining 20. A 10-px picture with 8-px margins keeps a 2-px far margin.
TEST(NineGrid, AxesKeepTheirMarginsOrShareTheRoom) {
    struct Case {
        int32_t source, nearMargin, farMargin, target;
        kit::GridAxis expected;
    } cases[] = {
        {45, 5, 5, 96, {{0, 5, 40, 45}, {0, 5, 91, 96}}},        // stretched
        {45, 5, 5, 45, {{0, 5, 40, 45}, {0, 5, 40, 45}}},        // natural size
        {45, 5, 5, 10, {{0, 5, 40, 45}, {0, 5, 5, 10}}},         // exactly the margins
        {122, 66, 41, 50, {{0, 66, 81, 122}, {0, 30, 30, 50}}},  // smaller: margins shrink in proportion
        {122, 66, 41, 0, {{0, 66, 81, 122}, {0, 0, 0, 0}}},      // nothing to draw
        {10, 8, 8, 20, {{0, 8, 8, 10}, {0, 8, 18, 20}}},         // margins larger than the picture
        {30, 0, 0, 30, {{0, 0, 30, 30}, {0, 0, 30, 30}}},        // no margins: one plain stretch
    };
    for (const Case& c : cases) {
        kit::GridAxis axis = kit::SplitGridAxis(c.source, c.nearMargin, c.farMargin, c.target);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(axis.source[i], c.expected.source[i]) << c.source << "/" << c.target << " source " << i;
            EXPECT_EQ(axis.target[i], c.expected.target[i]) << c.source << "/" << c.target << " target " << i;
        }
    }
}

// The second lookup must return the same pointer, including null for a picture that failed, so
// nothing is decoded twice.
TEST(Pictures, BuiltinAndStoredPicturesDecodeOnceAndBadOnesFail) {
    struct Case {
        const char* name;
        bool usable;
    } cases[] = {
        {"builtin:button_normal", true}, {"builtin:window", true},     {"builtin:tb_close_pressed", true},
        {"builtin:no_such_art", false},  {"not_a_picture.png", false}, {"missing.png", false},
    };
    for (const Case& c : cases) {
        Gdiplus::Bitmap* picture = kit::Picture(c.name);
        EXPECT_EQ(picture != nullptr, c.usable) << c.name;
        EXPECT_EQ(kit::Picture(c.name), picture) << c.name << " is decoded once";
    }
    Gdiplus::Bitmap* window = kit::Picture("builtin:window");
    EXPECT_EQ(window->GetWidth(), 188u);
    EXPECT_EQ(window->GetHeight(), 164u);
}

// GetValue is ARGB, so opaque red reads 0xFFFF0000 and opaque blue 0xFF0000FF.
TEST(Pictures, AnyFormatGdiplusReadsKeepsItsPixels) {
    Gdiplus::Bitmap* picture = kit::Picture("tiny.bmp");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 2u);
    ASSERT_EQ(picture->GetHeight(), 1u);
    Gdiplus::Color left, right;
    picture->GetPixel(0, 0, &left);
    picture->GetPixel(1, 0, &right);
    EXPECT_EQ(left.GetValue(), 0xFFFF0000u);
    EXPECT_EQ(right.GetValue(), 0xFF0000FFu);
}

// Reading the description succeeds; only preparing the button fails, and the error must name the
// file.
TEST(Pictures, PrepareFailsForAnUnusablePicture) {
    WindowDescription broken;
    std::string error;
    ASSERT_TRUE(ReadDescription(kBrokenDescription, sizeof kBrokenDescription - 1, broken, error)) << error;
    UnitKind* buttons = FindUnitKind("ButtonEx");
    EXPECT_FALSE(buttons->Prepare(broken.units[1], error));
    EXPECT_NE(error.find("not_a_picture.png"), std::string::npos) << error;
}

// An unknown face falls back to the kit's first installed face. The size is in pixels, and a
// second lookup of the same record returns the same font object.
TEST(Fonts, AFaceThatIsNotInstalledFallsBackToTheKitsList) {
    ASSERT_FALSE(kit::FirstInstalledFace().empty());
    FontRecord record;
    record.face = "NoSuchFace";
    kit::TextStyle style = kit::TextStyleOf(record);
    ASSERT_NE(style.font, nullptr);
    Gdiplus::FontFamily family, expected(kit::FirstInstalledFace().c_str());
    style.font->GetFamily(&family);
    wchar_t name[LF_FACESIZE], expectedName[LF_FACESIZE];
    family.GetFamilyName(name);
    expected.GetFamilyName(expectedName);
    EXPECT_STREQ(name, expectedName);
    EXPECT_EQ(style.font->GetUnit(), Gdiplus::UnitPixel);
    EXPECT_EQ(kit::TextStyleOf(record).font, style.font) << "fonts are cached";
}

// Caption and sizing frame are removed so the skin covers the whole window. Every point, the title
// band at (130, 16) included, hits as client, so moves are the kit's own work. The minimum track
// size comes from the window skin's margins, and the window region cuts its transparent corners.
TEST_F(Kit, TheFrameTakesOverTheWholeWindow) {
    HWND top = Top();
    LONG_PTR style = GetWindowLongPtrW(top, GWL_STYLE);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    RECT window, client;
    GetWindowRect(top, &window);
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);
    EXPECT_EQ(client.right, 262);
    EXPECT_FALSE(IsWindowVisible(Handle(kFrame))) << "the frame's own unit is a placeholder";

    for (POINT p : {POINT{1, 1}, POINT{130, 16}, POINT{250, 110}, POINT{130, 60}}) {
        POINT screen = p;
        ClientToScreen(top, &screen);
        EXPECT_EQ(SendMessageW(top, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCLIENT) << p.x << "," << p.y;
    }
    MINMAXINFO limits = {};
    SendMessageW(top, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 3 + 3) << "the background skin's margins";
    EXPECT_EQ(limits.ptMinTrackSize.y, 32 + 3);

    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(top, region), ERROR) << "the skin's transparent corners are cut away";
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, 261, 119));
    EXPECT_TRUE(PtInRegion(region, 130, 60));
    EXPECT_TRUE(PtInRegion(region, 3, 3));
    DeleteObject(region);
}

// The window as the screen shows it, kept under artefacts/ for people to look at.
std::vector<uint32_t> CaptureScreen(HWND top, int& width, int& height, const wchar_t* file) {
    RECT r;
    GetWindowRect(top, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    kit::PaintBuffer buffer(width, height);
    HDC screen = GetDC(nullptr);
    BitBlt(buffer.Dc(), 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    std::vector<uint32_t> pixels(buffer.Pixels(), buffer.Pixels() + width * height);
    CreateDirectoryW(L"artefacts", nullptr);
    Gdiplus::Bitmap shot(width, height, width * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(pixels.data()));
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    shot.Save(file, &png, nullptr);
    return pixels;
}

// A pixel counts as dark when R + G + B < 200. The area's right and bottom edges are exclusive.
int DarkPixels(const std::vector<uint32_t>& pixels, int width, RECT area) {
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            uint32_t p = pixels[y * width + x];
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
        }
    return dark;
}

TEST_F(Kit, TheScreenShowsSkinAndText) {
    // Keeping the pointer off the controls keeps the button in its normal image.
    MoveTo(200, 110);  // off the controls
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = CaptureScreen(Top(), width, height, L"artefacts/kit-window.png");
    ASSERT_EQ(width, 262);
    auto at = [&](int x, int y) { return pixels[y * width + x] & 0xFFFFFF; };
    EXPECT_NE(at(100, 14), at(100, 112)) << "the title band differs from the body";
    EXPECT_GT(DarkPixels(pixels, width, {24, 72, 112, 100}), 20) << "the button's caption is drawn";
    EXPECT_GT(DarkPixels(pixels, width, {140, 60, 240, 80}), 20) << "the label's caption is drawn";
    EXPECT_GT(DarkPixels(pixels, width, {20, 0, 120, 32}), 10) << "the title is drawn";
}

TEST_F(Kit, StoredSettingsReadBackAndUnitsCarryTheirCaption) {
    // The frame's 32-bit setting reads back as a signed value. Property 40 was never given and
    // reads 0.
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kFrame, 9), static_cast<int32_t>(0x96808080u));
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kFrame, 28), -1);
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kFrame, 40), 0) << "absent";
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kLabel, 9), 4);
    wchar_t text[32];
    GetWindowTextW(Handle(kButton), text, 32);
    EXPECT_STREQ(text, L"国服转换");
    GetWindowTextW(Handle(kLabel), text, 32);
    EXPECT_STREQ(text, L"游戏目录：");
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kLabel, kPropLeft), 140) << "relative to the frame at 0, 10";
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kLabel, kPropTop), 60);
}

// While the button is held, the first argument of enter and leave is 1. Re-entry shows the pressed
// image again, and release over the button fires the click before the release note. Press and
// release coordinates are button-relative: (50, 80) − (20, 70) = (30, 10).
TEST_F(Kit, ButtonImagesAndEventsFollowThePointer) {
    HWND button = Handle(kButton);
    EXPECT_EQ(ShownSlot(button), 1);
    struct Step {
        const char* what;
        void (*act)();
        std::vector<std::string> events;
        int slot;
    } steps[] = {
        {"over the button", [] { MoveTo(50, 80); }, {"enter 0 " + std::to_string(Pack(50, 80)) + " @2"}, 2},
        {"pressed", Press, {"press " + std::to_string(Pack(30, 10)) + " 1 @3"}, 3},
        {"onto the label, held",
         [] { MoveTo(150, 80); },
         {"leave 1 0 @1", "label enter 1 " + std::to_string(Pack(150, 80))},
         1},
        {"back, held",
         [] { MoveTo(52, 80); },
         {"label leave 1 0", "enter 1 " + std::to_string(Pack(52, 80)) + " @3"},
         3},
        {"released over it", Release, {"click", "release " + std::to_string(Pack(32, 10)) + " 0"}, 2},
        {"onto the frame", [] { MoveTo(60, 110); }, {"leave 0 " + std::to_string(Pack(60, 110)) + " @1"}, 1},
    };
    for (const Step& step : steps) {
        g_events.clear();
        step.act();
        EXPECT_EQ(g_events, step.events) << step.what;
        EXPECT_EQ(ShownSlot(button), step.slot) << step.what;
    }
}

// Releasing over the frame ends the press with no click. Leaving the window while pressed sends a
// leave with 0 0 and drops the press, so the later release gives no click.
TEST_F(Kit, APressReleasedElsewhereOrTakenOutOfTheWindowGivesNoClick) {
    HWND button = Handle(kButton);
    MoveTo(50, 80);
    Press();
    MoveTo(60, 110);  // the frame's surface
    Release();
    MoveTo(50, 80);
    EXPECT_EQ(ShownSlot(button), 2) << "hover, not pressed: the press ended elsewhere";

    Press();
    g_events.clear();
    LeaveWindow();
    EXPECT_EQ(g_events, std::vector<std::string>{"leave 0 0 @1"});
    EXPECT_EQ(ShownSlot(button), 1);
    MoveTo(50, 80);
    EXPECT_EQ(ShownSlot(button), 2) << "the press was forgotten";
    g_events.clear();
    Release();
    EXPECT_EQ(g_events, std::vector<std::string>{"release " + std::to_string(Pack(30, 10)) + " 0"}) << "no click";
}

TEST_F(Kit, ALabelPressStaysWithTheLabelAndItNeverResizesItself) {
    HWND top = Top();
    RECT before;
    GetWindowRect(top, &before);
    MoveTo(160, 75);
    g_events.clear();
    Press();
    Release();
    // The coordinates are label-relative: the label sits at (140, 60) in a frame at (0, 10), so
    // (160, 75) becomes (20, 5).
    EXPECT_EQ(g_events, std::vector<std::string>{"label press " + std::to_string(Pack(20, 5)) + " 1"});
    RECT after;
    GetWindowRect(top, &after);
    EXPECT_EQ(after.left, before.left) << "the frame did not start a drag";

    // A caption far wider than the label must neither resize it nor be altered: the GBK bytes read
    // back exactly.
    std::string gbk;
    ASSERT_TRUE(Utf8ToGbk(u8"一段比标签宽得多的文字，换行以后在底部被裁掉", gbk));
    WriteProperty(kSkinned, kLabel, kPropCaption, kWholeProperty, gbk.c_str());
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kLabel, kPropWidth), 100);
    EXPECT_EQ(ReadProperty<int32_t>(kSkinned, kLabel, kPropHeight), 20);
    Text read = ReadProperty<Text>(kSkinned, kLabel, kPropCaption);
    EXPECT_EQ(std::string(read), gbk);
    FreeText(read);
}

// A press on bare skin starts the system move loop, which blocks Press until release. The pointer
// is therefore moved and released from another thread, and the window moves by (150 − 120, 40 −
// 16) = (30, 24).
TEST_F(Kit, APressOnTheBareSkinDragsTheWindow) {
    HWND top = Top();
    RECT before;
    GetWindowRect(top, &before);
    MoveTo(120, 16);
    POINT target = ScreenPoint(150, 40);
    // The press runs the system's move loop until the release: the pointer moves on another thread.
    std::thread mover([target] {
        Sleep(300);
        PointerTo(target);
        Sleep(200);
        Release();
    });
    Press();
    mover.join();
    Settle();
    RECT after;
    GetWindowRect(top, &after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 24);
}

// The style has no maximise box, yet the kit's own title buttons maximise and close. Buttons are
// 30 wide from 2 px inside the right edge, so the second from the right is clicked at x = 262 − 2
// − 60 + 15 = 215.
TEST_F(Kit, TitleBarButtonsMaximiseRestoreAndClose) {
    HWND top = Top();
    EXPECT_FALSE(GetWindowLongPtrW(top, GWL_STYLE) & WS_MAXIMIZEBOX);
    auto clickTitleButton = [&](int fromRight) {
        RECT client;
        GetClientRect(top, &client);
        MoveTo(client.right - 2 - 30 * fromRight + 15, 16);
        Press();
        Release();
    };
    clickTitleButton(2);
    EXPECT_TRUE(IsZoomed(top));
    clickTitleButton(2);
    EXPECT_FALSE(IsZoomed(top));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.right - r.left, 262);
    clickTitleButton(1);
    Settle();
    EXPECT_FALSE(IsWindow(top));
}

// The box holds a child edit control. Captions are GBK on the property side and wide inside the
// edit, and typed text must read back converted.
TEST_F(Kit, TheEditBoxHoldsGbkTextAndWhatIsTyped) {
    HWND box = Handle(kEdit);
    HWND edit = GetWindow(box, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_AUTOHSCROLL);
    EXPECT_EQ(ReadProperty<Text>(kSkinned, kEdit, kPropCaption), nullptr) << "empty";

    std::string folder;
    ASSERT_TRUE(Utf8ToGbk(u8"C:\\腾讯游戏\\英雄联盟", folder));
    WriteProperty(kSkinned, kEdit, kPropCaption, kWholeProperty, folder.c_str());
    int end = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, end, end);  // the caret at the end, as after typing
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\\游戏"));
    Text read = ReadProperty<Text>(kSkinned, kEdit, kPropCaption);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read), folder + WideToGbk(L"\\游戏"));
    FreeText(read);
    wchar_t shown[64];
    GetWindowTextW(box, shown, 64);
    EXPECT_STREQ(shown, L"C:\\腾讯游戏\\英雄联盟\\游戏") << "the box carries the content for probes";

    // WM_CHAR 1 is Ctrl+A: it must select all so the typed 'D' replaces everything.
    SendMessageW(edit, WM_CHAR, 1, 0);  // Ctrl+A
    SendMessageW(edit, WM_CHAR, L'D', 0);
    read = ReadProperty<Text>(kSkinned, kEdit, kPropCaption);
    EXPECT_STREQ(read, "D") << "Ctrl+A selects everything";
    FreeText(read);

    // Writing null clears the box, which then reads back as null.
    WriteProperty(kSkinned, kEdit, kPropCaption, kWholeProperty, static_cast<const char*>(nullptr));
    EXPECT_EQ(ReadProperty<Text>(kSkinned, kEdit, kPropCaption), nullptr);

    MSG escape = {edit, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    // The edit must not claim Esc, leaving it to the window, whose description sets esc-closes on.
    LRESULT code = SendMessageW(edit, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape));
    EXPECT_FALSE(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) << "Esc is never the edit's";
}

}  // namespace

// The program image the runtime loads: NoEntry as the entry, the routines, one description and the
// stored files, each with its count.
const ProgramImage kProgram = {
    NoEntry, kRoutines, sizeof kRoutines / sizeof kRoutines[0], nullptr, 0, kDescriptions,
    1,       kFiles,    sizeof kFiles / sizeof kFiles[0],
};

// The skin kit is registered before the start notice, and the tests then look up its unit kinds
// such as ButtonEx.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterSkinKit();
    RuntimeNotify(kNotifyStartProgram);
    return RUN_ALL_TESTS();
}
