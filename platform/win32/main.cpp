#include <windows.h>

#include "platform/win32/runtime_internal.h"

int RunProgram();

// The program reads nothing from its command line.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::RestrictDllSearch();
    return RunProgram();
}
