// The process's entry: the skin kit's kinds join the run time, which then runs the program.
#include <windows.h>

#include "platform/win32/kit/kit.h"
#include "platform/win32/runtime/unit_kind.h"

// The program reads nothing from its command line.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RegisterSkinKit();
    RunProgram();
}
