// The program's DLL commands: system functions found by name on first use. The DLLs the program
// imports late (see platform/CMakeLists.txt) come from the same place: the system directory.
#include <windows.h>
#include <delayimp.h>

#include <map>
#include <string>
#include <vector>

#include "platform/portable/fatal.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

std::map<int32_t, void*> g_resolved;
std::map<std::string, HMODULE> g_libraries;

// Only the system directory: a DLL of the same name planted beside the program is never loaded.
HMODULE LoadFromSystemDirectory(const char* name) {
    std::string file = name;
    if (file.find_first_of("\\/:") != std::string::npos) return nullptr;
    std::wstring wide(file.begin(), file.end());
    HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Systems without the search flags: the full path into the system directory.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
        wchar_t directory[MAX_PATH];
        UINT n = GetSystemDirectoryW(directory, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            module = LoadLibraryExW((std::wstring(directory) + L"\\" + wide).c_str(), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return module;
}

HMODULE LoadSystemLibrary(const std::string& name) {
    auto found = g_libraries.find(name);
    if (found != g_libraries.end()) return found->second;
    HMODULE module = LoadFromSystemDirectory(name.c_str());
    if (module) g_libraries[name] = module;
    return module;
}

// A late import's DLL, loaded by us so that the helper's own search (the program's folder first)
// never runs. Without it the program cannot go on.
FARPROC WINAPI LoadDelayedImport(unsigned notice, PDelayLoadInfo info) {
    if (notice != dliNotePreLoadLibrary) return nullptr;
    HMODULE module = LoadFromSystemDirectory(info->szDll);
    if (!module) RuntimeFatal(0, (std::string("无法载入系统 DLL ") + info->szDll).c_str());
    return reinterpret_cast<FARPROC>(module);
}

}  // namespace

void* ResolveDllCommand(int32_t entry) {
    auto found = g_resolved.find(entry);
    if (found != g_resolved.end()) return found->second;
    const ProgramImage& program = rt::Program();
    if (entry < 0 || static_cast<size_t>(entry) >= program.dllCommandCount)
        RuntimeFatal(0, ("DLL 命令编号无效: " + std::to_string(entry)).c_str());
    const DllCommand& command = program.dllCommands[entry];
    HMODULE library = LoadSystemLibrary(command.library);
    FARPROC function = library ? GetProcAddress(library, command.function) : nullptr;
    if (!function)
        RuntimeFatal(0, (std::string("无法找到 DLL 命令 ") + command.function + " (" + command.library + ")").c_str());
    void* address = reinterpret_cast<void*>(function);
    g_resolved[entry] = address;
    return address;
}

namespace rt {

void RestrictDllSearch() {
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    FARPROC set = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (set) reinterpret_cast<SetDirectories>(reinterpret_cast<void*>(set))(LOAD_LIBRARY_SEARCH_SYSTEM32);
    __pfnDliNotifyHook2 = LoadDelayedImport;
}

void UnloadDllLibraries() {
    for (auto& library : g_libraries) FreeLibrary(library.second);
    g_libraries.clear();
    g_resolved.clear();
}

}  // namespace rt
