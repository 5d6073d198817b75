// The operations of the run time that the program's routines call.
// Windows has the real ones; the native tests link a fake of their own.
#pragma once
#include <cstdint>

#include "platform/portable/text.h"

using WindowNumber = uint32_t;
using UnitNumber = uint32_t;

// A loaded window as a whole: its window number and the number of its own unit.
struct WindowValue {
    WindowNumber window;
    UnitNumber unit;
};

using Routine = void (*)();
using PointerRoutine = void (*)(int32_t, int32_t);

enum NotifyCode : int32_t {
    kNotifyAddCleanup = 3,
    kNotifyStartProgram = 6,
};

enum PropertyNumber : int32_t {
    kPropLeft = 0,
    kPropTop = 1,
    kPropWidth = 2,
    kPropHeight = 3,
    kPropTag = 4,
    kPropVisible = 5,
    kPropDisabled = 6,
    kPropMousePointer = 7,
    kFirstKindProperty = 8,  // this one and those above belong to the unit's kind
};

// Events of a window's own unit.
enum WindowEvent : int32_t {
    kWindowCreated = 0,  // its units all exist; it is not shown yet
    // A modal load raises these two after the creation event, before the window shows.
    kWindowPlaced = 3,
    kWindowSized = 4,
};

enum class DestroyWhen { Deferred, AtOnce };

constexpr int32_t kWholeProperty = -1;
constexpr WindowNumber kNoOwner = 0;

void RuntimeNotify(NotifyCode code, Routine routine = nullptr);
void LoadStartWindow(WindowNumber window);
void RunMessageLoop();
bool LoadWindow(WindowValue window, WindowNumber owner, bool modal);
// Deferred: the window goes once the current handler has returned and a loop dispatches again.
void DestroyWindowDeferred(WindowValue window, DestroyWhen when = DestroyWhen::Deferred);

// T is int32_t for numbers and colours, Text for texts (a fresh copy the caller frees).
template <typename T>
T ReadProperty(WindowNumber window, UnitNumber unit, int32_t property, int32_t index = kWholeProperty);
template <>
int32_t ReadProperty<int32_t>(WindowNumber, UnitNumber, int32_t, int32_t);
template <>
Text ReadProperty<Text>(WindowNumber, UnitNumber, int32_t, int32_t);

void WriteProperty(WindowNumber window, UnitNumber unit, int32_t property, int32_t index, int32_t value);
// The text is copied; null is written as the empty text.
void WriteProperty(WindowNumber window, UnitNumber unit, int32_t property, int32_t index, const char* text);

int32_t SendWindowMessage(WindowValue window, int32_t message, int32_t wParam, int32_t lParam);
void ProcessPendingEvents();
bool PlaySoundData(ByteBlock sound, bool loop);
bool WriteBytesToFile(const char* path, ByteBlock bytes);
// The GBK text of length UTF-16 units of the system's, up to the first NUL; null when empty.
// A character GBK cannot hold becomes '?'.
Text WideToText(const char16_t* text, int32_t length);

// The address of the program's DLL command number entry, found by name on first use.
void* ResolveDllCommand(int32_t entry);

template <typename Function, typename... Args>
auto CallDllCommand(int32_t entry, Args... args) {
    return reinterpret_cast<Function>(ResolveDllCommand(entry))(args...);
}

// The calling convention of the system's own DLL functions.
#if defined(_WIN32) && defined(__i386__)
#define DLL_COMMAND_CALL __attribute__((stdcall))
#else
#define DLL_COMMAND_CALL
#endif
