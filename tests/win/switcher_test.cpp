// The switcher's own routines on the real run time and kit: the notice sized around its text,
// and a switch that runs inside another while the notice window is being sized.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/switcher.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

// What WatchNotice saw of the notice while it was showing. The tests read it only after ShowNotice
// or a click handler returns, because those calls stay inside the notice's loop until WatchNotice
// closes the window.
struct NoticeSeen {
    bool seen = false;
    std::string caption;
    int labelLeft = 0, labelWidth = 0, labelHeight = 0;
    int buttonLeft = 0, buttonTop = 0, buttonWidth = 0;
    RECT window = {};
    bool mainEnabled = true;
    // Filled by CountNotices for this thread's windows only, so it counts just the notices this
    // test process made.
    int noticeWindows = 0;
};

// Watch resets it before each use, so a field left over from an earlier case can never satisfy a
// later check.
NoticeSeen g_seen;

// Reads a 32-bit number property of one unit on the notice window. The sizing checks read position
// and size this way.
int Read(UnitNumber unit, int32_t property) {
    return ReadProperty<int32_t>(kNoticeWindowNumber, unit, property);
}

// Treats every visible topmost window of class DirswitchWindow as a notice. It always returns
// TRUE, so the enumeration goes on to the end and every such window is counted.
BOOL CALLBACK CountNotices(HWND hwnd, LPARAM count) {
    wchar_t name[64];
    GetClassNameW(hwnd, name, 64);
    RECT r;
    GetWindowRect(hwnd, &r);
    if (IsWindowVisible(hwnd) && lstrcmpW(name, L"DirswitchWindow") == 0 &&
        (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Runs inside the notice window's modal loop: notes what shows, then closes it as its button would.
void CALLBACK WatchNotice(HWND, UINT, UINT_PTR timer, DWORD) {
    // Fires every 30 ms from whichever loop is pumping messages. Until the notice is loaded and
    // visible it returns at once and waits for the next tick, so the snapshot shows the layout as
    // it is after sizing.
    LoadedWindow* notice = rt::FindLoaded(kNoticeWindowNumber);
    if (!notice || !IsWindowVisible(notice->window)) return;
    // Killed before anything else is read, so no later tick can take a second snapshot or close a
    // window again.
    KillTimer(nullptr, timer);
    g_seen.seen = true;
    Text caption = ReadProperty<Text>(kNoticeWindowNumber, kNoticeLabel, kPropCaption);
    // A null caption is stored as an empty string, so the comparison with the expected text fails
    // cleanly instead of building a string from null.
    g_seen.caption = caption ? caption : "";
    FreeText(caption);
    g_seen.labelLeft = Read(kNoticeLabel, kPropLeft);
    g_seen.labelWidth = Read(kNoticeLabel, kPropWidth);
    g_seen.labelHeight = Read(kNoticeLabel, kPropHeight);
    g_seen.buttonLeft = Read(kNoticeButton, kPropLeft);
    g_seen.buttonTop = Read(kNoticeButton, kPropTop);
    g_seen.buttonWidth = Read(kNoticeButton, kPropWidth);
    GetWindowRect(notice->window, &g_seen.window);
    // Taken while the notice is up, so it records whether the main window was disabled during that
    // time.
    g_seen.mainEnabled = IsWindowEnabled(rt::FindLoaded(kMainWindow)->window) != FALSE;
    g_seen.noticeWindows = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountNotices, reinterpret_cast<LPARAM>(&g_seen.noticeWindows));
    DestroyWindowDeferred(NoticeWindow);
}

void Watch() {
    g_seen = NoticeSeen();
    // A thread timer with no window: the system picks the id and passes it to WatchNotice, which
    // uses it to kill the timer.
    SetTimer(nullptr, 0, 30, WatchNotice);
}

const char kLive[] = " 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP";
const char kTest[] = " 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP";
const char kFailure[] = " 转换失败 请检查游戏目录";

// Expected layout for one text. In every case the window is 25 pixels wider than the label and the
// button is 7 pixels wider, e.g. label 397 gives a window of 422 and a button of 404.
struct SizingCase {
    const char* text;
    int labelWidth, windowWidth, buttonWidth, leftMove;
};

class NoticeSizing : public ::testing::TestWithParam<SizingCase> {};

TEST_P(NoticeSizing, SizedAroundTheTextBeforeItShows) {
    const SizingCase& c = GetParam();
    // The notice is created centred at 355x124, and sizing then changes only its width and left
    // edge. The live text widens it by 67 to 422 and moves the left edge by -34. The failure text
    // narrows it by 113 to 242 and moves the left edge by +56, so the window stays about centred.
    const int createdLeft = (GetSystemMetrics(SM_CXSCREEN) - 355) / 2;
    const int createdTop = (GetSystemMetrics(SM_CYSCREEN) - 124) / 2;
    Watch();
    ShowNotice(1, c.text);
    ASSERT_TRUE(g_seen.seen);
    EXPECT_EQ(g_seen.caption, c.text);
    EXPECT_EQ(g_seen.labelWidth, c.labelWidth);
    EXPECT_EQ(g_seen.labelLeft, 12);
    EXPECT_EQ(g_seen.labelHeight, 24);
    EXPECT_EQ(g_seen.window.right - g_seen.window.left, c.windowWidth);
    EXPECT_EQ(g_seen.window.bottom - g_seen.window.top, 124);
    EXPECT_EQ(g_seen.window.left - createdLeft, c.leftMove);
    EXPECT_EQ(g_seen.window.top, createdTop) << "the top edge never moves";
    EXPECT_EQ(g_seen.buttonLeft, 9);
    EXPECT_EQ(g_seen.buttonTop, 75);
    EXPECT_EQ(g_seen.buttonWidth, c.buttonWidth);
    EXPECT_FALSE(g_seen.mainEnabled) << "the main window is disabled while the notice shows";
    EXPECT_TRUE(IsWindowEnabled(rt::FindLoaded(kMainWindow)->window)) << "and enabled again after";
    // Once ShowNotice has returned, the notice window is no longer loaded.
    EXPECT_EQ(rt::FindLoaded(kNoticeWindowNumber), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Notices, NoticeSizing,
                         ::testing::Values(SizingCase{kLive, 397, 422, 404, -34}, SizingCase{kTest, 433, 458, 440, -52},
                                           SizingCase{kFailure, 217, 242, 224, 56}));

// The name holds non-ASCII characters and a space, and the process id keeps runs apart. The config
// tree is made here because the tests expect the switch to write into a folder that already
// exists.
std::wstring MakeGameFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"dirswitch 游戏 " + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\TCLS").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\TCLS\\config").c_str(), nullptr);
    return folder;
}

