// A fake run time for the native tests: properties in a table, calls in a log,
// a registry and a file system that the tests set up.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/portable/runtime.h"

struct FatalError : std::runtime_error {
    FatalError(int32_t code, const std::string& message) : std::runtime_error(message), code(code) {}
    int32_t code;
};

struct FakeRegistryValue {
    uint32_t type = 1;
    std::string bytes;
    // A string read fails as if the value had grown after the size query.
    bool growsBeforeRead = false;
    // When nonzero: the type the value has been rewritten to by the time of the read, bytes kept.
    uint32_t typeAtRead = 0;
};

struct FakeRuntime {
    std::vector<std::string> log;
    bool failAllocations = false;

    // Unit properties, keyed by window, unit, property.
    using Key = std::tuple<WindowNumber, UnitNumber, int32_t>;
    std::map<Key, int32_t> numbers;
    std::map<Key, std::string> texts;
    // A minimum the "window system" holds top-level widths to (0: none).
    int32_t minimumWindowWidth = 0;
    std::vector<WindowNumber> topLevelWindows;

    int32_t pendingEventPasses = 0;
    std::function<void()> onPendingEvents;
    std::function<void()> onLoadWindow;
    bool loadWindowResult = true;

    std::map<std::string, std::string> files;  // path -> bytes written
    bool fileWritesFail = false;
    std::vector<std::string> soundsPlayed;

    bool keyPresent = false;
    bool keyWritable = true;
    uint32_t openAccess = 0;
    std::map<std::string, FakeRegistryValue> values;
    int openKeys = 0;
    std::vector<void*> closedKeys;

    int32_t Number(WindowNumber w, UnitNumber u, int32_t p) { return numbers[Key(w, u, p)]; }
    void SetNumber(WindowNumber w, UnitNumber u, int32_t p, int32_t v) { numbers[Key(w, u, p)] = v; }
    std::string TextOf(WindowNumber w, UnitNumber u, int32_t p) { return texts[Key(w, u, p)]; }
};

FakeRuntime& Fake();
// Starts every test from a clean fake (and records the program's constants for FreeText).
void ResetFake();
