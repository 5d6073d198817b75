// The install-folder lookup over a fake registry.
#include <gtest/gtest.h>

#include <string>

#include "app/switcher.h"
#include "tests/native/fake_runtime.h"

namespace {

// Cast through int32_t first, so a 64-bit build sign-extends the value and the high bit fills the
// upper half: the pointer becomes 0xFFFFFFFF80000002 rather than 0x0000000080000002.
const void* const kLocalMachine = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002)));

// One registry setup and the folder text it must produce. keyPresent and keyWritable go to the
// fake key, valuePresent decides whether an "InstallPath" value exists, and type, bytes, grows and
// typeAtRead fill that value.
struct Case {
    const char* name;
    bool keyPresent;
    bool keyWritable;
    bool valuePresent;
    uint32_t type;
    std::string bytes;
    bool grows;
    const char* expected;  // nullptr: the box stays empty
    uint32_t typeAtRead = 0;
};

// A registry string as the system stores it: UTF-16 bytes.
std::string Utf16(const std::u16string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// Adds one UTF-16 NUL, so Sz(u"ab") is 6 bytes: two characters and the terminator, two bytes each.
std::string Sz(const std::u16string& s) {
    return Utf16(s + u'\0');
}

// 5000 characters, so the "very long" case expects the whole text back rather than one cut to a
// fixed buffer.
const std::string kLong(5000, 'x');
const std::u16string kLongWide(5000, u'x');

// Only type 1 with at least one character fills the box. A missing terminator is accepted, a
// trailing odd byte is dropped, the text stops at its first NUL, and blanks and percent signs are
// kept unexpanded.
const Case kCases[] = {
    {"string", true, true, true, 1, Sz(u"C:\\Game\\英雄联盟"), false, "C:\\Game\\英雄联盟"},
    {"key absent", false, true, false, 1, "", false, nullptr},
    {"key readable only", true, false, true, 1, Sz(u"D:\\LOL"), false, "D:\\LOL"},
    {"value absent", true, true, false, 1, "", false, nullptr},
    {"expandable string", true, true, true, 2, Sz(u"%ProgramFiles%\\LOL"), false, nullptr},
    {"binary", true, true, true, 3, "abc", false, nullptr},
    {"number", true, true, true, 4, std::string("\x01\0\0\0", 4), false, nullptr},
    {"multi-string", true, true, true, 7, Utf16(std::u16string(u"a\0b\0\0", 5)), false, nullptr},
    {"zero bytes", true, true, true, 1, "", false, nullptr},
    {"empty with its NUL", true, true, true, 1, Sz(u""), false, nullptr},
    {"no terminating NUL", true, true, true, 1, Utf16(u"E:\\Games"), false, "E:\\Games"},
    {"odd byte count", true, true, true, 1, Utf16(u"E:\\Games") + "\x01", false, "E:\\Games"},
    {"NUL inside", true, true, true, 1, Sz(std::u16string(u"C:\\A\0B", 6)), false, "C:\\A"},
    {"kept as stored", true, true, true, 1, Sz(u" C:\\%GAME%\\ "), false, " C:\\%GAME%\\ "},
    {"very long", true, true, true, 1, Sz(kLongWide), false, kLong.c_str()},
    {"grew before the read", true, true, true, 1, Sz(u"C:\\Game"), true, nullptr},
    // The registry does not hold a number to 4 bytes.
    {"number of 8 bytes", true, true, true, 4, std::string(8, '\x7F'), false, nullptr},
    {"number of 4 KB", true, true, true, 4, std::string(4096, '\x7F'), false, nullptr},
    {"string turned number before the read", true, true, true, 1, std::string(4096, '\x7F'), false, nullptr, 4},
};

class Lookup : public ::testing::TestWithParam<Case> {};

TEST_P(Lookup, FillsTheFolderBox) {
    const Case& c = GetParam();
    ResetFake();
    FakeRuntime& f = Fake();
    f.keyPresent = c.keyPresent;
    f.keyWritable = c.keyWritable;
    if (c.valuePresent) f.values["InstallPath"] = FakeRegistryValue{c.type, c.bytes, c.grows, c.typeAtRead};
    // Baseline taken after the fake is set up, so any text the lookup allocates and keeps shows as
    // a difference.
    const int32_t live = LiveTextCount();

    OnMainWindowCreated();

    EXPECT_EQ(f.TextOf(kMainWindow, kFolderEdit, 8), c.expected ? c.expected : "");
    EXPECT_EQ(LiveTextCount(), live) << "a text was not freed";
    EXPECT_EQ(f.openKeys, 0) << "the key was left open";
    ASSERT_EQ(f.closedKeys.size(), 1u) << "RegCloseKey is called once, open or not";
    // The handle passed to close is null exactly when the key was absent; a read-only key still
    // gives a real handle.
    EXPECT_EQ(f.closedKeys[0] == nullptr, !c.keyPresent);
    // Reading one value asks for the query right alone, in the 32-bit view.
    EXPECT_EQ(f.openAccess, 0x0201u);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "key absent" becomes key_absent.
INSTANTIATE_TEST_SUITE_P(Values, Lookup, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Status 0 for types 1 and 4, -1 for types 2 and 3.
TEST(QueryRegistryValue, StatusByType) {
    struct StatusCase {
        uint32_t type;
        std::string bytes;
        int32_t status;
    } cases[] = {{1, Sz(u"x"), 0}, {4, std::string(4, '\0'), 0}, {2, Sz(u"x"), -1}, {3, "x", -1}};
    for (const StatusCase& c : cases) {
        ResetFake();
        Fake().keyPresent = true;
        Fake().values["V"] = FakeRegistryValue{c.type, c.bytes, false};
        Text text = nullptr;
        void* key = nullptr;
        using Open = int32_t (*)(void*, const char16_t*, uint32_t, uint32_t, void**);
        // Command 0 is called through the open signature only to get a key handle from the fake
        // registry for QueryRegistryValue.
        reinterpret_cast<Open>(ResolveDllCommand(0))(nullptr, u"K", 0, 1, &key);
        EXPECT_EQ(QueryRegistryValue(key, u"V", text), c.status) << c.type;
        // Frees whatever the read left in text, so each round starts with nothing held.
        FreeText(text);
    }
    ResetFake();
    Text text = nullptr;
    // A null key gives no type to read, so the call fails and leaves text untouched.
    EXPECT_EQ(QueryRegistryValue(nullptr, u"V", text), -1) << "no key: no type";
    EXPECT_EQ(text, nullptr);
}

TEST(QueryRegistryValue, ReplacesThePreviousTextOnlyOnARead) {
    ResetFake();
    FakeRuntime& f = Fake();
    f.keyPresent = true;
    f.values["S"] = FakeRegistryValue{1, Sz(u"new"), false};
    f.values["N"] = FakeRegistryValue{4, std::string(4, '\0'), false};
    void* key = nullptr;
    using Open = int32_t (*)(void*, const char16_t*, uint32_t, uint32_t, void**);
    reinterpret_cast<Open>(ResolveDllCommand(0))(const_cast<void*>(kLocalMachine), u"K", 0, 1, &key);
    const int32_t live = LiveTextCount();
    Text text = CopyText("old");
    // A number value is read successfully but leaves text as it was; only the string read below
    // swaps "old" for "new", and the unchanged live count then shows "old" was freed.
    QueryRegistryValue(key, u"N", text);
    EXPECT_STREQ(text, "old");
    QueryRegistryValue(key, u"S", text);
    EXPECT_STREQ(text, "new");
    FreeText(text);
    EXPECT_EQ(LiveTextCount(), live);
}

}  // namespace
