// Start and end of the program, its stored descriptions and the events they bind.
#include <windows.h>

#include <algorithm>
#include <map>

#include "platform/portable/fatal.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace {

// Set by RuntimeNotify(kNotifyStartProgram) or RunProgram. FindRoutine, FindStoredFile and
// rt::Program dereference it without a check, so none of them may run before one of those two.
const ProgramImage* g_program = nullptr;
// Created in StartProgram and destroyed in EndProgram. Modal loads in the windows file take it as
// their owner. It is never in the loaded-window list, so WindowProc finds no LoadedWindow for it.
HWND g_hiddenOwner = nullptr;
// Set by StopEvents and EndProgram and never cleared. From then on RaiseUnitEvent returns at once.
bool g_eventsStopped = false;
// Holds no duplicates, because RuntimeNotify checks before adding. EndProgram runs the routines in
// the order they were added.
std::vector<Routine> g_cleanups;
std::vector<std::unique_ptr<WindowDescription>> g_descriptions;
// Keyed by the unit's address inside its WindowDescription, which stays put because g_descriptions
// holds each description through a unique_ptr. A routine name that FindRoutine cannot find is
// stored as null, which BoundRoutine then returns.
std::map<std::pair<const UnitDescription*, int32_t>, const RoutineEntry*> g_bindings;
// Holds distinct pointers in registration order. FindUnitKind returns the first one whose name
// matches.
std::vector<UnitKind*> g_kinds;
struct KindHooks {
    Routine start;
    Routine stop;
};
// StartProgram runs the start hooks in registration order; EndProgram runs the stop hooks in
// reverse order.
std::vector<KindHooks> g_kindHooks;

// Linear search by exact name. Returns the first match, or null.
const RoutineEntry* FindRoutine(const std::string& name) {
    const ProgramImage& p = *g_program;
    for (size_t i = 0; i < p.routineCount; ++i)
        if (name == p.routines[i].name) return &p.routines[i];
    return nullptr;
}

// The detailed reason goes only to the debugger output; the fatal report itself carries a fixed
// message.
[[noreturn]] void DescriptionError(const std::string& why) {
    OutputDebugStringA(("dirswitch: window description: " + why + "\n").c_str());
    RuntimeFatal(0, "载入窗口模板数据段出错!");
}

// GetModuleFileNameW returns the full buffer size when it truncates the path, so the buffer
// doubles until the result is shorter. For example, a 300-character path returns 260 at MAX_PATH,
// then 300 at 520, and the string is trimmed to 300. If the call fails, or the path has no
// backslash, the current directory is left unchanged.
void SetDirectoryToExecutable() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0) return;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return;
    path.resize(cut);
    if (path.size() == 2 && path[1] == L':') path += L'\\';  // "C:" alone means the drive's current folder
    SetCurrentDirectoryW(path.c_str());
}

// Reads the PE headers of the running executable to find its mapped span (base to base +
// SizeOfImage) and registers that span as constant data.
void RecordImageRange() {
    auto base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    RecordConstantRange(base, base + nt->OptionalHeader.SizeOfImage);
}

// Every stored block is read, checked, matched against earlier window numbers, has its caption
// converted to GBK, has each unit prepared by its kind, and then has its events bound. Any failure
// is fatal through DescriptionError. This must run after the kinds' start hooks.
void ReadDescriptions() {
    DescriptionContext context;
    context.knownKind = [](const std::string& kind) { return FindUnitKind(kind) != nullptr; };
    context.routineShape = [](const std::string& name) {
        const RoutineEntry* r = FindRoutine(name);
        // Returns 0 for an unknown routine, 1 for a plain routine, and 2 for one taking the two
        // event numbers, matching the two call forms in RaiseUnitEvent.
        return r ? (r->pointer ? 2 : 1) : 0;
    };
    context.pictureUsable = [](const std::string& name) {
        // A name shorter than eight characters compares whole, so "builtin" alone still needs a
        // stored file.
        return name.compare(0, 8, "builtin:") == 0 || FindStoredFile(name) != nullptr;
    };
    const ProgramImage& p = *g_program;
    for (size_t i = 0; i < p.descriptionCount; ++i) {
        auto d = std::make_unique<WindowDescription>();
        std::string error;
        const ByteBlock& block = p.descriptions[i];
        if (!ReadDescription(reinterpret_cast<const char*>(block.data), block.size, *d, error) ||
            !CheckDescription(*d, context, error))
            DescriptionError(error);
        for (const auto& other : g_descriptions)
            if (other->number == d->number) DescriptionError("window number given twice");
        std::string caption;
        if (!Utf8ToGbk(d->settings.caption, caption)) DescriptionError("caption not representable");
        d->settings.caption = caption;
        for (size_t u = 1; u < d->units.size(); ++u)
            if (!FindUnitKind(d->units[u].kind)->Prepare(d->units[u], error)) DescriptionError(error);
        for (const UnitDescription& unit : d->units)
            for (const auto& event : unit.events) g_bindings[{&unit, event.first}] = FindRoutine(event.second);
        g_descriptions.push_back(std::move(d));
    }
}

