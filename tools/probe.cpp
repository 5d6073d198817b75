// probe: inspect and poke another process's windows from inside the same Wine
// prefix, for end-to-end test scripts. Output is UTF-8, one `key=value` line per
// window, so shell scripts can grep and cut it.
//
//   probe list [--pid PID] [--image EXE]
//   probe wait --class NAME [--text T] [--pid PID] [--image EXE] [--gone] [--timeout-ms N]
//   probe close HWND
//   probe key HWND VK
//   probe click-dialog-button HWND|CLASS [--id N | --text T] [--pid PID] [--image EXE]
//   probe foreground HWND
//   probe pixel X Y
//
// --pid takes a Windows process id; Wine 8 cannot map a Unix pid to one, so
// scripts usually filter by --image (the program's file name) instead.
//
// A window line (children indented two spaces per level) carries:
//   hwnd depth pid class text hung rect client id enabled visible owner parent
//   topmost appwindow toolwindow style exstyle
// rect: outer rectangle on screen as left,top,width,height. client: a child's
// rectangle within its parent's client area; a top-level's client size at 0,0.
// hung=1: the window did not answer WM_GETTEXT within a second (text is "").
//
// Exit codes: 0 success, 1 not found / timed out / failed, 2 usage error.

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- output

std::string to_utf8(const std::wstring& s) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

void write_to(DWORD which, const std::wstring& s) {
    HANDLE h = GetStdHandle(which);
    DWORD mode, written;
    // A real console wants UTF-16; a pipe or file gets UTF-8 bytes as-is.
    if (GetConsoleMode(h, &mode)) {
        WriteConsoleW(h, s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
        return;
    }
    std::string bytes = to_utf8(s);
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void write_out(const std::wstring& s) {
    write_to(STD_OUTPUT_HANDLE, s);
}

void write_err(const std::wstring& s) {
    write_to(STD_ERROR_HANDLE, L"probe: " + s + L"\n");
}

std::wstring hex(uintptr_t v) {
    wchar_t buf[32];
    wsprintfW(buf, L"0x%I64x", static_cast<unsigned long long>(v));
    return buf;
}

std::wstring hwnd_str(HWND h) {
    return hex(reinterpret_cast<uintptr_t>(h));
}

std::wstring num(long long v) {
    return std::to_wstring(v);
}

// Keeps each window on one line and lets scripts undo the quoting.
std::wstring quoted(const std::wstring& s) {
    std::wstring r = L"\"";
    for (wchar_t c : s) {
        switch (c) {
        case L'"': r += L"\\\""; break;
        case L'\\': r += L"\\\\"; break;
        case L'\n': r += L"\\n"; break;
        case L'\r': r += L"\\r"; break;
        case L'\t': r += L"\\t"; break;
        default:
            if (c < 0x20) {
                wchar_t buf[8];
                wsprintfW(buf, L"\\x%02x", c);
                r += buf;
            } else {
                r += c;
            }
        }
    }
    return r + L"\"";
}

std::wstring rect_str(const RECT& r) {
    return num(r.left) + L"," + num(r.top) + L"," + num(r.right - r.left) + L"," + num(r.bottom - r.top);
}

// ---------------------------------------------------------------- window facts

std::wstring class_of(HWND h) {
    wchar_t buf[256];
    int n = GetClassNameW(h, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

// WM_GETTEXT with a timeout, so a hung target cannot hang the probe.
bool text_of(HWND h, std::wstring& text) {
    const UINT flags = SMTO_ABORTIFHUNG | SMTO_BLOCK;
    DWORD_PTR len = 0;
    text.clear();
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, flags, 1000, &len)) return false;
    std::vector<wchar_t> buf(len + 1);
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), flags, 1000, &got))
        return false;
    text.assign(buf.data(), got < buf.size() ? got : buf.size() - 1);
    return true;
}

bool is_top_level(HWND h) {
    return GetAncestor(h, GA_PARENT) == GetDesktopWindow();
}

