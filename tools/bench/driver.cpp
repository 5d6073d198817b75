// bench_driver: starts a GUI program, watches its windows from outside and times
// them, for bench.sh. Runs in the same Wine prefix and display as the program.
//
//   bench_driver calibrate --ref FILE [options] -- EXE [ARGS...]
//   bench_driver start     --ref FILE [options] -- EXE [ARGS...]
//   bench_driver switch    --ref FILE [options] -- EXE [ARGS...]
//   bench_driver idle      --ref FILE [options] -- EXE [ARGS...]
//   bench_driver show      --ref FILE [options] -- EXE [ARGS...]
//   bench_driver hold      [--seconds N]
//
// Options: --size WxH        the main window's outer size (262x120)
//          --click X,Y       switch: where to click, from the main window's corner (200,96)
//          --seconds N       idle: how long to idle (10); hold: how long to hold (10)
//
// Output keys: start: visible_ms, painted_ms (from CreateProcess); switch:
// painted_ms, switch_ms (from the click to the second window's being visible),
// second (its size), peak_kb (PeakWorkingSetSize); idle: idle_cpu_ms (user +
// kernel time while idling), startup_cpu_ms; show: hwnd and rect (left,top,WxH) of the
// painted main window, left running (run.sh's screenshot).
//
// hold keeps Wine's desktop process alive: without a program on the desktop it
// quits, and every run would then pay for starting it again.
//
// "Painted" means: the main window's pixels on the screen match the reference
// that calibrate took from the settled window (pixels that never changed while it
// sat idle and that differ from the empty screen). Each command prints one line
// of key=value figures on stdout; on failure a message on stderr and exit 1.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWindowTimeoutMs = 10000;
constexpr DWORD kSettleMs = 1500;  // calibrate: let start-up work finish before sampling
constexpr int kSampleFrames = 6;   // over about a second, so a blinking caret is caught
constexpr DWORD kSampleGapMs = 180;
constexpr int kSampleStep = 2;  // every other pixel each way is plenty
constexpr size_t kMinimumPoints = 50;

struct Options {
    std::wstring command, ref;
    int width = 262, height = 120;
    int clickX = 200, clickY = 96;
    int seconds = 10;
    std::wstring commandLine;  // the program and its arguments, quoted
    std::wstring image;
};

struct RefPoint {
    int x, y;
    DWORD colour;
};

struct Reference {
    std::vector<RefPoint> points;
    RECT rect{};
};

[[noreturn]] void Fail(const char* format, const char* detail = "") {
    std::fprintf(stderr, "bench_driver: ");
    std::fprintf(stderr, format, detail);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

double MsSince(LARGE_INTEGER start) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return static_cast<double>(Now().QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::wstring Quote(const std::wstring& s) {
    if (!s.empty() && s.find_first_of(L" \t\"") == std::wstring::npos) return s;
    std::wstring r = L"\"";
    for (wchar_t c : s) {
        if (c == L'"') r += L'\\';
        r += c;
    }
    return r + L"\"";
}

std::wstring BackSlashes(std::wstring s) {
    for (wchar_t& c : s)
        if (c == L'/') c = L'\\';
    return s;
}

std::string Narrow(const std::wstring& s) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string r(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, &r[0], n, nullptr, nullptr);
    return r;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_driver calibrate|start|switch|idle|show --ref FILE [--size WxH] [--click X,Y] "
                 "[--seconds N] -- EXE [ARGS...]\n       bench_driver hold [--seconds N]\n");
    return 2;
}

bool ParsePair(const wchar_t* text, wchar_t separator, int& a, int& b) {
    wchar_t* end = nullptr;
    long first = std::wcstol(text, &end, 10);
    if (end == text || *end != separator) return false;
    const wchar_t* rest = end + 1;
    long second = std::wcstol(rest, &end, 10);
    if (end == rest || *end) return false;
    a = static_cast<int>(first);
    b = static_cast<int>(second);
    return true;
}