// The text store and fatal handler come first so that later failures can report. The class is
// registered before the hidden owner is created, because that window uses it. Kind start hooks run
// before the descriptions so Prepare can rely on them.
void StartProgram() {
    UseTextStore(rt::ProcessHeapStore());
    UseFatalHandler(rt::ReportFatal);
    SetDirectoryToExecutable();
    rt::RegisterWindowClass();
    g_hiddenOwner = CreateWindowExW(WS_EX_TOOLWINDOW, L"DirswitchWindow", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    RecordImageRange();
    for (const KindHooks& hooks : g_kindHooks)
        if (hooks.start) hooks.start();
    ReadDescriptions();
}

}  // namespace

// Kinds are deduplicated by pointer. A hook pair is added only if at least one of its routines is
// non-null, and the same pair registered twice is added twice.
void RegisterUnitKinds(std::initializer_list<UnitKind*> kinds, Routine start, Routine stop) {
    for (UnitKind* kind : kinds)
        if (std::find(g_kinds.begin(), g_kinds.end(), kind) == g_kinds.end()) g_kinds.push_back(kind);
    if (start || stop) g_kindHooks.push_back({start, stop});
}

UnitKind* FindUnitKind(const std::string& name) {
    for (UnitKind* kind : g_kinds)
        if (name == kind->Name()) return kind;
    return nullptr;
}

const StoredFile* FindStoredFile(const std::string& name) {
    const ProgramImage& p = *g_program;
    for (size_t i = 0; i < p.fileCount; ++i)
        if (name == p.files[i].name) return &p.files[i];
    return nullptr;
}

// Codes other than these two, and an add-cleanup with a null or already listed routine, do
// nothing.
void RuntimeNotify(NotifyCode code, Routine routine) {
    if (code == kNotifyStartProgram) {
        g_program = &kProgram;
        StartProgram();
    } else if (code == kNotifyAddCleanup && routine) {
        if (std::find(g_cleanups.begin(), g_cleanups.end(), routine) == g_cleanups.end()) g_cleanups.push_back(routine);
    }
}

namespace rt {

const ProgramImage& Program() {
    return *g_program;
}

HWND HiddenOwner() {
    return g_hiddenOwner;
}

// Window numbers are unique, because ReadDescriptions rejects duplicates. Returns null when no
// description has the number.
const WindowDescription* FindDescription(WindowNumber number) {
    for (const auto& d : g_descriptions)
        if (d->number == number) return d.get();
    return nullptr;
}

const RoutineEntry* BoundRoutine(const UnitDescription& unit, int32_t event) {
    auto found = g_bindings.find({&unit, event});
    return found == g_bindings.end() ? nullptr : found->second;
}

void StopEvents() {
    g_eventsStopped = true;
}

void ClearCleanups() {
    g_cleanups.clear();
}

// Events stop and bindings clear first, so neither clean-ups nor stop hooks can reach program
// routines. Cleanups are swapped out before they run, so any added during the run land in
// g_cleanups and are cleared, not run.
void EndProgram(UINT exitCode, bool runCleanups) {
    g_eventsStopped = true;
    g_bindings.clear();
    if (runCleanups) {
        std::vector<Routine> cleanups;
        cleanups.swap(g_cleanups);
        for (Routine cleanup : cleanups) cleanup();
    }
    g_cleanups.clear();
    for (auto hooks = g_kindHooks.rbegin(); hooks != g_kindHooks.rend(); ++hooks)
        if (hooks->stop) hooks->stop();
    UnloadDllLibraries();
    if (g_hiddenOwner) DestroyWindow(g_hiddenOwner);
    g_hiddenOwner = nullptr;
    StopAllSounds();
    ExitProcess(exitCode);
}

}  // namespace rt

// Returns silently when events have stopped, when the handle belongs to no loaded unit, or when
// nothing is bound. Pointer routines receive first and second; plain routines receive neither.
void RaiseUnitEvent(HWND unitWindow, int32_t event, int32_t first, int32_t second) {
    if (g_eventsStopped) return;
    LoadedUnit* unit = rt::UnitOfHandle(unitWindow);
    if (!unit) return;
    const RoutineEntry* routine = rt::BoundRoutine(*unit->description, event);
    if (!routine) return;
    if (routine->pointer)
        routine->pointer(first, second);
    else
        routine->plain();
}

// DLL search is restricted before anything else, and g_program is set before the entry runs. When
// the entry returns, the program ends with the quit code and runs the clean-ups.
void RunProgram() {
    rt::RestrictDllSearch();
    g_program = &kProgram;
    g_program->entry();
    rt::EndProgram(rt::QuitCode(), true);
}
