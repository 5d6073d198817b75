// Writing files and playing sounds through the run time under Wine.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/portable/runtime.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

// A fresh, empty folder with a Chinese name for each test.
std::string Folder() {
    // The counter makes each call in one process name a different folder.
    static int n = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The name carries Chinese characters, the process id and the counter. It stays a GBK string
    // because callers build GBK paths from it.
    std::string folder =
        std::string(temp) + "dirswitch io 测试 " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n);
    // Wide calls are used so the Chinese name is created exactly, whatever the ANSI code page.
    std::wstring wide = GbkToWide(folder.c_str());
    CreateDirectoryW(wide.c_str(), nullptr);
    // Wine gives process ids again from run to run: a folder of an earlier run is emptied.
    WIN32_FIND_DATAW data;
    // Read-only files refuse deletion, so each file is reset to normal attributes first.
    HANDLE find = FindFirstFileW((wide + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring file = wide + L"\\" + data.cFileName;
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return folder;
}

std::wstring Wide(const std::string& gbk) {
    return GbkToWide(gbk.c_str());
}

// Opens with read and write sharing so it works while a test still holds the file. It returns
// "<missing>" when the file cannot be opened and reads at most 64 KiB in one call.
std::string Read(const std::string& path) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(1 << 16, '\0');
    DWORD n = 0;
    ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    bytes.resize(n);
    return bytes;
}

// CREATE_ALWAYS truncates an existing file; results are not checked.
void Put(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

// Directory entries, including "." and "..", are skipped. A missing folder counts 0.
int FilesIn(const std::string& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Wide(folder + "\\*").c_str(), &data);
    int n = 0;
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return n;
}

// The block points into s without copying, so s must outlive every use of it.
ByteBlock Block(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), static_cast<uint32_t>(s.size())};
}

TEST(WriteBytesToFile, CreatesAndReplacesWhole) {
    std::string folder = Folder();
    std::string path = folder + "\\dirserver.xml";
    // The target is removed first so the first write has to create it.
    DeleteFileW(Wide(path).c_str());
    EXPECT_TRUE(WriteBytesToFile(path.c_str(), Block("new")));
    EXPECT_EQ(Read(path), "new");
    // A 5000-byte file followed by a 5-byte write shows whether the write replaces the file or
    // only overwrites its start.
    Put(path, std::string(5000, 'o'));
    EXPECT_TRUE(WriteBytesToFile(path.c_str(), Block("short")));
    EXPECT_EQ(Read(path), "short") << "nothing of the longer old file remains";
    EXPECT_TRUE(WriteBytesToFile(path.c_str(), Block("")));
    EXPECT_EQ(Read(path), "");
    EXPECT_EQ(FilesIn(folder), 1) << "no temporary file is left";
}

TEST(WriteBytesToFile, FailuresChangeNothing) {
    std::string folder = Folder();
    std::string path = folder + "\\target.xml";
    // before prepares the case and returns a handle to keep open during the write, or null.
    struct Case {
        const char* why;
        std::string path;
        std::function<HANDLE()> before;
    } cases[] = {
        {"missing folder", folder + "\\missing\\TCLS\\config\\dirserver.xml", [] { return HANDLE(nullptr); }},
        {"empty name", "", [] { return HANDLE(nullptr); }},
        {"read-only target", path,
         [&] {
             Put(path, "old");
             SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
             return HANDLE(nullptr);
         }},
        {"held open without sharing", path,
         [&] {
             // Clears the read-only attribute left by the previous case so "old" can be rewritten.
             // The file is then opened with no sharing.
             SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
             Put(path, "old");
             return CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         }},
        {"a folder of that name", folder, [] { return HANDLE(nullptr); }},
    };
    // The file count is taken before the write so any temporary file the write leaves shows up as
    // a difference.
    for (const Case& c : cases) {
        HANDLE held = c.before();
        int files = FilesIn(folder);
        EXPECT_FALSE(WriteBytesToFile(c.path.c_str(), Block("new"))) << c.why;
        // The hold is released only after the write has been refused.
        if (held) CloseHandle(held);
        // Only cases aimed at the real target can check that its old bytes survived.
        if (c.path == path) {
            EXPECT_EQ(Read(path), "old") << c.why;
        }
        EXPECT_EQ(FilesIn(folder), files) << c.why << ": no temporary file is left";
    }
    // Read-only is cleared so the folder can be emptied later. A null path must fail like any
    // other bad name.
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(WriteBytesToFile(nullptr, Block("x")));
}

