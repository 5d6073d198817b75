#include <windows.h>

int RunProgram();

// The program reads nothing from its command line.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return RunProgram();
}
