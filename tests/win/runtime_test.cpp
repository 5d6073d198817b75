// The run time under Wine: windows from descriptions, properties, loops, files, sound, DLL commands.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/portable/program.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"
#include "tests/win/test_kind.h"

namespace {

// These must equal the window and unit numbers written in the descriptions below.
constexpr WindowNumber kHost = 0x70000001;
constexpr UnitNumber kHostUnit = 0x06000001;
constexpr UnitNumber kBoxA = 0x16000002, kBoxB = 0x16000003, kBoxC = 0x16000004;
constexpr WindowNumber kModal = 0x70000002;
constexpr UnitNumber kModalUnit = 0x06000010, kModalBox = 0x16000011;

// C is described as a child of B, so its rect 5 6 is relative to B; only A binds an event to its
// click.
const char kHostDescription[] =
    u8R"(dirswitch-window 1
window 0x70000001 0x06000001 ""
  rect 50 50 262 120
  esc-closes on
  event 0 HostCreated
control 0x16000002 TestBox "A"
  rect 10 10 50 20
  event 0 BoxClicked
control 0x16000003 TestBox "B"
  rect 100 10 60 30
control 0x16000004 TestBox "C"
  parent 0x16000003
  rect 5 6 10 10
end
)";

// With esc-closes off, Esc must not close this window; events 3 and 4 only log when they run.
const char kModalDescription[] =
    u8R"(dirswitch-window 1
window 0x70000002 0x06000010 ""
  rect 0 0 200 100
  topmost on
  esc-closes off
  event 0 ModalCreated
  event 3 ModalThree
  event 4 ModalFour
control 0x16000011 TestBox "M"
  rect 10 10 40 20
  event 0 ModalBoxClicked
end
)";

// Routines append here in call order; tests compare whole sequences.
std::vector<std::string> g_log;
// Per-test hooks run from inside the routines; SetUp clears them so no lambda capturing a finished
// test's locals is called again.
std::function<void()> g_onHostCreated, g_onModalCreated, g_onModalBoxClicked;

void Call(const std::function<void()>& f) {
    if (f) f();
}

const RoutineEntry kRoutines[] = {
    {"HostCreated",
     [] {
         g_log.push_back("host created");
         Call(g_onHostCreated);
     },
     nullptr},
    {"BoxClicked", [] { g_log.push_back("box clicked"); }, nullptr},
    {"ModalCreated",
     [] {
         g_log.push_back("modal created");
         Call(g_onModalCreated);
     },
     nullptr},
    {"ModalThree", [] { g_log.push_back("modal 3"); }, nullptr},
    {"ModalFour", [] { g_log.push_back("modal 4"); }, nullptr},
    {"ModalBoxClicked",
     [] {
         g_log.push_back("modal box clicked");
         Call(g_onModalBoxClicked);
     },
     nullptr},
};

// Entry 1 is called through a GetTickCount-shaped pointer by the DllCommands test.
const DllCommand kDllCommands[] = {
    {"advapi32.dll", "RegCloseKey"},
    {"kernel32.dll", "GetTickCount"},
};

const ByteBlock kDescriptions[] = {
    {reinterpret_cast<const unsigned char*>(kHostDescription), sizeof kHostDescription - 1},
    {reinterpret_cast<const unsigned char*>(kModalDescription), sizeof kModalDescription - 1},
};

// The tests drive the run time themselves, so the program entry does nothing.
int32_t NoEntry() {
    return 0;
}

// For the window unit this is the top-level window itself.
HWND Handle(WindowNumber w, UnitNumber u) {
    return rt::RequireUnit(w, u).window;
}

// Dispatches what is queued, including messages that arrive a little later.
void Settle() {
    // Five rounds 10 ms apart give posted follow-ups, such as deferred destruction, about 50 ms to
    // arrive and be dispatched.
    for (int i = 0; i < 5; ++i) {
        ProcessPendingEvents();
        Sleep(10);
    }
}

// Destroys the modal window before its host, then settles so destruction messages are handled
// before the next test.
void CloseAll() {
    for (WindowNumber w : {kModal, kHost})
        if (LoadedWindow* loaded = rt::FindLoaded(w)) DestroyWindow(loaded->window);
    Settle();
}

