// EditboxEx: the system's own Unicode EDIT control inside a skinned box, so typing,
// selection, the clipboard and the context menu are the system's.
#include "platform/win32/kit/kit_internal.h"
#include "platform/win32/runtime/encoding.h"

namespace kit {
namespace {

constexpr int kEditPadding = 2;  // between the skin's margins and the typed text

// Hosts a system EDIT child: the box paints the skin, the child sits inside the skin's margins and
// holds the text, and caption reads and writes go straight to the child.
class EditBox : public Control {
public:
    explicit EditBox(const UnitDescription& unit) : Control(unit), skin_(BuiltinEditSkin()) {}

    ~EditBox() override {
        if (font_) DeleteObject(font_);
        if (paper_) DeleteObject(paper_);
    }

    Text ReadText(int32_t property) override {
        if (property != kPropCaption) return Control::ReadText(property);
        std::string gbk = WideToGbk(Content().c_str());
        // Empty content reads as null, the empty text.
        return gbk.empty() ? nullptr : CopyText(gbk.c_str());
    }

    void WriteText(int32_t property, const char* text) override {
        if (property != kPropCaption) {
            Control::WriteText(property, text);
            return;
        }
        SetWindowTextW(edit_, GbkToWide(text).c_str());
    }

protected:
    void OnCreated() override {
        // A negative height asks for a 12-pixel character height, in the first installed face the
        // kit finds.
        font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            FirstInstalledFace().c_str());
        // A brush in the colour of the skin's middle, so the child's background blends with the
        // painted box; the destructor deletes it.
        paper_ = CreateSolidBrush(PaperColour());
        // Created with zero size; Layout places it at the end of this method.
        edit_ = CreateWindowExW(0, L"EDIT", Caption().c_str(), WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL, 0, 0,
                                0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // Zero inner margins: the spacing comes from kEditPadding in Layout.
        SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        // Routes the child's messages through EditProcedure with this box as its data.
        Subclass(edit_, &EditProcedure, this);
        SyncWindowText();
        Layout();
    }

    void PaintContent(Gdiplus::Graphics& g, int width, int height) override {
        if (const SkinImage* image = skin_.Image(1)) DrawNineGrid(g, *image, Gdiplus::Rect(0, 0, width, height));
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        switch (message) {
        // These cases return false, so the message is not marked handled here.
        case WM_SIZE: Layout(); return false;
        case WM_ENABLE: EnableWindow(edit_, static_cast<BOOL>(wParam)); return false;
        // Focus given to the box passes to the child, so the caret appears in the text.
        case WM_SETFOCUS: SetFocus(edit_); return true;
        // Black text on the paper colour, with the paper brush for the rest of the child's
        // background; a disabled or read-only edit asks through WM_CTLCOLORSTATIC.
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, PaperColour());
            result = reinterpret_cast<LRESULT>(paper_);
            return true;
        }
        case WM_COMMAND:
            // Each change copies the content into the box's own window text.
            if (reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_CHANGE) SyncWindowText();
            return false;
        }
        return false;
    }

private:
    std::wstring Content() const {
        int length = GetWindowTextLengthW(edit_);
        // One extra place for the terminator GetWindowTextW writes; the resize then trims to the
        // count it returns.
        std::wstring text(length + 1, L'\0');
        text.resize(GetWindowTextW(edit_, &text[0], length + 1));
        return text;
    }

    // The box carries the content as its own text too, for whoever inspects the window.
    void SyncWindowText() { SetWindowTextW(hwnd_, Content().c_str()); }

    COLORREF PaperColour() const {
        const SkinImage* image = skin_.Image(1);
        if (!image) return GetSysColor(COLOR_WINDOW);
        Gdiplus::Color centre;
        // The colour of slot 1's middle pixel, the part of the nine-grid that fills the box's
        // interior.
        image->picture->GetPixel(image->picture->GetWidth() / 2, image->picture->GetHeight() / 2, &centre);
        return RGB(centre.GetR(), centre.GetG(), centre.GetB());
    }

    void Layout() {
        // WM_SIZE can arrive before OnCreated has made the child.
        if (!edit_) return;
        RECT client;
        GetClientRect(hwnd_, &client);
        const SkinImage* image = skin_.Image(1);
        // Skin margin plus padding on each side: a margin of 3 gives 5, so a 100-wide box gets a
        // 90-wide edit at x 5.
        int left = (image ? image->margin[0] : 0) + kEditPadding;
        int right = (image ? image->margin[2] : 0) + kEditPadding;
        HDC dc = GetDC(edit_);
        HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(edit_, dc);
        // One line of the font, capped at the client height and centred: a 24-pixel client with a
        // 16-pixel line puts the edit at y 4.
        int height = std::min<int>(metrics.tmHeight, client.bottom);
        // The width never goes below 0 when the margins are wider than the box.
        SetWindowPos(edit_, nullptr, left, (client.bottom - height) / 2, std::max<int>(client.right - left - right, 0),
                     height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    static LRESULT EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
        auto* box = static_cast<EditBox*>(data);
        switch (message) {
        case WM_MOUSEMOVE:
            // Pointer moves over the child are reported for the box, with the coordinates read as
            // signed shorts so negative positions survive.
            PointerMovedOverControl(box->hwnd_, wParam,
                                    {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, edit);
            break;
        case WM_MOUSELEAVE: PointerMayHaveLeft(edit); break;
        // Press and release are recorded for the box, so its pressed state matches a click on the
        // text.
        case WM_LBUTTONDOWN: PointerPressed(box->TopLevel(), box->hwnd_); break;
        case WM_LBUTTONUP: PointerReleased(box->TopLevel()); break;
        case WM_CHAR:
            // Ctrl+A selects everything, as users expect of any text box.
            if (wParam == 1) {
                // Returning here keeps the control character Ctrl+A produces out of the text.
                SendMessageW(edit, EM_SETSEL, 0, -1);
                return 0;
            }
            break;
        case WM_GETDLGCODE: {
            // Esc is never the edit's: the window may close on it while the user types.
            LRESULT code = CallPrevious(edit, message, wParam, lParam);
            auto* msg = reinterpret_cast<const MSG*>(lParam);
            // msg can be null when the query carries no message; the edit's own answer is then
            // kept.
            if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
                code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
            return code;
        }
        }
        // Everything else, including the cases above that break, goes to the edit's own procedure.
        return CallPrevious(edit, message, wParam, lParam);
    }

    Skin skin_;
    HWND edit_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH paper_ = nullptr;
};

}  // namespace

UnitKind* EditboxExKind() {
    static ControlKindOf<EditBox> kind("EditboxEx", L"DirswitchEditboxEx", true);
    return &kind;
}

}  // namespace kit