TEST(WriteBytesToFile, TheReplacedFileKeepsItsAttributes) {
    std::string path = Folder() + "\\dirserver.xml";
    Put(path, "old");
    // Hidden and system must survive the replace.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    SetFileAttributesW(Wide(path).c_str(), kept);
    EXPECT_TRUE(WriteBytesToFile(path.c_str(), Block("new")));
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(GetFileAttributesW(Wide(path).c_str()) & kept, kept);
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Spare names this process may take, left by a crashed run of another with the same id.
TEST(WriteBytesToFile, StaleSpareFilesAreSkippedAndLeftAlone) {
    std::string folder = Folder();
    std::string path = folder + "\\dirserver.xml";
    Put(path, "old");
    // 256 names are pre-taken. The write must step past every one of them and touch none.
    const uint32_t kStale = 256;  // more than the names any test process takes before this one
    for (uint32_t n = 1; n <= kStale; ++n) {
        std::wstring stale = rt::SpareFileName(Wide(folder) + L"\\", n);
        Put(WideToGbk(stale.c_str()), "stale");
    }
    EXPECT_TRUE(WriteBytesToFile(path.c_str(), Block("new")));
    EXPECT_EQ(Read(path), "new");
    // 256 stale files plus the target means the write left nothing of its own.
    EXPECT_EQ(FilesIn(folder), static_cast<int>(kStale) + 1) << "nothing more left behind";
    EXPECT_EQ(Read(WideToGbk(rt::SpareFileName(Wide(folder) + L"\\", 1).c_str())), "stale");
}

// Stands in for the system's replace and does to the files what Windows documents for each outcome,
// given a backup name: on success the old file goes to the backup name and the new one takes its
// place; 1177 renames the old file to the backup name and fails; the others fail with both names
// as they were. The last step repeats.
struct ReplaceStep {
    DWORD error;
    enum { Keep, OldToBackup, OldDeleted } files;
};
// g_steps is the script, indexed by g_replaceCalls. g_longestName and g_backupGiven record what
// the writer passed across all calls of one case.
std::vector<ReplaceStep> g_steps;
size_t g_replaceCalls = 0;
size_t g_longestName = 0;
bool g_backupGiven = true;

// The signature matches ReplaceFileW, so it can take the place of rt::ReplaceFileCall.
BOOL WINAPI DocumentedReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
    // The index is clamped to the last step, so a script like {held, held, ok} succeeds on every
    // call from the third on.
    const ReplaceStep& step = g_steps[std::min(g_replaceCalls++, g_steps.size() - 1)];
    g_backupGiven = g_backupGiven && backup;
    // A missing backup name is recorded, then replaced by an empty name so wcslen and the moves
    // still have a string.
    if (!backup) backup = L"";
    g_longestName = std::max({g_longestName, wcslen(replacement), wcslen(backup)});
    if (step.error == ERROR_SUCCESS) {
        // Success moves the old file to the backup name and then the new file into the target's
        // name.
        MoveFileExW(replaced, backup, 0);
        MoveFileExW(replacement, replaced, 0);
        return TRUE;
    }
    if (step.files == ReplaceStep::OldToBackup) MoveFileExW(replaced, backup, 0);
    if (step.files == ReplaceStep::OldDeleted) DeleteFileW(replaced);
    SetLastError(step.error);
    return FALSE;
}

class ReplaceStandIn {
public:
    explicit ReplaceStandIn(rt::FileReplacer replacer) : saved_(rt::ReplaceFileCall) { rt::ReplaceFileCall = replacer; }
    ~ReplaceStandIn() { rt::ReplaceFileCall = saved_; }

private:
    rt::FileReplacer saved_;
};

// Whatever the replace gives, the target ends under its own name with its old bytes or exactly the
// new ones, the result says which, and no spare file is left.
TEST(WriteBytesToFile, EveryOutcomeOfTheReplaceLeavesTheTargetWhole) {
    const ReplaceStep ok = {ERROR_SUCCESS, ReplaceStep::Keep};
    const ReplaceStep held = {ERROR_UNABLE_TO_REMOVE_REPLACED, ReplaceStep::Keep};
    const ReplaceStep shared = {ERROR_SHARING_VIOLATION, ReplaceStep::Keep};
    struct Case {
        const char* why;
        std::vector<ReplaceStep> steps;
        bool written;
    } cases[] = {
        {"success", {ok}, true},
        {"1175, the old file could not be removed, for good", {held}, false},
        {"1175 for a moment (a scanner's hold), then success", {held, held, ok}, true},
        {"a sharing violation for a moment, then success", {shared, ok}, true},
        {"1176, names as they were", {{ERROR_UNABLE_TO_MOVE_REPLACEMENT, ReplaceStep::Keep}}, false},
        {"1177, the old file under the backup name",
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, ReplaceStep::OldToBackup}},
         false},
        {"1176 as without a backup: the old file gone, the new one kept",
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT, ReplaceStep::OldDeleted}},
         true},
        {"any other error", {{ERROR_INVALID_PARAMETER, ReplaceStep::Keep}}, false},
    };
    ReplaceStandIn standIn(DocumentedReplace);
    for (const Case& c : cases) {
        // A fresh folder per case keeps the file count specific to that case.
        std::string folder = Folder();
        std::string path = folder + "\\dirserver.xml";
        Put(path, "old");
        // The script and recorders are reset so each case is judged only by its own calls.
        g_steps = c.steps;
        g_replaceCalls = 0;
        g_longestName = 0;
        g_backupGiven = true;
        EXPECT_EQ(WriteBytesToFile(path.c_str(), Block("new")), c.written) << c.why;
        EXPECT_EQ(Read(path), c.written ? "new" : "old") << c.why;
        // One file means the writer removed both its backup and its spare file on every outcome,
        // including 1177, where the old bytes sat under the backup name.
        EXPECT_EQ(FilesIn(folder), 1) << c.why << ": no backup or temporary file left";
        EXPECT_TRUE(g_backupGiven) << c.why;
        // No name the writer passed may be longer than the target's own wide path.
        EXPECT_LE(g_longestName, Wide(path).size()) << c.why << ": spare names no longer than the target's";
    }
}