// Reads at most the first 4096 bytes in a single ReadFile. It returns "<missing>" when the file
// can't be opened, and the tests compare against that to assert that no file was written.
std::string ReadAll(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(4096, '\0');
    DWORD n = 0;
    ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    bytes.resize(n);
    return bytes;
}

// A click on the other button waits in the queue when the switch starts: the notice window's
// sizing dispatches it, so the second switch runs inside the first.
TEST(Switch, AClickDispatchedDuringTheSizingRunsInsideTheFirstSwitch) {
    std::wstring folder = MakeGameFolder();
    // The folder goes in through the caption property as GBK bytes, the encoding that WideToGbk
    // produces.
    WriteProperty(kMainWindow, kFolderEdit, kPropCaption, kWholeProperty, WideToGbk(folder.c_str()).c_str());
    HWND test = rt::RequireUnit(kMainWindow, kTestButton).window;
    // The middle of a 96x32 button, in the button's own client coordinates.
    LPARAM middle = MAKELPARAM(48, 16);
    // Posted, not sent: the click stays in the queue until something pumps messages, and sizing
    // the first notice is that pump.
    PostMessageW(test, WM_MOUSEMOVE, 0, middle);
    PostMessageW(test, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(test, WM_LBUTTONUP, 0, middle);

    Watch();
    OnLiveButtonClick();

    ASSERT_TRUE(g_seen.seen);
    EXPECT_EQ(g_seen.noticeWindows, 1) << "one notice window";
    EXPECT_EQ(g_seen.caption, kLive) << "it shows the first text";
    EXPECT_EQ(g_seen.window.right - g_seen.window.left, 422) << "and is sized for it";
    // NoticeText now holds the inner switch's text, even though the window on screen still shows
    // the first one.
    EXPECT_STREQ(NoticeText, kTest) << "the notice text is the second switch's";
    EXPECT_EQ(ReadAll(folder + L"\\TCLS\\config\\dirserver.xml"),
              std::string(reinterpret_cast<const char*>(TestServerDocument.data), TestServerDocument.size))
        << "the file holds the second document";
}

// Without an exact GBK form, '²' used to become its look-alike '2': the switch wrote into another
// game's folder and reported success.
TEST(Switch, ACharacterOutsideGbkNeverNamesAnotherFolder) {
    std::wstring folder = MakeGameFolder();
    // A real folder with its own config tree. If '²' were turned into '2', the live document would
    // land here.
    std::wstring lookAlike = folder + L"\\Game2";
    CreateDirectoryW(lookAlike.c_str(), nullptr);
    CreateDirectoryW((lookAlike + L"\\TCLS").c_str(), nullptr);
    CreateDirectoryW((lookAlike + L"\\TCLS\\config").c_str(), nullptr);
    // The text goes straight into the inner Edit control as UTF-16, bypassing the GBK caption
    // write, so the switcher has to convert it itself.
    SetWindowTextW(FindWindowExW(rt::RequireUnit(kMainWindow, kFolderEdit).window, nullptr, L"Edit", nullptr),
                   (folder + L"\\Game\u00B2").c_str());

    Watch();
    OnLiveButtonClick();

    ASSERT_TRUE(g_seen.seen);
    EXPECT_EQ(g_seen.caption, kFailure);
    EXPECT_EQ(ReadAll(lookAlike + L"\\TCLS\\config\\dirserver.xml"), "<missing>");
}

size_t g_longestSpareName = 0;

BOOL WINAPI ObservedReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                            LPVOID reserved) {
    // The backup name may be null and then counts as 0. The maximum is kept across every call in
    // the test.
    g_longestSpareName = std::max({g_longestSpareName, wcslen(replacement), backup ? wcslen(backup) : 0});
    return ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
}

