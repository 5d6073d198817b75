// bench_baseline: the yardstick the benchmark measures dirswitch against. The least
// program that does what dirswitch's design asks of it, written plainly with the
// system's calls and nothing of ours:
//
//   start:  GDI+ started; the main window's PNG pictures decoded from memory with
//           GDI+; a centred 262x120 window with six child windows (two buttons, a
//           label, an edit box holding a system edit control with the install
//           folder from the registry, a title bar), all painted with GDI+.
//   switch: a click on the right-hand button writes the live document over
//           <folder>\TCLS\config\dirserver.xml through a temporary file replaced
//           with write-through, starts the chime through waveOut on a thread of its
//           own, creates a hidden 422x124 window with three child windows,
//           processes pending events 44 times (one pass per byte of the notice
//           text), then shows it.
#include <windows.h>
#include <gdiplus.h>
#include <mmsystem.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstring>
#include <string>

// Declares an extern byte array and its uint32_t length, named name and name_size.
#define EMBEDDED(name)                 \
    extern const unsigned char name[]; \
    extern const uint32_t name##_size;
// Lists every picture once. The same list builds the extern declarations, the enum and the byte
// table, so all three keep the same order.
#define PICTURE_LIST(X)                                                                                       \
    X(button_normal)                                                                                          \
    X(button_hover)                                                                                           \
    X(button_pressed) X(button_disabled) X(window) X(edit) X(tb_min_normal) X(tb_min_hover) X(tb_min_pressed) \
        X(tb_max_normal) X(tb_max_hover) X(tb_max_pressed) X(tb_restore_normal) X(tb_restore_hover)           \
            X(tb_restore_pressed) X(tb_close_normal) X(tb_close_hover) X(tb_close_pressed)
#define EMBEDDED_PICTURE(name) EMBEDDED(kPicture_##name)
PICTURE_LIST(EMBEDDED_PICTURE)
EMBEDDED(kLiveDocument)
EMBEDDED(kChime)