// A scanner's hold on the target outlasts the patience: the write gives up in about a second.
TEST(WriteBytesToFile, AHoldThatDoesNotEndFailsWithinTheBound) {
    std::string path = Folder() + "\\dirserver.xml";
    Put(path, "old");
    // Sharing read only, this handle blocks the replace until it is closed after the write.
    HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD start = GetTickCount();
    EXPECT_FALSE(WriteBytesToFile(path.c_str(), Block("new")));
    DWORD took = GetTickCount() - start;
    CloseHandle(held);
    // The bounds are 900 ms to 2 s: the write must retry for about a second, then give up.
    EXPECT_GE(took, 900u) << "it waited for the hold to end";
    EXPECT_LT(took, 2000u) << "but not much longer than a second";
    EXPECT_EQ(Read(path), "old");
}

TEST(WriteBytesToFile, RelativeNamesResolveAgainstTheProgramsFolder) {
    EXPECT_TRUE(WriteBytesToFile("relative-write.txt", Block("here")));
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring beside = path;
    // The folder of the running executable is where a relative name must land.
    beside = beside.substr(0, beside.find_last_of(L'\\')) + L"\\relative-write.txt";
    EXPECT_NE(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(beside.c_str());
}

// Builds a PCM wave image. The 44-byte header declares 2 channels, 44100 Hz, 16 bits, a byte rate
// of 44100 × 4 = 176400 and a block align of 4. frames × 4 data bytes follow.
std::vector<unsigned char> Tone(uint32_t frames) {
    std::vector<unsigned char> w(44 + frames * 4, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    memcpy(&w[0], "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes.
    put32(4, static_cast<uint32_t>(w.size() - 8));
    memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    w[20] = 1;
    w[22] = 2;
    put32(24, 44100);
    put32(28, 176400);
    w[32] = 4;
    w[34] = 16;
    memcpy(&w[36], "data", 4);
    put32(40, frames * 4);
    // Only each sample's high byte is set, alternating every 50 samples (25 frames), giving a
    // square tone.
    for (uint32_t i = 0; i < frames * 2; ++i)
        w[44 + 2 * i + 1] = static_cast<unsigned char>((i / 50) % 2 ? 0x10 : 0xF0);
    return w;
}

TEST(PlaySoundData, RefusesWhatIsNotAWaveImage) {
    std::vector<unsigned char> w = Tone(100);
    // Overwriting byte 8 breaks the "WAVE" tag. A 20-byte block is too short to hold a header.
    w[8] = 'X';
    EXPECT_FALSE(PlaySoundData({w.data(), static_cast<uint32_t>(w.size())}, false));
    EXPECT_FALSE(PlaySoundData({w.data(), 20}, false));
}

// Six 0.1 s tones overlap. Each caller block is zeroed at once, so playback only works if
// PlaySoundData copied it.
TEST(PlaySoundData, OverlappingSoundsPlayFromTheirOwnCopies) {
    for (int i = 0; i < 6; ++i) {
        std::vector<unsigned char> w = Tone(4410);
        EXPECT_TRUE(PlaySoundData({w.data(), static_cast<uint32_t>(w.size())}, false));
        std::fill(w.begin(), w.end(), 0);  // the caller's block may go at once
    }
    // Waits up to 200 × 20 ms = 4 s for the sounds to finish on their own.
    for (int wait = 0; wait < 200 && rt::PlayingSoundCount() > 0; ++wait) Sleep(20);
    EXPECT_EQ(rt::PlayingSoundCount(), 0) << "each sound ends by itself";
}

// A one-second tone played looping must still count as playing after 50 ms. StopAllSounds must
// bring the count to 0 before it returns.
TEST(PlaySoundData, StopAllEndsLoopingSounds) {
    std::vector<unsigned char> w = Tone(44100);
    if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no wave-output device";
    ASSERT_TRUE(PlaySoundData({w.data(), static_cast<uint32_t>(w.size())}, true));
    Sleep(50);
    EXPECT_EQ(rt::PlayingSoundCount(), 1);
    rt::StopAllSounds();
    EXPECT_EQ(rt::PlayingSoundCount(), 0);
}

}  // namespace
