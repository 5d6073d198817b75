/*
 * Implements the run-time entry points for native tests on top of one shared FakeRuntime object.
 * Each call appends a line to its log, property reads and writes go through its number and text
 * stores, and its flags and hooks decide results and failures. Registry calls are reached through
 * ResolveDllCommand, which hands out the Fake* functions below. ResetFake deletes and replaces the
 * object, so references taken from Fake() before it dangle afterwards. At static initialisation,
 * text allocation is routed to FakeAllocate and fatal errors to FakeFatal, which throws.
 */
#include "tests/native/fake_runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <iconv.h>

#include "platform/portable/fatal.h"
#include "platform/portable/geometry.h"

// Linker-defined bounds running from the start of the program image to the end of its initialised
// data. ResetFake passes this span to RecordConstantRange.
extern "C" char __executable_start[];
extern "C" char edata[];

namespace {

// Created lazily by Fake and replaced by ResetFake. It is not freed otherwise.
FakeRuntime* g_fake = nullptr;

// Eight upper-case hex digits with zero padding: 0x6010001 gives "06010001".
std::string Hex(uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

// The only handle FakeOpenKey hands out. FakeQueryValue refuses any other key with 6.
void* const kOpenKey = reinterpret_cast<void*>(0x5A5A);

// The registry's names are ASCII here.
std::string Narrow(const char16_t* name) {
    std::string narrow;
    for (; *name; ++name) narrow += static_cast<char>(*name);
    return narrow;
}

// Records the requested access and logs the call. It fails with 2 when keyPresent is off, and
// otherwise counts the open, which FakeCloseKey undoes.
int32_t FakeOpenKey(void* root, const char16_t* path, uint32_t options, uint32_t access, void** key) {
    FakeRuntime& f = Fake();
    f.openAccess = access;
    f.log.push_back("RegOpenKeyExW " + Narrow(path) + " " + std::to_string(options));
    (void)root;
    if (!f.keyPresent) return 2;                                   // ERROR_FILE_NOT_FOUND
    // Any bit in the low 16 outside 0x0201 counts as writing: 0x0001 passes, while 0x0002 is
    // refused unless keyWritable is set.
    if ((access & ~0x0201u & 0xFFFF) && !f.keyWritable) return 5;  // ERROR_ACCESS_DENIED
    *key = kOpenKey;
    ++f.openKeys;
    return 0;
}

int32_t FakeCloseKey(void* key) {
    FakeRuntime& f = Fake();
    f.closedKeys.push_back(key);
    // Every key passed in is recorded, null included, but only a non-null key lowers the open
    // count.
    if (!key) return 6;  // ERROR_INVALID_HANDLE
    --f.openKeys;
    return 0;
}

int32_t FakeQueryValue(void* key, const char16_t* name, uint32_t* reserved, uint32_t* type, void* data,
                       uint32_t* size) {
    FakeRuntime& f = Fake();
    f.log.push_back("RegQueryValueExW " + Narrow(name) + (data ? " data" : " size"));
    // A non-null reserved pointer gets 87 before the key is even checked.
    if (reserved) return 87;
    if (key != kOpenKey) return 6;
    auto found = f.values.find(Narrow(name));
    if (found == f.values.end()) return 2;
    FakeRegistryValue& v = found->second;
    // When typeAtRead is set, it is reported only on reads with a buffer, so a size probe and the
    // read that follows it see different types.
    if (type) *type = data && v.typeAtRead ? v.typeAtRead : v.type;
    uint32_t needed = static_cast<uint32_t>(v.bytes.size());
    // growsBeforeRead makes the value 8 bytes larger between probe and read. A 10-byte value
    // probes as 10, then a 10-byte buffer gets 234 and a size of 18.
    if (data && v.growsBeforeRead) needed += 8;
    if (!data) {
        *size = needed;
        return 0;
    }
    if (*size < needed) {
        *size = needed;
        return 234;  // ERROR_MORE_DATA
    }
    std::memcpy(data, v.bytes.data(), v.bytes.size());
    *size = needed;
    return 0;
}

void* FakeAllocate(size_t size) {
    // While failAllocations is set, every allocation made through the installed text store returns
    // null.
    return Fake().failAllocations ? nullptr : std::malloc(size);
}

void FakeFatal(int32_t code, const char* message) {
    // Throwing lets a test catch a fatal error instead of the process ending. A null message
    // becomes empty.
    throw FatalError(code, message ? message : "");
}

// The fake stands where the run time would: its text store and fatal errors are in place before any test.
[[maybe_unused]] const bool kHostInstalled =
    (UseTextStore({FakeAllocate, std::free}), UseFatalHandler(FakeFatal), true);

}  // namespace

FakeRuntime& Fake() {
    // Created on first use, so calls made before any ResetFake still find an object.
    if (!g_fake) g_fake = new FakeRuntime();
    return *g_fake;
}

void ResetFake() {
    delete g_fake;
    g_fake = new FakeRuntime();
    RecordConstantRange(__executable_start, edata);
}

void RuntimeNotify(NotifyCode code, Routine routine) {
    Fake().log.push_back("RuntimeNotify " + std::to_string(code) + (routine ? " routine" : ""));
}

void LoadStartWindow(WindowNumber window) {
    Fake().log.push_back("LoadStartWindow " + Hex(window));
}

void RunMessageLoop() {
    Fake().log.push_back("RunMessageLoop");
}

bool LoadWindow(WindowValue window, WindowNumber owner, bool modal) {
    FakeRuntime& f = Fake();
    f.log.push_back("LoadWindow " + Hex(window.window) + " " + Hex(window.unit) + " owner " + Hex(owner) +
                    (modal ? " modal" : ""));
    // The hook runs after logging and before the result is returned, so a test can act while the
    // window is being loaded.
    if (f.onLoadWindow) f.onLoadWindow();
    return f.loadWindowResult;
}

void DestroyWindowDeferred(WindowValue window, DestroyWhen when) {
    Fake().log.push_back("DestroyWindowDeferred " + Hex(window.window) + " " + Hex(window.unit) +
                         (when == DestroyWhen::AtOnce ? " at once" : ""));
}

template <>
int32_t ReadProperty<int32_t>(WindowNumber w, UnitNumber u, int32_t p, int32_t index) {
    FakeRuntime& f = Fake();
    f.log.push_back("read " + Hex(u) + " " + std::to_string(p) + " " + std::to_string(index));
    // The index is logged but takes no part in the lookup, since values are keyed by window, unit
    // and property only.
    return f.Number(w, u, p);
}

template <>
Text ReadProperty<Text>(WindowNumber w, UnitNumber u, int32_t p, int32_t index) {
    FakeRuntime& f = Fake();
    f.log.push_back("read text " + Hex(u) + " " + std::to_string(p) + " " + std::to_string(index));
    std::string value = f.TextOf(w, u, p);
    // An empty stored text reads back as nullptr; anything else reads back as a fresh copy made by
    // CopyText.
    return value.empty() ? nullptr : CopyText(value.c_str());
}

void WriteProperty(WindowNumber w, UnitNumber u, int32_t p, int32_t index, int32_t value) {
    FakeRuntime& f = Fake();
    f.log.push_back("write " + Hex(u) + " " + std::to_string(p) + " " + std::to_string(index) + " " +
                    std::to_string(value));
    // The log keeps the requested value. The stored value is first passed through ClampGeometry
    // and then, for a top-level window's width, raised to minimumWindowWidth. With a minimum of
    // 200, writing 150 logs 150 and stores 200 if ClampGeometry leaves 150 as it is.
    value = ClampGeometry(p, value);
    bool topLevel = std::find(f.topLevelWindows.begin(), f.topLevelWindows.end(), u) != f.topLevelWindows.end();
    if (topLevel && p == kPropWidth) value = std::max(value, f.minimumWindowWidth);
    f.SetNumber(w, u, p, value);
}

void WriteProperty(WindowNumber w, UnitNumber u, int32_t p, int32_t index, const char* text) {
    FakeRuntime& f = Fake();
    f.log.push_back("write text " + Hex(u) + " " + std::to_string(p) + " " + std::to_string(index));
    // A null text is stored as empty, so it reads back as nullptr just like an empty one.
    f.texts[FakeRuntime::Key(w, u, p)] = text ? text : "";
}

int32_t SendWindowMessage(WindowValue window, int32_t message, int32_t wParam, int32_t lParam) {
    Fake().log.push_back("SendWindowMessage " + Hex(window.window) + " " + Hex(window.unit) + " " +
                         std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    // Always reports 0, whatever the message.
    return 0;
}

void ProcessPendingEvents() {
    FakeRuntime& f = Fake();
    // Passes are counted even when no hook is set.
    ++f.pendingEventPasses;
    if (f.onPendingEvents) f.onPendingEvents();
}

bool PlaySoundData(ByteBlock sound, bool loop) {
    Fake().log.push_back("PlaySoundData " + std::to_string(sound.size) + (loop ? " loop" : ""));
    // Keeps the block's first four bytes as its tag, such as "RIFF" for a WAV block.
    Fake().soundsPlayed.push_back(std::string(reinterpret_cast<const char*>(sound.data), 4));
    return true;
}

bool WriteBytesToFile(const char* path, ByteBlock bytes) {
    FakeRuntime& f = Fake();
    f.log.push_back(std::string("WriteBytesToFile ") + (path ? path : "(null)"));
    // Refuses when fileWritesFail is set or the path is null or empty. Otherwise the block
    // replaces any earlier write to the same path.
    if (f.fileWritesFail || !path || !*path) return false;
    f.files[path] = std::string(reinterpret_cast<const char*>(bytes.data), bytes.size);
    return true;
}

Text WideToText(const char16_t* text, int32_t length) {
    // Stops at the first NUL or after length units, with a negative length counting as 0. An empty
    // result gives nullptr.
    std::u16string wide(text, std::find(text, text + std::max(length, 0), u'\0'));
    if (wide.empty()) return nullptr;
    iconv_t gbk = iconv_open("GBK", "UTF-16LE");
    char* in = reinterpret_cast<char*>(&wide[0]);
    size_t inLeft = wide.size() * 2;
    // The output buffer is twice the input bytes: 3 characters give 6 bytes in and 12 bytes of
    // room. The unused tail is cut off after conversion.
    std::string out(inLeft * 2, '\0');
    char* outNext = &out[0];
    size_t outLeft = out.size();
    iconv(gbk, &in, &inLeft, &outNext, &outLeft);
    iconv_close(gbk);
    out.resize(out.size() - outLeft);
    return CopyText(out.c_str());
}

void* ResolveDllCommand(int32_t entry) {
    // Entry 0 opens a key, 1 closes it, and 2 to 4 all query a value. Any other entry is a fatal
    // error with code 0.
    switch (entry) {
    case 0: return reinterpret_cast<void*>(FakeOpenKey);
    case 1: return reinterpret_cast<void*>(FakeCloseKey);
    case 2:
    case 3:
    case 4: return reinterpret_cast<void*>(FakeQueryValue);
    }
    throw FatalError(0, "no DLL command " + std::to_string(entry));
}