namespace {

// One k_name index per picture, in list order, so kPictureCount comes to 18.
enum Picture {
#define PICTURE_INDEX(name) k_##name,
    PICTURE_LIST(PICTURE_INDEX) kPictureCount
};

// The length is held by address and read only when DecodePictures runs.
struct Embedded {
    const unsigned char* data;
    const uint32_t* size;
};

#define PICTURE_BYTES(name) {kPicture_##name, &kPicture_##name##_size},
// Entry i belongs to picture i, because both the table and the enum expand from PICTURE_LIST.
const Embedded kPictureBytes[kPictureCount] = {PICTURE_LIST(PICTURE_BYTES)};

Gdiplus::Bitmap* g_pictures[kPictureCount];

constexpr int kMainWidth = 262, kMainHeight = 120;
constexpr int kNoticeWidth = 422, kNoticeHeight = 124;
constexpr int kNoticeBytes = 44;  // the live notice's text, one pass of pending events per byte
constexpr int kLiveButtonId = 100;
const wchar_t kWindowClass[] = L"BenchBaselineWindow";
const wchar_t kPartClass[] = L"BenchBaselinePart";
// The faces dirswitch draws its two windows with (SimSun, Microsoft YaHei).
const wchar_t kMainFace[] = L"\u5b8b\u4f53";
const wchar_t kNoticeFace[] = L"\u5fae\u8f6f\u96c5\u9ed1";

// What a child window shows: its picture stretched over it, then its text.
struct Part {
    Gdiplus::Bitmap* picture;
    const wchar_t* text;
    const wchar_t* face;
    int command;  // sent to the parent on a click; 0: none
};

// Both windows use kWindowClass, so WindowProc compares against this handle to tell the main
// window from the notice when it paints and when a window is destroyed.
HWND g_main = nullptr;
HWND g_folderEdit = nullptr;

// Draws the text centred both ways at 12 pixels. When the face isn't available (the family's
// status is not Ok), it falls back to GDI+'s generic sans serif.
void DrawCaption(Gdiplus::Graphics& g, const wchar_t* text, const wchar_t* face, const Gdiplus::RectF& area) {
    Gdiplus::FontFamily family(face);
    Gdiplus::Font font(family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif(), 12.0f,
                       Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.DrawString(text, -1, &font, area, &format, &ink);
}

// Paints the window's client area with GDI+: draw(graphics, client rectangle).
template <typename Draw>
void Paint(HWND hwnd, Draw draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    {
        Gdiplus::Graphics g(dc);
        draw(g, r);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find a null Part. Only paint and button-up
    // dereference it, and those come after creation.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // The Part is only pointed to, so it has to outlive its window. kNoticeParts is static, and
    // WinMain's Parts last until its message loop ends.
    const Part* part = reinterpret_cast<const Part*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, [part](Gdiplus::Graphics& g, const RECT& r) {
            if (part->picture)
                g.DrawImage(part->picture, 0, 0, r.right, r.bottom);
            else
                g.Clear(Gdiplus::Color(255, 244, 246, 249));
            Gdiplus::RectF all(0, 0, static_cast<Gdiplus::REAL>(r.right), static_cast<Gdiplus::REAL>(r.bottom));
            if (part->text) DrawCaption(g, part->text, part->face, all);
        });
        return 0;
    // The paint covers the whole client area, so erasing first would only draw the background
    // twice.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONUP:
        // A click counts on button release alone. The command goes to the parent as WM_COMMAND
        // with the id in the low word.
        if (part->command) SendMessageW(GetParent(hwnd), WM_COMMAND, part->command, reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND AddPart(HWND parent, const Part& part, int left, int top, int width, int height) {
    return CreateWindowExW(0, kPartClass, L"", WS_CHILD | WS_VISIBLE, left, top, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), const_cast<Part*>(&part));
}

// ---------------------------------------------------------------- the switch

bool WriteDocument() {
    wchar_t folder[MAX_PATH];
    GetWindowTextW(g_folderEdit, folder, MAX_PATH);
    std::wstring target = std::wstring(folder) + L"\\TCLS\\config\\dirserver.xml";
    // The temporary file sits beside the target, so the final move is a rename within one folder.
    std::wstring temporary = target + L".tmp";
    // Written with write-through and flushed. A failure at any step returns false before the move,
    // so the target keeps its old bytes.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, kLiveDocument, kLiveDocument_size, &written, nullptr) && written == kLiveDocument_size &&
              FlushFileBuffers(file);
    CloseHandle(file);
    return ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The chunk with the given tag in the RIFF WAVE image, or null.
const unsigned char* Chunk(const char* tag, uint32_t& size) {
    // A RIFF image starts with a 12-byte header; after it each chunk has a 4-byte tag, a 4-byte
    // little-endian length and its data, padded to an even size. The loop stops once fewer than 8
    // bytes are left for a chunk header.
    for (uint32_t at = 12; at + 8 <= kChime_size;) {
        uint32_t length;
        std::memcpy(&length, kChime + at + 4, 4);
        if (std::memcmp(kChime + at, tag, 4) == 0) {
            size = length;
            return kChime + at + 8;
        }
        // For example, a chunk of length 16 at offset 12 steps to 12 + 8 + 16 = 36, and a chunk of
        // length 5 adds one pad byte, stepping 14.
        at += 8 + length + (length & 1);
    }
    return nullptr;
}

// Runs on a thread of its own so Switch never waits for the sound. The thread blocks until the
// single buffer has played, then releases the header and closes the device.
DWORD WINAPI PlayChime(void*) {
    uint32_t formatSize = 0, sampleBytes = 0;
    const unsigned char* format = Chunk("fmt ", formatSize);
    const unsigned char* samples = Chunk("data", sampleBytes);
    if (!format || !samples) return 0;
    WAVEFORMATEX wave = {};
    // Only the 16 bytes of the basic format fields are copied; cbSize stays 0 from the zero
    // initialisation.
    std::memcpy(&wave, format, 16);
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT device;
    if (waveOutOpen(&device, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) ==
        MMSYSERR_NOERROR) {
        WAVEHDR header = {};
        header.lpData = reinterpret_cast<LPSTR>(const_cast<unsigned char*>(samples));
        header.dwBufferLength = sampleBytes;
        waveOutPrepareHeader(device, &header, sizeof header);
        if (waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR)
            while (!(header.dwFlags & WHDR_DONE)) WaitForSingleObject(done, INFINITE);
        waveOutUnprepareHeader(device, &header, sizeof header);
        waveOutClose(device);
    }
    CloseHandle(done);
    return 0;
}

// The notice's title, its text, and its button; the button's IDCANCEL command makes WindowProc
// close the notice.
const Part kNoticeParts[] = {
    {nullptr, L"\u6210\u529f", kNoticeFace, 0},  // the title
    {nullptr,                                    // the notice text
     L" \u6b63\u8f6c\u6362\u5b8c\u6bd5 \u4f7f\u7528\u591a\u73a9\u76d2\u5b50\u8fdb\u5165\u6e38\u620f "
     L"\u7981\u6b62\u4f7f\u7528TGP",
     kNoticeFace, 0},
    {nullptr, L"\u786e\u3000\u5b9a", kNoticeFace, IDCANCEL},
};

void Switch() {
    WriteDocument();
    // The thread handle is closed at once; the thread keeps running until the chime ends.
    CloseHandle(CreateThread(nullptr, 0, PlayChime, nullptr, 0, nullptr));

    int left = (GetSystemMetrics(SM_CXSCREEN) - kNoticeWidth) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - kNoticeHeight) / 2;
    HWND notice = CreateWindowExW(WS_EX_TOPMOST, kWindowClass, L"", WS_POPUP | WS_SYSMENU, left, top, kNoticeWidth,
                                  kNoticeHeight, g_main, nullptr, GetModuleHandleW(nullptr), nullptr);
    AddPart(notice, kNoticeParts[0], 0, 0, kNoticeWidth, 28);
    AddPart(notice, kNoticeParts[1], 12, 30, 397, 24);
    AddPart(notice, kNoticeParts[2], 9, 75, 404, 40);
    // Input that is already queued is dispatched here while the notice is still hidden. A pending
    // click on the live button calls Switch again inside this loop.
    for (int pass = 0; pass < kNoticeBytes; ++pass) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Disabled only after the passes, so the queued input above still reaches the main window.
    EnableWindow(g_main, FALSE);  // modal, as the notice is
    ShowWindow(notice, SW_SHOW);
    UpdateWindow(notice);
}

// ---------------------------------------------------------------- start

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, [hwnd](Gdiplus::Graphics& g, const RECT& r) {
            // The main window draws its background picture, with the minimize and close pictures
            // 64 and 34 pixels in from the right edge. The notice gets a vertical gradient from
            // light blue to white.
            if (hwnd == g_main) {
                g.DrawImage(g_pictures[k_window], 0, 0, r.right, r.bottom);
                g.DrawImage(g_pictures[k_tb_min_normal], r.right - 64, 1);
                g.DrawImage(g_pictures[k_tb_close_normal], r.right - 34, 1);
            } else {
                Gdiplus::Rect all(0, 0, r.right, r.bottom);
                Gdiplus::LinearGradientBrush fill(all, Gdiplus::Color(255, 232, 241, 253),
                                                  Gdiplus::Color(255, 255, 255, 255),
                                                  Gdiplus::LinearGradientModeVertical);
                g.FillRectangle(&fill, all);
            }
        });
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == kLiveButtonId) Switch();
        // Here hwnd is the notice: its button's command re-enables the main window and destroys
        // the notice.
        if (LOWORD(wParam) == IDCANCEL) {
            EnableWindow(g_main, TRUE);
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        // Only destroying the main window ends the message loop; closing a notice does not.
        if (hwnd == g_main) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// No background brush is set, so WM_ERASEBKGND returning 1 leaves all drawing to WM_PAINT.
void Register(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

void DecodePictures() {
    for (int i = 0; i < kPictureCount; ++i) {
        // The stream stays with its picture: GDI+ may read from it again.
        IStream* stream = SHCreateMemStream(kPictureBytes[i].data, *kPictureBytes[i].size);
        g_pictures[i] = Gdiplus::Bitmap::FromStream(stream);
    }
}

// Reads the install folder from the 32-bit registry view. The result is empty when the key or the
// value is missing.
std::wstring InstallFolder() {
    wchar_t folder[MAX_PATH] = L"";
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tencent\\LOL", 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) ==
        ERROR_SUCCESS) {
        // The size passed is one character short of the buffer, so the last element stays 0 and
        // the result ends in a terminator even when the stored value has none.
        DWORD size = sizeof folder - sizeof folder[0];
        RegQueryValueExW(key, L"InstallPath", nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size);
        RegCloseKey(key);
    }
    return folder;
}

}  // namespace

// Setup runs in a fixed order: GDI+ starts before any picture is decoded, the pictures exist
// before the Parts that point to them, and the classes are registered before any window is made.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    DecodePictures();

