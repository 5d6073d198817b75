// What the program hands the run time: its entry, routines, DLL commands and stored data.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/portable/runtime.h"

// A routine that a window description can bind to an event by name.
struct RoutineEntry {
    const char* name;
    Routine plain;           // events without values
    PointerRoutine pointer;  // pointer events, which pass two values
};

struct DllCommand {
    const char* library;
    const char* function;
};

// A named file stored in the program, such as a skin picture a description refers to.
struct StoredFile {
    const char* name;
    ByteBlock bytes;
};

struct ProgramImage {
    int32_t (*entry)();
    const RoutineEntry* routines;
    size_t routineCount;
    const DllCommand* dllCommands;
    size_t dllCommandCount;
    const ByteBlock* descriptions;
    size_t descriptionCount;
    const StoredFile* files;
    size_t fileCount;
};

// Defined by the program.
extern const ProgramImage kProgram;