// Each test starts with an empty log and no hooks and ends with no window loaded, which
// MessageLoopReturnsAtOnceWithNoWindowOpen relies on.
class Runtime : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_onHostCreated = g_onModalCreated = g_onModalBoxClicked = nullptr;
    }
    void TearDown() override { CloseAll(); }
};

// Folder part of the executable's path, without the trailing backslash.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    return s.substr(0, s.find_last_of(L'\\'));
}

// main sent kNotifyStartProgram before any test ran, so the directory is already set.
TEST_F(Runtime, StartSetsTheCurrentDirectoryToTheProgramsFolder) {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::wstring(current), ProgramFolder());
}

TEST_F(Runtime, StartMakesAHiddenOwnerToolWindow) {
    HWND owner = rt::HiddenOwner();
    ASSERT_TRUE(IsWindow(owner));
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_TRUE(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowTextLengthW(owner), 0);
    RECT r;
    GetWindowRect(owner, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
}

TEST_F(Runtime, MessageLoopReturnsAtOnceWithNoWindowOpen) {
    // Holds only because every earlier test's TearDown closed its windows.
    ASSERT_FALSE(rt::AnyLoaded());
    RunMessageLoop();
    EXPECT_FALSE(rt::MainLoopEntered());
}

TEST_F(Runtime, LoadCreatesHiddenCentredRunsCreationThenShows) {
    bool visibleDuringCreation = true;
    // Runs inside the creation event, before the window is shown.
    g_onHostCreated = [&] { visibleDuringCreation = IsWindowVisible(Handle(kHost, kHostUnit)) != FALSE; };
    TestBoxes().created.clear();
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    EXPECT_FALSE(visibleDuringCreation);
    // C is described last, so it is created first, then B, then A.
    EXPECT_EQ(TestBoxes().created, (std::vector<uint32_t>{kBoxC, kBoxB, kBoxA})) << "last unit first";
    HWND host = Handle(kHost, kHostUnit);
    EXPECT_TRUE(IsWindowVisible(host));
    RECT r;
    GetWindowRect(host, &r);
    // The described position 50 50 is ignored: on a 1024-wide screen the left edge is (1024 − 262)
    // / 2 = 381.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 262) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 120) / 2);
    EXPECT_EQ(r.right - r.left, 262);
    EXPECT_TRUE(GetWindowLongPtrW(host, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(GetWindow(host, GW_OWNER), nullptr);
}

TEST_F(Runtime, LoadingAnOpenWindowOnlyActivatesIt) {
    int created = 0;
    // A load issued while the window is still inside its creation returns true at once without
    // creating again, so created stays 1.
    g_onHostCreated = [&] {
        ++created;
        // Still inside its creation: loading it again returns at once.
        EXPECT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    };
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    EXPECT_EQ(created, 1);
    // A window number with no description makes the load fail.
    EXPECT_FALSE(LoadWindow({0x7FFFFFFF, 0}, kNoOwner, false)) << "no such description";
}

TEST_F(Runtime, AWindowAwaitingDestructionIsLoadedAfresh) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    HWND first = Handle(kHost, kHostUnit);
    // Only queues destruction; the handle stays valid until the request is dispatched.
    DestroyWindowDeferred({kHost, kHostUnit});
    EXPECT_TRUE(IsWindow(first)) << "nothing is destroyed inside the request";
    // Loading a window awaiting destruction destroys the old one at once and builds a new one.
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    EXPECT_FALSE(IsWindow(first));
    HWND second = Handle(kHost, kHostUnit);
    EXPECT_NE(first, second);
    Settle();
    EXPECT_TRUE(IsWindow(second)) << "the old request does not reach the new window";
}

TEST_F(Runtime, GeometryReadsAndWrites) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    RECT r;
    GetWindowRect(Handle(kHost, kHostUnit), &r);
    // The window's left comes from its screen rectangle; the controls' values come from their
    // described rects.
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kHostUnit, kPropLeft), r.left);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxA, kPropLeft), 10);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxB, kPropHeight), 30);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxC, kPropLeft), 5) << "relative to its described parent";
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxC, kPropTop), 6);

    struct Case {
        UnitNumber unit;
        int32_t property, value, expected;
    } cases[] = {
        {kBoxA, kPropWidth, 77, 77},  {kBoxA, kPropWidth, 40000, 32627},  {kBoxA, kPropWidth, -5, 0},
        {kBoxA, kPropHeight, 33, 33}, {kBoxA, kPropLeft, -40000, -32627}, {kBoxA, kPropTop, 40000, 32627},
        {kBoxC, kPropLeft, 20, 20},   {kHostUnit, kPropLeft, 300, 300},   {kHostUnit, kPropWidth, 400, 400},
    };
    for (const Case& c : cases) {
        WriteProperty(kHost, c.unit, c.property, kWholeProperty, c.value);
        EXPECT_EQ(ReadProperty<int32_t>(kHost, c.unit, c.property), c.expected) << c.property << " " << c.value;
    }
    // Moving keeps the size; resizing keeps the position.
    WriteProperty(kHost, kBoxB, kPropWidth, kWholeProperty, 90);
    WriteProperty(kHost, kBoxB, kPropLeft, kWholeProperty, 120);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxB, kPropWidth), 90);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxB, kPropTop), 10);
}