    Register(kWindowClass, WindowProc);
    Register(kPartClass, PartProc);
    int left = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
    g_main =
        CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                        left, top, kMainWidth, kMainHeight, nullptr, nullptr, instance, nullptr);
    const Part title = {nullptr, L"Quorvel - \u4f53\u9a8c\u670d\u8f6c\u6362\u5668", kMainFace, 0};
    const Part label = {nullptr, L"\u6e38\u620f\u76ee\u5f55\uff1a", kMainFace, 0};
    const Part editFrame = {g_pictures[k_edit], nullptr, nullptr, 0};
    const Part testButton = {g_pictures[k_button_normal], L"\u4f53\u9a8c\u670d\u8f6c\u6362", kMainFace, 0};
    const Part liveButton = {g_pictures[k_button_normal], L"\u56fd\u670d\u8f6c\u6362", kMainFace, kLiveButtonId};
    AddPart(g_main, title, 3, 1, kMainWidth - 70, 30);
    AddPart(g_main, label, 0, 39, 80, 32);
    HWND frame = AddPart(g_main, editFrame, 80, 40, 168, 24);
    // The system edit sits inside the frame part, inset by 3 and 4 pixels. It starts with the
    // registry folder, and WriteDocument reads the target folder from it.
    g_folderEdit = CreateWindowExW(0, L"EDIT", InstallFolder().c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 4,
                                   162, 16, frame, nullptr, instance, nullptr);
    // Both buttons are 96x32 at y 80. Only the live button at x 152 carries a command, so a click
    // on the test button does nothing.
    AddPart(g_main, testButton, 16, 80, 96, 32);
    AddPart(g_main, liveButton, 152, 80, 96, 32);
    ShowWindow(g_main, SW_SHOW);
    UpdateWindow(g_main);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // GDI+ is shut down only after the message loop has ended.
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