// An install folder as long as the system's path limit allows: the spare files the write needs
// beside dirserver.xml must fit it too (Wine does not enforce the limit, so their names are watched).
TEST(Switch, AFolderAtThePathLimitSwitches) {
    // The folder is padded with 'x' so that the target path is exactly MAX_PATH - 1 characters.
    // The tail is 26 characters, so the folder ends up 233 characters long and the target 259.
    std::wstring folder = MakeGameFolder() + L"\\";
    const size_t kTail = wcslen(L"\\TCLS\\config\\dirserver.xml");
    folder += std::wstring(MAX_PATH - 1 - kTail - folder.size(), L'x');
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\TCLS").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\TCLS\\config").c_str(), nullptr);
    const std::wstring target = folder + L"\\TCLS\\config\\dirserver.xml";
    ASSERT_EQ(target.size(), MAX_PATH - 1u);
    const std::string live(reinterpret_cast<const char*>(LiveServerDocument.data), LiveServerDocument.size);
    const std::string test(reinterpret_cast<const char*>(TestServerDocument.data), TestServerDocument.size);
    WriteProperty(kMainWindow, kFolderEdit, kPropCaption, kWholeProperty, WideToGbk(folder.c_str()).c_str());
    // The replace hook is swapped only for this test and restored before the checks.
    rt::FileReplacer saved = rt::ReplaceFileCall;
    rt::ReplaceFileCall = ObservedReplace;

    Watch();
    OnLiveButtonClick();  // creates the file
    EXPECT_EQ(g_seen.caption, kLive);
    EXPECT_EQ(ReadAll(target), live);
    Watch();
    OnTestButtonClick();  // replaces it
    EXPECT_EQ(g_seen.caption, kTest);
    EXPECT_EQ(ReadAll(target), test);

    rt::ReplaceFileCall = saved;
    EXPECT_GT(g_longestSpareName, 0u) << "the replace was used";
    // A spare name no longer than the target fits under the same path limit.
    EXPECT_LE(g_longestSpareName, target.size()) << "no spare name is longer than the target's";
}

}  // namespace

// Before any test: the skin kit is registered, program start is notified, ReleaseNoticeText is
// added as a cleanup, and the main window is loaded, because every test reads or drives that
// window.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterSkinKit();
    RuntimeNotify(kNotifyStartProgram);
    RuntimeNotify(kNotifyAddCleanup, ReleaseNoticeText);
    LoadStartWindow(kMainWindow);
    return RUN_ALL_TESTS();
}