// Written while the window is created, the geometry reads back at once and the controls stand
// there once the window shows.
TEST_F(Runtime, GeometryWrittenDuringCreation) {
    int32_t grown = 0, childLeft = 0;
    g_onHostCreated = [&] {
        // Each step reads back the not-yet-shown width and adds 9, reaching 50 + 44 × 9 = 446 only
        // if reads during creation see earlier writes.
        for (int step = 0; step < 44; ++step)
            WriteProperty(kHost, kBoxA, kPropWidth, kWholeProperty,
                          ReadProperty<int32_t>(kHost, kBoxA, kPropWidth) + 9);
        grown = ReadProperty<int32_t>(kHost, kBoxA, kPropWidth);
        // C's position is relative to B, so moving B to 120 moves where C lands.
        WriteProperty(kHost, kBoxB, kPropLeft, kWholeProperty, 120);  // C's described parent
        WriteProperty(kHost, kBoxC, kPropLeft, kWholeProperty, 20);
        // 40000 is clamped to 32627 like the other sizes.
        WriteProperty(kHost, kBoxC, kPropHeight, kWholeProperty, 40000);
        childLeft = ReadProperty<int32_t>(kHost, kBoxC, kPropLeft);
    };
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    EXPECT_EQ(grown, 50 + 44 * 9);
    EXPECT_EQ(childLeft, 20);

    // Maps the control's screen rectangle to its native parent's client coordinates, treating the
    // RECT as two POINTs.
    auto placed = [](UnitNumber unit) {
        HWND control = Handle(kHost, unit);
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT a = placed(kBoxA), b = placed(kBoxB), c = placed(kBoxC);
    EXPECT_EQ(a.right - a.left, 50 + 44 * 9);
    EXPECT_EQ(a.left, 10);
    EXPECT_EQ(b.left, 120);
    EXPECT_EQ(b.right - b.left, 60);
    // C lands at 120 + 20 = 140 and 10 + 6 = 16, so its native parent is the host window, while
    // the property still reads 20 relative to B.
    EXPECT_EQ(c.left, 140);
    EXPECT_EQ(c.top, 16);
    EXPECT_EQ(c.bottom - c.top, 32627);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxC, kPropLeft), 20);
}

TEST_F(Runtime, AWindowShownByItsCreationHandlerHasItsControlsInPlace) {
    LONG widthWhenShown = 0;
    g_onHostCreated = [&] {
        WriteProperty(kHost, kBoxA, kPropWidth, kWholeProperty, 123);
        // Showing from within creation places pending geometry first, so A is already 123 wide
        // when visible.
        WriteProperty(kHost, kHostUnit, kPropVisible, kWholeProperty, 1);
        RECT r;
        GetWindowRect(Handle(kHost, kBoxA), &r);
        widthWhenShown = r.right - r.left;
        WriteProperty(kHost, kBoxA, kPropWidth, kWholeProperty, 45);  // straight to the window now
    };
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    EXPECT_EQ(widthWhenShown, 123);
    RECT r;
    GetWindowRect(Handle(kHost, kBoxA), &r);
    EXPECT_EQ(r.right - r.left, 45);
}

