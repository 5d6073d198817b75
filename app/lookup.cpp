// The install folder: the game client's registry value, shown in the folder box at start.
#include "app/switcher.h"

#include <string>

namespace {

// Numbers of the program's DLL commands (the table is in routines.cpp).
enum : int32_t {
    kRegOpenKeyEx = 0,
    kRegCloseKey = 1,
    kRegQuerySize = 2,
    kRegQueryText = 3,
    kRegQueryNumber = 4,
};

using OpenKeyFunction = int32_t(DLL_COMMAND_CALL*)(RegistryKey, const char16_t*, uint32_t, uint32_t, RegistryKey*);
using CloseKeyFunction = int32_t(DLL_COMMAND_CALL*)(RegistryKey);
using QueryValueFunction = int32_t(DLL_COMMAND_CALL*)(RegistryKey, const char16_t*, uint32_t*, uint32_t*, void*,
                                                      uint32_t*);

constexpr uint32_t kTypeString = 1;  // REG_SZ
constexpr uint32_t kTypeNumber = 4;  // REG_DWORD
// KEY_QUERY_VALUE: reading one value needs no more. KEY_WOW64_32KEY: the client's
// 32-bit installer writes to the 32-bit view, which every build must read.
constexpr uint32_t kReadAccess = 0x0001 | 0x0200;

const RegistryKey kLocalMachine =
    reinterpret_cast<RegistryKey>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002)));
// Read in UTF-16: the system's 8-bit calls would give the folder in whatever code page the system
// uses, not in GBK.
const char16_t kClientKey[] = u"SOFTWARE\\Tencent\\LOL";
const char16_t kInstallPathValue[] = u"InstallPath";

}  // namespace

void OnMainWindowCreated() {
    Text folder = ReadRegistryText(kLocalMachine, kClientKey, kInstallPathValue);
    WriteProperty(kMainWindow, kFolderEdit, kPropCaption, kWholeProperty, folder);
    FreeText(folder);
}

Text ReadRegistryText(RegistryKey root, const char16_t* keyPath, const char16_t* valueName) {
    RegistryKey key = nullptr;
    Text text = nullptr;
    CallDllCommand<OpenKeyFunction>(kRegOpenKeyEx, root, keyPath, 0u, kReadAccess, &key);
    QueryRegistryValue(key, valueName, text);
    CallDllCommand<CloseKeyFunction>(kRegCloseKey, key);
    return text;
}

// Each read is given exactly the room its buffer has: the size the registry reports for a value
// says nothing about the room a number needs, and the value may change between the queries.
int32_t QueryRegistryValue(RegistryKey key, const char16_t* valueName, Text& text) {
    uint32_t type = 0;
    uint32_t size = 0;
    int32_t status = CallDllCommand<QueryValueFunction>(kRegQuerySize, key, valueName, nullptr, &type, nullptr, &size);
    if (type == kTypeString) {
        // Whole UTF-16 units for size bytes, and a terminator the read cannot reach.
        std::u16string buffer(size / 2 + 1, u'\0');
        status = CallDllCommand<QueryValueFunction>(kRegQueryText, key, valueName, nullptr, &type,
                                                    static_cast<void*>(&buffer[0]), &size);
        if (status == 0 && type == kTypeString) {
            Text read = WideToText(buffer.c_str(), static_cast<int32_t>(size / 2));
            FreeText(text);
            text = read;
        }
    }
    if (type == kTypeNumber) {
        uint32_t number = 0;
        size = sizeof number;
        status = CallDllCommand<QueryValueFunction>(kRegQueryNumber, key, valueName, nullptr, &type,
                                                    static_cast<void*>(&number), &size);
    } else if (type != kTypeString) {
        status = -1;
    }
    return status;
}
