// State and helpers shared by the run time's Windows files.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/portable/description.h"
#include "platform/portable/program.h"
#include "platform/win32/runtime/unit_kind.h"

struct LoadedUnit {
    const UnitDescription* description = nullptr;
    UnitKind* kind = nullptr;  // null for the window's own unit
    HWND window = nullptr;
    std::string tag;  // GBK
    int32_t mousePointer = 0;
    // While the window is being created, a control's place in the top-level's client area is
    // kept here and applied once when creation ends (see rt::EndCreation).
    bool placeKnown = false;
    bool placeChanged = false;
    RECT place = {};
};

struct LoadedWindow {
    const WindowDescription* description = nullptr;
    HWND window = nullptr;
    std::vector<LoadedUnit> units;  // in description order; units[0] is the window's own
    bool destroyRequested = false;
    // Windows a modal load disabled, with the enabled state each had before.
    std::vector<std::pair<HWND, bool>> disabledForModal;
    // The window that was active before a modal load; it gets the activation back.
    HWND activeBefore = nullptr;
    // From creation until its creation events have returned.
    bool creating = false;
};

namespace rt {

const ProgramImage& Program();
HWND HiddenOwner();

const WindowDescription* FindDescription(WindowNumber number);
const RoutineEntry* BoundRoutine(const UnitDescription& unit, int32_t event);

LoadedWindow* FindLoaded(WindowNumber number);
bool AnyLoaded();
LoadedWindow* LoadedOfHandle(HWND topLevel);
// Fatal when the window is not loaded or does not hold the unit; `loaded`, when given, gets the window.
LoadedUnit& RequireUnit(WindowNumber window, UnitNumber unit, LoadedWindow** loaded = nullptr);
LoadedUnit* UnitOfHandle(HWND unitWindow);
// A unit's origin in the top-level window's client area.
POINT UnitOrigin(const LoadedWindow& window, const UnitDescription& unit);
void DestroyLoadedNow(LoadedWindow& window);
// Moves the controls whose geometry was written during creation to their final places.
void EndCreation(LoadedWindow& window);

void StopEvents();

// What the run time hands the portable code when it prepares the program.
TextStore ProcessHeapStore();
[[noreturn]] void ReportFatal(int32_t code, const char* message);

// Runs one message through the program's keyboard and pointer handling, then dispatches it.
void DispatchOne(MSG& message);
// A modal window is closing and hands the input back to these windows: when the press that closed
// it was its own, a second press of that double-click does not reach them.
void GuardAfterModal(HWND modal, const std::vector<HWND>& reenabled);

// The end of the program; runs the clean-up routines only when asked.
[[noreturn]] void EndProgram(UINT exitCode, bool runCleanups);
void ClearCleanups();

UINT QuitCode();
bool MainLoopEntered();
void StopAllSounds();
// Sounds still playing; the tests watch it.
int32_t PlayingSoundCount();
// The process's first act: DLLs, its own late imports too, come from the system directory only.
void RestrictDllSearch();
void UnloadDllLibraries();
void RegisterWindowClass();

// The replace the file writer calls; tests stand in for the system's outcomes.
using FileReplacer = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID);
extern FileReplacer ReplaceFileCall;
// The name the file writer gives its spare file number `serial` in `folder` (ending in a separator, or empty).
std::wstring SpareFileName(const std::wstring& folder, uint32_t serial);

}  // namespace rt