TEST_F(Runtime, TextPropertiesAreCopies) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    Text written = CopyText("确定");
    // Writing copies the text, so changing written afterwards leaves the property as written.
    WriteProperty(kHost, kBoxA, 8, kWholeProperty, written);
    written[0] = 'x';
    Text a = ReadProperty<Text>(kHost, kBoxA, 8);
    Text b = ReadProperty<Text>(kHost, kBoxA, 8);
    EXPECT_STREQ(a, "确定");
    // Each read returns a new copy that the caller frees with FreeText.
    EXPECT_NE(a, b);
    FreeText(a);
    FreeText(b);
    FreeText(written);
    // A null text reads back as null.
    WriteProperty(kHost, kBoxA, 8, kWholeProperty, static_cast<const char*>(nullptr));
    EXPECT_EQ(ReadProperty<Text>(kHost, kBoxA, 8), nullptr);
    WriteProperty(kHost, kBoxA, kPropTag, kWholeProperty, "tag");
    Text tag = ReadProperty<Text>(kHost, kBoxA, kPropTag);
    EXPECT_STREQ(tag, "tag");
    FreeText(tag);
    // Property 9 is answered by the TestBox kind rather than the run time.
    WriteProperty(kHost, kBoxA, 9, kWholeProperty, 1234);
    EXPECT_EQ(ReadProperty<int32_t>(kHost, kBoxA, 9), 1234) << "handed to the unit's kind";
}

TEST_F(Runtime, EventsReachTheBoundRoutine) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    // A's click reaches BoxClicked through event 0; B binds nothing, so its click adds no log
    // line.
    PostMessageW(Handle(kHost, kBoxA), WM_LBUTTONUP, 0, 0);
    PostMessageW(Handle(kHost, kBoxB), WM_LBUTTONUP, 0, 0);  // unbound
    Settle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"host created", "box clicked"}));
}

TEST_F(Runtime, EscapeClosesOnlyWindowsThatAskForIt) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    HWND host = Handle(kHost, kHostUnit);
    HWND modal = nullptr;
    g_onModalCreated = [&] {
        modal = Handle(kModal, kModalUnit);
        // Esc is queued before the click, so if Esc closed the modal window the click would never
        // be logged.
        PostMessageW(Handle(kModal, kModalBox), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(Handle(kModal, kModalBox), WM_LBUTTONUP, 0, 0);
    };
    // The click closes the modal window, which lets the modal load return.
    g_onModalBoxClicked = [] { DestroyWindowDeferred({kModal, kModalUnit}); };
    ASSERT_TRUE(LoadWindow({kModal, kModalUnit}, kNoOwner, true));
    EXPECT_FALSE(IsWindow(modal));
    EXPECT_EQ(g_log.back(), "modal box clicked") << "Esc did not close the modal window";
    // The host has esc-closes on; Esc sent to one of its controls still closes the whole window.
    PostMessageW(Handle(kHost, kBoxA), WM_KEYDOWN, VK_ESCAPE, 0);  // from a control of the window
    Settle();
    EXPECT_FALSE(IsWindow(host));
}

// Notes whether the host is enabled at the moment the modal window is destroyed.
struct DestroyWatch {
    HWND host = nullptr;
    bool hostEnabled = false;
    // Records the host's enabled state at WM_DESTROY and passes every message on unchanged.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
        auto* watch = reinterpret_cast<DestroyWatch*>(data);
        if (m == WM_DESTROY) watch->hostEnabled = IsWindowEnabled(watch->host) != FALSE;
        return DefSubclassProc(h, m, w, l);
    }
};