bool ParseArgs(int argc, wchar_t** argv, Options& o) {
    if (argc < 2) return false;
    o.command = argv[1];
    int i = 2;
    for (; i < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) return false;
        const wchar_t* v = argv[++i];
        if (a == L"--ref") {
            o.ref = v;
        } else if (a == L"--size") {
            if (!ParsePair(v, L'x', o.width, o.height)) return false;
        } else if (a == L"--click") {
            if (!ParsePair(v, L',', o.clickX, o.clickY)) return false;
        } else if (a == L"--seconds") {
            o.seconds = _wtoi(v);
            if (o.seconds <= 0) return false;
        } else {
            return false;
        }
    }
    if (o.command == L"hold") return i >= argc;
    if (i >= argc || o.ref.empty()) return false;
    o.image = BackSlashes(argv[i]);
    o.commandLine = Quote(o.image);
    for (++i; i < argc; ++i) o.commandLine += L" " + Quote(argv[i]);
    return true;
}

// ---------------------------------------------------------------- the screen

// The screen's pixels inside rect, as 0xRRGGBB, row by row.
std::vector<DWORD> Capture(const RECT& rect) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<DWORD> pixels;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        pixels.assign(p, p + static_cast<size_t>(w) * h);
        for (DWORD& c : pixels) c &= 0xFFFFFF;
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

size_t Mismatches(const Reference& ref) {
    std::vector<DWORD> now = Capture(ref.rect);
    int w = ref.rect.right - ref.rect.left;
    if (now.empty()) return ref.points.size();
    size_t bad = 0;
    for (const RefPoint& p : ref.points)
        if (now[static_cast<size_t>(p.y) * w + p.x] != p.colour) ++bad;
    return bad;
}

// A few points may differ run to run (a caret that happened to hold still while
// calibrating); the rest of the window decides.
bool Painted(const Reference& ref) {
    return Mismatches(ref) <= std::max<size_t>(2, ref.points.size() / 500);
}

