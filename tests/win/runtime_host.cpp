// A program on the run time for end-to-end checks of its start, end and fatal errors.
// DIRSWITCH_HOST_SCENARIO picks what it does; DIRSWITCH_HOST_LOG names a file it appends to.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/portable/program.h"
#include "tests/win/test_kind.h"

namespace {

// Reads the variable afresh on each call; when it is unset the empty string matches no scenario,
// so the host only loads its window and loops.
std::string Scenario() {
    const char* s = std::getenv("DIRSWITCH_HOST_SCENARIO");
    return s ? s : "";
}

// Opens, writes and closes the file for each line, so every line is flushed before the next step;
// without DIRSWITCH_HOST_LOG nothing is written.
void Log(const char* line) {
    const char* path = std::getenv("DIRSWITCH_HOST_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

const char kWindow[] =
    u8R"(dirswitch-window 1
window 0x70000001 0x06000001 ""
  rect 0 0 240 100
  esc-closes on
  event 0 Created
control 0x16000002 TestBox "A"
  rect 10 10 50 20
end
)";

// Cut short: no end line.
const char kBroken[] =
    u8R"(dirswitch-window 1
window 0x70000001 0x06000001 ""
  rect 0 0 240 100
)";

// Kept at namespace scope so the sound bytes stay alive after Created returns while they play.
std::vector<unsigned char> g_tone;

void CleanupA() {
    Log("cleanup A");
}
void CleanupB() {
    Log("cleanup B");
}

void Created() {
    Log("created");
    if (Scenario() == "sounds") {
        // Long sounds still playing when the window closes: the end must stop and wait for them.
        g_tone.assign(44 + 44100 * 4 * 3, 0);
        // Builds a 44-byte RIFF WAVE header over zeroed samples: 44100 × 4 × 3 = 529200 data
        // bytes, three seconds of silence at 4 bytes per frame.
        std::memcpy(&g_tone[0], "RIFF", 4);
        // The RIFF size counts what follows its first 8 bytes: 529244 − 8 = 529236.
        uint32_t riff = static_cast<uint32_t>(g_tone.size() - 8), data = 44100 * 4 * 3;
        std::memcpy(&g_tone[4], &riff, 4);
        std::memcpy(&g_tone[8], "WAVEfmt ", 8);
        uint32_t fmt[4] = {16, 0x00020001, 44100, 176400};
        std::memcpy(&g_tone[16], fmt, 16);
        // Block align of 4 bytes and 16 bits per sample, matching the byte rate 44100 × 4 = 176400
        // above.
        uint16_t align[2] = {4, 16};
        std::memcpy(&g_tone[32], align, 4);
        std::memcpy(&g_tone[36], "data", 4);
        std::memcpy(&g_tone[40], &data, 4);
        // Sixteen overlapping plays, the second argument alternating between even and odd calls;
        // each that starts is logged.
        for (int i = 0; i < 16; ++i)
            if (PlaySoundData({g_tone.data(), static_cast<uint32_t>(g_tone.size())}, i % 2 == 0)) Log("sound started");
    }
    // Entry 1 names a function that advapi32.dll lacks.
    if (Scenario() == "missing-dll") CallDllCommand<int (*)()>(1);
    // Entry 2 names a DLL found only beside the program; if loaded, it leaves its ".loaded" mark
    // there.
    if (Scenario() == "planted-dll") CallDllCommand<int (*)()>(2);
    if (Scenario() == "dll") {
        void* address = ResolveDllCommand(0);
        HMODULE module = nullptr;
        // FROM_ADDRESS treats the resolved pointer as an address inside the module;
        // UNCHANGED_REFCOUNT takes no reference, so nothing is freed.
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module);
        char path[MAX_PATH];
        GetModuleFileNameA(module, path, MAX_PATH);
        Log((std::string("resolved from ") + path).c_str());
    }
}

int32_t Entry() {
    RuntimeNotify(kNotifyStartProgram);
    Log("started");
    RuntimeNotify(kNotifyAddCleanup, CleanupA);
    RuntimeNotify(kNotifyAddCleanup, CleanupB);
    RuntimeNotify(kNotifyAddCleanup, CleanupA);  // already there: stays once
    // 0x7FFFFFFF matches no description.
    LoadStartWindow(Scenario() == "no-start-window" ? 0x7FFFFFFF : 0x70000001);
    RunMessageLoop();
    Log("loop ended");
    return 0;
}

const RoutineEntry kRoutines[] = {{"Created", Created, nullptr}};
const DllCommand kDllCommands[] = {
    {"advapi32.dll", "RegCloseKey"},
    {"advapi32.dll", "NoSuchFunctionAnywhere"},
    {"dsplanted.dll", "RegCloseKey"},  // exists only beside the program
};

const ByteBlock kGood[] = {{reinterpret_cast<const unsigned char*>(kWindow), sizeof kWindow - 1}};
const ByteBlock kBad[] = {{reinterpret_cast<const unsigned char*>(kBroken), sizeof kBroken - 1}};

}  // namespace

// Scenario() runs during static initialisation, so the description set is fixed before WinMain;
// each count matches its array's length.
const ProgramImage kProgram = {
    Entry, kRoutines, 1, kDllCommands, 3, Scenario() == "bad-description" ? kBad : kGood, 1, nullptr, 0,
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // TestBox must be registered before RunProgram loads a description using it.
    RegisterUnitKinds({&TestBoxes()});
    RunProgram();
}