TEST_F(Runtime, ModalLoad) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    HWND host = Handle(kHost, kHostUnit);
    HWND modal = nullptr;
    DestroyWatch watch;
    watch.host = host;
    bool hostEnabledDuringCreation = false, hostDisabledWhileShown = false, goneInsideRequest = true;
    g_onModalCreated = [&] {
        modal = Handle(kModal, kModalUnit);
        hostEnabledDuringCreation = IsWindowEnabled(host) != FALSE;
        // The watch is a local of this test and outlives the modal window, because the load
        // returns only after the window is gone.
        SetWindowSubclass(modal, DestroyWatch::Proc, 1, reinterpret_cast<DWORD_PTR>(&watch));
        PostMessageW(Handle(kModal, kModalBox), WM_LBUTTONUP, 0, 0);
    };
    g_onModalBoxClicked = [&] {
        hostDisabledWhileShown = !IsWindowEnabled(host) && IsWindowVisible(modal);
        DestroyWindowDeferred({kModal, kModalUnit});
        DestroyWindowDeferred({kModal, kModalUnit});  // a second request changes nothing
        goneInsideRequest = !IsWindow(modal);
    };
    ASSERT_TRUE(LoadWindow({kModal, kModalUnit}, kNoOwner, true));

    EXPECT_TRUE(hostEnabledDuringCreation) << "others are disabled only after the creation event";
    EXPECT_TRUE(hostDisabledWhileShown);
    EXPECT_FALSE(goneInsideRequest) << "destruction is deferred";
    EXPECT_TRUE(watch.hostEnabled) << "re-enabled before the window is destroyed";
    EXPECT_FALSE(IsWindow(modal)) << "the load returns once the window is gone";
    EXPECT_TRUE(IsWindowEnabled(host));
    // Events 3 and 4 run after the creation event and before the posted click.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"host created", "modal created", "modal 3", "modal 4", "modal box clicked"}));
}

TEST_F(Runtime, ModalWindowIsOwnedByTheHiddenOwnerAndTopmost) {
    bool owned = false, topmost = false, appWindow = true;
    g_onModalCreated = [&] {
        HWND modal = Handle(kModal, kModalUnit);
        owned = GetWindow(modal, GW_OWNER) == rt::HiddenOwner();
        topmost = (GetWindowLongPtrW(modal, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        appWindow = (GetWindowLongPtrW(modal, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
        // Ending the modal window inside its creation lets the modal load return.
        DestroyWindowDeferred({kModal, kModalUnit}, DestroyWhen::AtOnce);
    };
    ASSERT_TRUE(LoadWindow({kModal, kModalUnit}, kNoOwner, true));
    EXPECT_TRUE(owned);
    EXPECT_TRUE(topmost);
    EXPECT_FALSE(appWindow) << "no taskbar button of its own";
}

TEST_F(Runtime, PendingEventsLeaveTheQuitMessageQueued) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    PostMessageW(Handle(kHost, kBoxA), WM_LBUTTONUP, 0, 0);
    PostQuitMessage(5);
    // Dispatches the queued click but must leave WM_QUIT queued with its code 5.
    ProcessPendingEvents();
    EXPECT_EQ(g_log.back(), "box clicked");
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(Runtime, SendWindowMessageGoesToTheUnitsWindow) {
    ASSERT_TRUE(LoadWindow({kHost, kHostUnit}, kNoOwner, false));
    // The TestBox kind answers kTestBoxAsk with 43 for argument 1.
    EXPECT_EQ(SendWindowMessage({kHost, kBoxA}, kTestBoxAsk, 1, 0), 43);
    HWND host = Handle(kHost, kHostUnit);
    SendWindowMessage({kHost, kHostUnit}, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(host)) << "the window unit is the top-level window";
}

TEST(DllCommands, ResolvedOnceFromTheSystemDirectory) {
    void* first = ResolveDllCommand(0);
    ASSERT_NE(first, nullptr);
    // A second resolve returns the same pointer as the first.
    EXPECT_EQ(ResolveDllCommand(0), first);
    wchar_t path[MAX_PATH], system[MAX_PATH];
    GetModuleFileNameW(GetModuleHandleW(L"advapi32.dll"), path, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    // Case-insensitive prefix match against the system directory; WideToGbk makes the path
    // printable in the message.
    EXPECT_EQ(_wcsnicmp(path, system, wcslen(system)), 0)
        << "loaded from the system directory, not " << WideToGbk(path);
    using Tick = DWORD(WINAPI*)();
    // Calls entry 1 through the resolved pointer and checks it returns a nonzero tick count.
    EXPECT_GT(CallDllCommand<Tick>(1), 0u);
}

}  // namespace

// Counts match the arrays: two DLL commands and two descriptions.
const ProgramImage kProgram = {
    NoEntry, kRoutines, sizeof kRoutines / sizeof kRoutines[0], kDllCommands, 2, kDescriptions, 2, nullptr, 0,
};

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The TestBox kind and program start come before every test, which rely on the current
    // directory and the hidden owner being set up.
    RegisterUnitKinds({&TestBoxes()});
    RuntimeNotify(kNotifyStartProgram);
    return RUN_ALL_TESTS();
}