void MovePointer(int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx =
        static_cast<LONG>((x * 65535LL + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy =
        static_cast<LONG>((y * 65535LL + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void LeftClick() {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof in[0]);
}

// ---------------------------------------------------------------- the program

struct Child {
    PROCESS_INFORMATION pi{};
    bool running = false;
};

Child g_child;

void EndChild() {
    if (!g_child.running) return;
    TerminateProcess(g_child.pi.hProcess, 0);
    WaitForSingleObject(g_child.pi.hProcess, 5000);
    CloseHandle(g_child.pi.hThread);
    CloseHandle(g_child.pi.hProcess);
    g_child.running = false;
}

[[noreturn]] void FailAndEnd(const char* format, const char* detail = "") {
    EndChild();
    Fail(format, detail);
}

void Launch(const Options& o) {
    std::wstring line = o.commandLine;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    if (!CreateProcessW(o.image.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &g_child.pi))
        Fail("cannot start %s", Narrow(o.image).c_str());
    g_child.running = true;
}

struct Search {
    DWORD pid;
    HWND skip;
    int width, height;  // 0: any size
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->pid || hwnd == s->skip || !IsWindowVisible(hwnd)) return TRUE;
    RECT r;
    GetWindowRect(hwnd, &r);
    if (s->width && (r.right - r.left != s->width || r.bottom - r.top != s->height)) return TRUE;
    s->found = hwnd;
    return FALSE;
}

HWND VisibleWindow(int width, int height, HWND skip = nullptr) {
    Search s = {g_child.pi.dwProcessId, skip, width, height, nullptr};
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool ChildAlive() {
    return WaitForSingleObject(g_child.pi.hProcess, 0) == WAIT_TIMEOUT;
}

HWND WaitForMainWindow(const Options& o) {
    DWORD begin = GetTickCount();
    for (;;) {
        if (HWND h = VisibleWindow(o.width, o.height)) return h;
        if (!ChildAlive()) FailAndEnd("the program ended before showing its window");
        if (GetTickCount() - begin > kWindowTimeoutMs) FailAndEnd("no visible %s window in time", "main");
        Sleep(1);
    }
}

void WaitUntilPainted(const Reference& ref) {
    DWORD begin = GetTickCount();
    while (!Painted(ref)) {
        if (!ChildAlive()) FailAndEnd("the program ended before painting its window");
        if (GetTickCount() - begin > kWindowTimeoutMs) {
            char detail[64];
            std::snprintf(detail, sizeof detail, "%zu of %zu", Mismatches(ref), ref.points.size());
            FailAndEnd("window never matched its reference (%s points differ): recalibrate", detail);
        }
        Sleep(1);
    }
}

// The last run's window must be gone from the screen, or it would count as painted at once.
void WaitForEmptyScreen(const Reference& ref) {
    for (int i = 0; i < 3000 && Painted(ref); ++i) Sleep(1);
    if (Painted(ref)) Fail("the screen already shows the window before the program starts");
}

void Park() {
    MovePointer(1, 1);  // away from the window, so nothing is drawn hovered
    Sleep(20);
}

// ---------------------------------------------------------------- the reference

void WriteReference(const std::wstring& file, const Reference& ref) {
    FILE* f = _wfopen(BackSlashes(file).c_str(), L"w");
    if (!f) Fail("cannot write %s", Narrow(file).c_str());
    std::fprintf(f, "%ld %ld %ld %ld %zu\n", ref.rect.left, ref.rect.top, ref.rect.right, ref.rect.bottom,
                 ref.points.size());
    for (const RefPoint& p : ref.points) std::fprintf(f, "%d %d %06lX\n", p.x, p.y, p.colour);
    std::fclose(f);
}

Reference ReadReference(const std::wstring& file) {
    Reference ref;
    FILE* f = _wfopen(BackSlashes(file).c_str(), L"r");
    if (!f) Fail("cannot read %s: run calibrate first", Narrow(file).c_str());
    size_t n = 0;
    if (std::fscanf(f, "%ld %ld %ld %ld %zu", &ref.rect.left, &ref.rect.top, &ref.rect.right, &ref.rect.bottom, &n) !=
        5)
        Fail("malformed reference %s", Narrow(file).c_str());
    for (size_t i = 0; i < n; ++i) {
        RefPoint p;
        unsigned long colour;
        if (std::fscanf(f, "%d %d %lx", &p.x, &p.y, &colour) != 3) Fail("malformed reference %s", Narrow(file).c_str());
        p.colour = colour;
        ref.points.push_back(p);
    }
    std::fclose(f);
    return ref;
}

// ---------------------------------------------------------------- commands

int Calibrate(const Options& o) {
    Park();
    Launch(o);
    HWND main = WaitForMainWindow(o);
    Sleep(kSettleMs);
    Reference ref;
    GetWindowRect(main, &ref.rect);
    std::vector<std::vector<DWORD>> frames;
    for (int i = 0; i < kSampleFrames; ++i) {
        if (i) Sleep(kSampleGapMs);
        frames.push_back(Capture(ref.rect));
        if (frames.back().empty()) FailAndEnd("cannot read the screen");
    }
    EndChild();
    Sleep(300);
    std::vector<DWORD> empty = Capture(ref.rect);
    if (empty.empty()) Fail("cannot read the screen");
    int w = ref.rect.right - ref.rect.left, h = ref.rect.bottom - ref.rect.top;
    size_t unstable = 0, background = 0;
    for (int y = 0; y < h; y += kSampleStep)
        for (int x = 0; x < w; x += kSampleStep) {
            size_t at = static_cast<size_t>(y) * w + x;
            DWORD c = frames[0][at];
            bool stable = true;
            for (const auto& frame : frames) stable = stable && frame[at] == c;
            if (!stable)
                ++unstable;
            else if (c == empty[at])
                ++background;
            else
                ref.points.push_back({x, y, c});
        }
    if (ref.points.size() < kMinimumPoints) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%zu usable points, %zu changing, %zu as on the empty screen",
                      ref.points.size(), unstable, background);
        Fail("the window cannot be told from the empty screen (another window in the way?): %s", detail);
    }
    WriteReference(o.ref, ref);
    std::printf("points=%zu rect=%ld,%ld,%dx%d\n", ref.points.size(), ref.rect.left, ref.rect.top, w, h);
    return 0;
}

// The program, from an empty screen until its main window is painted, timed from the launch.
struct Started {
    HWND main;
    double visibleMs;
    double paintedMs;
};

Started LaunchUntilPainted(const Options& o) {
    Reference ref = ReadReference(o.ref);
    Park();
    WaitForEmptyScreen(ref);
    LARGE_INTEGER t0 = Now();
    Launch(o);
    Started started;
    started.main = WaitForMainWindow(o);
    started.visibleMs = MsSince(t0);
    WaitUntilPainted(ref);
    started.paintedMs = MsSince(t0);
    return started;
}

int Start(const Options& o) {
    Started started = LaunchUntilPainted(o);
    EndChild();
    std::printf("visible_ms=%.2f painted_ms=%.2f\n", started.visibleMs, started.paintedMs);
    return 0;
}

int Switch(const Options& o) {
    Started started = LaunchUntilPainted(o);
    HWND main = started.main;
    double painted = started.paintedMs;
    Sleep(300);  // let start-up settle: only the click's own work should count
    RECT r;
    GetWindowRect(main, &r);
    MovePointer(r.left + o.clickX, r.top + o.clickY);
    Sleep(100);  // the hover redraw is not part of the switch
    LARGE_INTEGER t1 = Now();
    LeftClick();
    HWND second = nullptr;
    DWORD begin = GetTickCount();
    while (!(second = VisibleWindow(0, 0, main))) {
        if (!ChildAlive()) FailAndEnd("the program ended after the click");
        if (GetTickCount() - begin > kWindowTimeoutMs) FailAndEnd("no %s window after the click", "second");
        Sleep(1);
    }
    double switched = MsSince(t1);
    RECT s;
    GetWindowRect(second, &s);
    Sleep(500);  // the second window paints and the chime plays: all part of the peak
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(g_child.pi.hProcess, &pmc, sizeof pmc)) FailAndEnd("cannot read the memory counters");
    EndChild();
    Park();
    std::printf("painted_ms=%.2f switch_ms=%.2f second=%ldx%ld peak_kb=%zu\n", painted, switched, s.right - s.left,
                s.bottom - s.top, static_cast<size_t>(pmc.PeakWorkingSetSize / 1024));
    return 0;
}

double CpuMs(HANDLE process) {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) FailAndEnd("cannot read the process times");
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

int Idle(const Options& o) {
    LaunchUntilPainted(o);
    Sleep(1000);  // start-up work that trails the first paint is not idling
    double before = CpuMs(g_child.pi.hProcess);
    Sleep(static_cast<DWORD>(o.seconds) * 1000);
    double after = CpuMs(g_child.pi.hProcess);
    if (!ChildAlive()) FailAndEnd("the program ended while idling");
    EndChild();
    std::printf("startup_cpu_ms=%.1f idle_cpu_ms=%.1f seconds=%d\n", before, after - before, o.seconds);
    return 0;
}

int Show(const Options& o) {
    Started started = LaunchUntilPainted(o);
    CloseHandle(g_child.pi.hThread);
    CloseHandle(g_child.pi.hProcess);
    g_child.running = false;
    RECT r;
    GetWindowRect(started.main, &r);
    auto hwnd = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(started.main));
    std::printf("hwnd=0x%llx rect=%ld,%ld,%ldx%ld\n", hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

int Hold(const Options& o) {
    GetDesktopWindow();  // joins the desktop
    Sleep(static_cast<DWORD>(o.seconds) * 1000);
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Options o;
    if (!argv || !ParseArgs(argc, argv, o)) return Usage();
    if (o.command == L"calibrate") return Calibrate(o);
    if (o.command == L"start") return Start(o);
    if (o.command == L"switch") return Switch(o);
    if (o.command == L"idle") return Idle(o);
    if (o.command == L"show") return Show(o);
    if (o.command == L"hold") return Hold(o);
    return Usage();
}
