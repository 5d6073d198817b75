// Stands in for a system DLL planted beside a program; leaves a mark (its own name followed by
// ".loaded") beside itself if it is ever loaded.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH];
        DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
        if (n == 0 || n + 8 > MAX_PATH) return TRUE;
        lstrcpyW(path + n, L".loaded");
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    return TRUE;
}

extern "C" LONG WINAPI PlantedRegCloseKey(HKEY) {
    return 0;
}