DWORD pid_of(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

std::wstring image_of(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return L"";
    wchar_t buf[MAX_PATH * 2];
    DWORD n = MAX_PATH * 2;
    std::wstring path = QueryFullProcessImageNameW(process, 0, buf, &n) ? std::wstring(buf, n) : L"";
    CloseHandle(process);
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

int depth_of(HWND h) {
    int depth = 0;
    while (!is_top_level(h) && (h = GetAncestor(h, GA_PARENT)) != nullptr) ++depth;
    return depth;
}

// Child: its rectangle within the parent's client area. Top-level: client size at 0,0.
RECT client_str_rect(HWND h) {
    RECT r{};
    if (is_top_level(h)) {
        GetClientRect(h, &r);
        return r;
    }
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, GetAncestor(h, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring window_line(HWND h) {
    bool top = is_top_level(h);
    int depth = top ? 0 : depth_of(h);
    LONG style = GetWindowLongW(h, GWL_STYLE);
    LONG exstyle = GetWindowLongW(h, GWL_EXSTYLE);
    RECT outer{};
    GetWindowRect(h, &outer);
    std::wstring text;
    bool answered = text_of(h, text);

    std::wstring s(2 * depth, L' ');
    s += L"hwnd=" + hwnd_str(h);
    s += L" depth=" + num(depth);
    s += L" pid=" + num(pid_of(h));
    s += L" class=" + quoted(class_of(h));
    s += L" text=" + quoted(text);
    s += L" hung=" + num(answered ? 0 : 1);
    s += L" rect=" + rect_str(outer);
    s += L" client=" + rect_str(client_str_rect(h));
    s += L" id=" + num(top ? 0 : GetDlgCtrlID(h));
    s += L" enabled=" + num(IsWindowEnabled(h) ? 1 : 0);
    s += L" visible=" + num(IsWindowVisible(h) ? 1 : 0);
    s += L" owner=" + hwnd_str(GetWindow(h, GW_OWNER));
    s += L" parent=" + hwnd_str(top ? nullptr : GetAncestor(h, GA_PARENT));
    s += L" topmost=" + num((exstyle & WS_EX_TOPMOST) ? 1 : 0);
    s += L" appwindow=" + num((exstyle & WS_EX_APPWINDOW) ? 1 : 0);
    s += L" toolwindow=" + num((exstyle & WS_EX_TOOLWINDOW) ? 1 : 0);
    s += L" style=" + hex(static_cast<DWORD>(style));
    s += L" exstyle=" + hex(static_cast<DWORD>(exstyle));
    return s + L"\n";
}

std::vector<HWND> top_levels() {
    std::vector<HWND> all;
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// All descendants, depth first (EnumChildWindows' order).
std::vector<HWND> descendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// ---------------------------------------------------------------- arguments

struct Args {
    std::vector<std::wstring> positional;
    std::wstring cls, text, image;
    bool has_cls = false, has_text = false, gone = false;
    DWORD pid = 0;
    long timeout_ms = 10000;
    int id = -1;
};

bool parse_number(const std::wstring& s, long long& out) {
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    out = wcstoll(s.c_str(), &end, 0);  // accepts 0x... for handles
    return *end == 0;
}

bool parse_args(int argc, wchar_t** argv, Args& a) {
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        auto value = [&](std::wstring& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::wstring v;
        long long n = 0;
        if (arg == L"--class") {
            if (!value(a.cls)) return false;
            a.has_cls = true;
        } else if (arg == L"--text") {
            if (!value(a.text)) return false;
            a.has_text = true;
        } else if (arg == L"--image") {
            if (!value(a.image)) return false;
        } else if (arg == L"--gone") {
            a.gone = true;
        } else if (arg == L"--pid" || arg == L"--timeout-ms" || arg == L"--id") {
            if (!value(v) || !parse_number(v, n)) return false;
            if (arg == L"--pid")
                a.pid = static_cast<DWORD>(n);
            else if (arg == L"--timeout-ms")
                a.timeout_ms = static_cast<long>(n);
            else
                a.id = static_cast<int>(n);
        } else if (arg.size() > 2 && arg.compare(0, 2, L"--") == 0) {
            return false;
        } else {
            a.positional.push_back(arg);
        }
    }
    return true;
}

bool parse_hwnd(const std::wstring& s, HWND& h) {
    long long n = 0;
    if (!parse_number(s, n)) return false;
    h = reinterpret_cast<HWND>(static_cast<uintptr_t>(n));
    return true;
}

bool require_window(const std::wstring& s, HWND& h) {
    if (!parse_hwnd(s, h)) return false;
    if (!IsWindow(h)) {
        write_err(L"no such window " + s);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- commands

bool process_matches(HWND h, const Args& a) {
    DWORD pid = pid_of(h);
    if (a.pid && pid != a.pid) return false;
    return a.image.empty() || _wcsicmp(image_of(pid).c_str(), a.image.c_str()) == 0;
}

int cmd_list(const Args& a) {
    for (HWND top : top_levels()) {
        if (!process_matches(top, a)) continue;
        write_out(window_line(top));
        for (HWND child : descendants(top)) write_out(window_line(child));
    }
    return 0;
}

HWND find_top_level(const Args& a) {
    for (HWND h : top_levels()) {
        if (!IsWindowVisible(h)) continue;
        if (a.has_cls && class_of(h) != a.cls) continue;
        std::wstring text;
        if (a.has_text && (!text_of(h, text) || text != a.text)) continue;
        if (!process_matches(h, a)) continue;
        return h;
    }
    return nullptr;
}

int cmd_wait(const Args& a) {
    if (!a.has_cls) return 2;
    DWORD start = GetTickCount();
    for (;;) {
        HWND h = find_top_level(a);
        if (!a.gone && h) {
            write_out(window_line(h));
            return 0;
        }
        if (a.gone && !h) return 0;
        if (static_cast<long>(GetTickCount() - start) >= a.timeout_ms) {
            write_err(a.gone ? L"timed out waiting for the window to go" : L"timed out waiting for the window");
            return 1;
        }
        Sleep(25);
    }
}

int cmd_close(const Args& a) {
    HWND h;
    if (a.positional.size() != 1) return 2;
    if (!require_window(a.positional[0], h)) return 1;
    return PostMessageW(h, WM_CLOSE, 0, 0) ? 0 : 1;
}

int cmd_key(const Args& a) {
    HWND h;
    long long vk = 0;
    if (a.positional.size() != 2 || !parse_number(a.positional[1], vk)) return 2;
    if (!require_window(a.positional[0], h)) return 1;
    UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
    LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    LPARAM up = down | (1LL << 30) | (1LL << 31);
    bool ok = PostMessageW(h, WM_KEYDOWN, static_cast<WPARAM>(vk), down) &&
              PostMessageW(h, WM_KEYUP, static_cast<WPARAM>(vk), up);
    return ok ? 0 : 1;
}

// Button captions carry mnemonics: "&Yes", or "是(&Y)" in Chinese. Match without them.
std::wstring without_mnemonics(std::wstring s) {
    size_t at = s.find(L"(&");
    if (at != std::wstring::npos && at + 3 < s.size() && s[at + 3] == L')') s.erase(at, 4);
    std::wstring r;
    for (wchar_t c : s)
        if (c != L'&') r += c;
    return r;
}

// Which button a dialog should "click": an explicit id or caption, else its default.
HWND pick_button(HWND dlg, const Args& a) {
    if (a.id >= 0) return GetDlgItem(dlg, a.id);
    for (HWND child : descendants(dlg)) {
        if (_wcsicmp(class_of(child).c_str(), L"Button") != 0) continue;
        std::wstring text;
        text_of(child, text);
        if (a.has_text ? without_mnemonics(text) == without_mnemonics(a.text)
                       : (GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON)
            return child;
    }
    if (a.has_text) return nullptr;
    DWORD_PTR def = 0;
    SendMessageTimeoutW(dlg, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 1000, &def);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND b = GetDlgItem(dlg, id);
    return b ? b : GetDlgItem(dlg, IDCANCEL);
}

int cmd_click_dialog_button(const Args& a) {
    if (a.positional.size() != 1) return 2;
    HWND dlg = nullptr;
    if (!parse_hwnd(a.positional[0], dlg)) {
        Args by_class = a;
        by_class.cls = a.positional[0];
        by_class.has_cls = true;
        by_class.has_text = false;  // --text names the button here
        dlg = find_top_level(by_class);
    }
    if (!dlg || !IsWindow(dlg)) {
        write_err(L"no dialog " + a.positional[0]);
        return 1;
    }
    HWND button = pick_button(dlg, a);
    if (!button) {
        write_err(L"no matching button");
        return 1;
    }
    // WM_COMMAND is what a real click ends in, and posting it cannot block.
    int id = GetDlgCtrlID(button);
    write_out(window_line(button));
    return PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) ? 0 : 1;
}

int cmd_foreground(const Args& a) {
    HWND h;
    if (a.positional.size() != 1) return 2;
    if (!require_window(a.positional[0], h)) return 1;
    SetForegroundWindow(h);
    return GetForegroundWindow() == h ? 0 : 1;
}

int cmd_pixel(const Args& a) {
    long long x = 0, y = 0;
    if (a.positional.size() != 2 || !parse_number(a.positional[0], x) || !parse_number(a.positional[1], y)) return 2;
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, static_cast<int>(x), static_cast<int>(y));
    ReleaseDC(nullptr, screen);
    if (c == CLR_INVALID) {
        write_err(L"pixel outside the screen");
        return 1;
    }
    wchar_t buf[16];
    wsprintfW(buf, L"%02X%02X%02X\n", GetRValue(c), GetGValue(c), GetBValue(c));
    write_out(buf);
    return 0;
}

struct Command {
    const wchar_t* name;
    int (*run)(const Args&);
};

const Command commands[] = {
    {L"list", cmd_list},
    {L"wait", cmd_wait},
    {L"close", cmd_close},
    {L"key", cmd_key},
    {L"click-dialog-button", cmd_click_dialog_button},
    {L"foreground", cmd_foreground},
    {L"pixel", cmd_pixel},
};

int usage() {
    write_err(
        L"usage: probe list [--pid PID] [--image EXE] | wait --class NAME [--text T] [--pid PID] "
        L"[--image EXE] [--gone] "
        L"[--timeout-ms N] | close HWND | key HWND VK | click-dialog-button HWND|CLASS "
        L"[--id N|--text T] | foreground HWND | pixel X Y");
    return 2;
}

}  // namespace

int main() {
    // Wide arguments: plain argv would be squeezed through code page 936.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return usage();
    Args args;
    if (!parse_args(argc, argv, args)) return usage();
    for (const Command& c : commands) {
        if (argv[1] == std::wstring(c.name)) {
            int rc = c.run(args);
            return rc == 2 ? usage() : rc;
        }
    }
    return usage();
}
