// The install-folder lookup over a fake registry.
#include <gtest/gtest.h>

#include <string>

#include "app/switcher.h"
#include "tests/native/fake_runtime.h"

namespace {

const void* const kLocalMachine = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002)));

struct Case {
    const char* name;
    bool keyPresent;
    bool keyWritable;
    bool valuePresent;
    uint32_t type;
    std::string bytes;
    bool grows;
    const char* expected;  // nullptr: the box stays empty
};

std::string Sz(const std::string& s) {
    return s + std::string(1, '\0');
}

const std::string kLong(5000, 'x');

const Case kCases[] = {
    {"string", true, true, true, 1, Sz("C:\\Game\\英雄联盟"), false, "C:\\Game\\英雄联盟"},
    {"key absent", false, true, false, 1, "", false, nullptr},
    {"key readable only", true, false, true, 1, Sz("D:\\LOL"), false, "D:\\LOL"},
    {"value absent", true, true, false, 1, "", false, nullptr},
    {"expandable string", true, true, true, 2, Sz("%ProgramFiles%\\LOL"), false, nullptr},
    {"binary", true, true, true, 3, "abc", false, nullptr},
    {"number", true, true, true, 4, std::string("\x01\0\0\0", 4), false, nullptr},
    {"multi-string", true, true, true, 7, std::string("a\0b\0\0", 5), false, nullptr},
    {"zero bytes", true, true, true, 1, "", false, nullptr},
    {"empty with its NUL", true, true, true, 1, Sz(""), false, nullptr},
    {"no terminating NUL", true, true, true, 1, "E:\\Games", false, "E:\\Games"},
    {"NUL inside", true, true, true, 1, Sz(std::string("C:\\A\0B", 6)), false, "C:\\A"},
    {"kept as stored", true, true, true, 1, Sz(" C:\\%GAME%\\ "), false, " C:\\%GAME%\\ "},
    {"very long", true, true, true, 1, Sz(kLong), false, kLong.c_str()},
    {"grew before the read", true, true, true, 1, Sz("C:\\Game"), true, nullptr},
};

class Lookup : public ::testing::TestWithParam<Case> {};

TEST_P(Lookup, FillsTheFolderBox) {
    const Case& c = GetParam();
    ResetFake();
    FakeRuntime& f = Fake();
    f.keyPresent = c.keyPresent;
    f.keyWritable = c.keyWritable;
    if (c.valuePresent) f.values["InstallPath"] = FakeRegistryValue{c.type, c.bytes, c.grows};
    const int32_t live = LiveTextCount();

    OnMainWindowCreated();

    EXPECT_EQ(f.TextOf(kMainWindow, kFolderEdit, 8), c.expected ? c.expected : "");
    EXPECT_EQ(LiveTextCount(), live) << "a text was not freed";
    EXPECT_EQ(f.openKeys, 0) << "the key was left open";
    ASSERT_EQ(f.closedKeys.size(), 1u) << "RegCloseKey is called once, open or not";
    EXPECT_EQ(f.closedKeys[0] == nullptr, !c.keyPresent);
    // Reading one value asks for the query right alone, in the 32-bit view.
    EXPECT_EQ(f.openAccess, 0x0201u);
}

INSTANTIATE_TEST_SUITE_P(Values, Lookup, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(QueryRegistryValue, StatusByType) {
    struct StatusCase {
        uint32_t type;
        std::string bytes;
        int32_t status;
    } cases[] = {{1, Sz("x"), 0}, {4, std::string(4, '\0'), 0}, {2, Sz("x"), -1}, {3, "x", -1}};
    for (const StatusCase& c : cases) {
        ResetFake();
        Fake().keyPresent = true;
        Fake().values["V"] = FakeRegistryValue{c.type, c.bytes, false};
        Text text = nullptr;
        void* key = nullptr;
        using Open = int32_t (*)(void*, const char*, uint32_t, uint32_t, void**);
        reinterpret_cast<Open>(ResolveDllCommand(0))(nullptr, "K", 0, 1, &key);
        EXPECT_EQ(QueryRegistryValue(key, "V", text), c.status) << c.type;
        FreeText(text);
    }
    ResetFake();
    Text text = nullptr;
    EXPECT_EQ(QueryRegistryValue(nullptr, "V", text), -1) << "no key: no type";
    EXPECT_EQ(text, nullptr);
}

TEST(QueryRegistryValue, ReplacesThePreviousTextOnlyOnARead) {
    ResetFake();
    FakeRuntime& f = Fake();
    f.keyPresent = true;
    f.values["S"] = FakeRegistryValue{1, Sz("new"), false};
    f.values["N"] = FakeRegistryValue{4, std::string(4, '\0'), false};
    void* key = nullptr;
    using Open = int32_t (*)(void*, const char*, uint32_t, uint32_t, void**);
    reinterpret_cast<Open>(ResolveDllCommand(0))(const_cast<void*>(kLocalMachine), "K", 0, 1, &key);
    const int32_t live = LiveTextCount();
    Text text = CopyText("old");
    QueryRegistryValue(key, "N", text);
    EXPECT_STREQ(text, "old");
    QueryRegistryValue(key, "S", text);
    EXPECT_STREQ(text, "new");
    FreeText(text);
    EXPECT_EQ(LiveTextCount(), live);
}

}  // namespace
