// The text operations on GBK byte strings, and the store behind them.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "platform/portable/fatal.h"
#include "platform/portable/number_text.h"
#include "tests/native/fake_runtime.h"

namespace {

// Takes ownership of t, frees it and returns a copy, so each expectation also gives the text back.
// Null becomes "<null>" so a null result can be told apart from an empty one.
std::string Value(Text t) {
    std::string s = t ? t : "<null>";
    FreeText(t);
    return s;
}

// The live-text count is sampled before and compared after each test, so any allocated text left
// unfreed fails that test.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFake();
        live = LiveTextCount();
    }
    void TearDown() override { EXPECT_EQ(LiveTextCount(), live) << "a text was not given back"; }
    int32_t live = 0;
};

// Length is in bytes, not characters: each GBK character here counts two.
TEST_F(TextTest, LengthCountsBytes) {
    EXPECT_EQ(TextLength(nullptr), 0);
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLength("abc"), 3);
    EXPECT_EQ(TextLength("确　定"), 6);  // three GBK characters
}

// n ≤ 0, a null text or an empty text gives null, and an n past the end clamps to the whole text.
// Counting stops at an embedded NUL, so "ab\0cd" with 5 gives "ab". Because n counts bytes, 2
// bytes of "确定" is its first character.
TEST_F(TextTest, LeftPart) {
    struct Case {
        const char* text;
        int32_t n;
        const char* expected;
    } cases[] = {
        {"abcdef", 3, "abc"},    {"abcdef", 6, "abcdef"},  {"abcdef", 99, "abcdef"},
        {"abcdef", 0, "<null>"}, {"abcdef", -5, "<null>"}, {nullptr, 3, "<null>"},
        {"", 3, "<null>"},       {"ab\0cd", 5, "ab"},      {"确定", 2, "确"},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(TextLeft(c.text, c.n)), c.expected) << c.n;
}

// A count ≤ 0, a null text or an empty text gives null rather than an empty allocation.
TEST_F(TextTest, Repeat) {
    struct Case {
        int32_t count;
        const char* text;
        const char* expected;
    } cases[] = {
        {3, "0", "000"},     {1, "ab", "ab"},        {2, "确", "确确"}, {0, "0", "<null>"},
        {-1, "0", "<null>"}, {4, nullptr, "<null>"}, {4, "", "<null>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(RepeatText(c.count, c.text)), c.expected) << c.count;
}

// Null inputs count as empty. Even two nulls yield an allocated empty text, which must still be
// freed.
TEST_F(TextTest, ConcatenationIsNeverNull) {
    EXPECT_EQ(Value(ConcatText("C:\\Game", "\\TCLS")), "C:\\Game\\TCLS");
    EXPECT_EQ(Value(ConcatText(nullptr, "\\TCLS")), "\\TCLS");
    EXPECT_EQ(Value(ConcatText("a", nullptr)), "a");
    Text empty = ConcatText(nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    FreeText(empty);
}

// Fractions truncate toward zero, and values beyond the 32-bit range saturate at INT32_MAX or
// INT32_MIN.
TEST_F(TextTest, ToIntegerTruncatesTowardZero) {
    struct Case {
        double value;
        int32_t expected;
    } cases[] = {{13.5, 13},   {-13.5, -13},        {0.99, 0},           {-0.99, 0},
                 {397.0, 397}, {2.0e12, INT32_MAX}, {-2.0e12, INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(ToInteger(c.value), c.expected) << c.value;
}

// Red lands in the low byte and blue in the third (0x00BBGGRR). Each component is taken mod 256,
// so 256, 257, 258 gives 0, 1, 2 → 0x020100, and −1 gives 255.
TEST_F(TextTest, ColourComponentsAreTakenModulo256) {
    struct Case {
        int32_t r, g, b;
        uint32_t expected;
    } cases[] = {{50, 50, 50, 0x323232u},
                 {255, 0, 0, 0x0000FFu},
                 {0, 0, 255, 0xFF0000u},
                 {256, 257, 258, 0x020100u},
                 {-1, 0, 0, 0x0000FFu}};
    for (const Case& c : cases) EXPECT_EQ(MakeColour(c.r, c.g, c.b), c.expected);
}

// Null, a static array and a literal must all pass through FreeText without effect; TearDown's
// count check confirms nothing was counted as freed.
TEST_F(TextTest, FreeIgnoresNullAndStoredConstants) {
    static const char kStored[] = "stored";
    FreeText(nullptr);
    FreeText(kStored);
    FreeText("literal");
}

// Stored constants outlive every user (a sound plays from them in place); anything else is copied.
TEST_F(TextTest, WholeBlocksAmongTheStoredConstants) {
    // A whole static array counts as a stored constant, and so does a zero-length block inside it.
    // A stack buffer and a null pointer do not.
    static const char stored[16] = "constant bytes";
    char onStack[16] = {};
    struct Case {
        const void* begin;
        size_t size;
        bool expected;
    } cases[] = {
        {stored, sizeof stored, true},
        {stored + 4, 0, true},
        {onStack, sizeof onStack, false},
        {nullptr, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsStoredConstant(c.begin, c.size), c.expected) << c.size;

    // RecordConstantRange adds [range, range + 64) as a stored-constant range. Four bytes at
    // offset 60 end exactly at the bound, five run one past it, and a block starting at the end is
    // outside even with size 0. SIZE_MAX would wrap the end pointer and must still be rejected.
    char range[64];
    RecordConstantRange(range, range + sizeof range);
    EXPECT_TRUE(IsStoredConstant(range + 60, 4));
    EXPECT_FALSE(IsStoredConstant(range + 60, 5)) << "runs past the end";
    EXPECT_FALSE(IsStoredConstant(range + 64, 0)) << "starts at the end";
    EXPECT_FALSE(IsStoredConstant(range + 1, SIZE_MAX)) << "no wrap-around";
}

// Null copies to null, but an empty text copies to a real allocation.
TEST_F(TextTest, CopyOfNullIsNull) {
    EXPECT_EQ(CopyText(nullptr), nullptr);
    EXPECT_EQ(Value(CopyText("")), "");
}

// failAllocations makes the fake's allocations fail. The message carries the requested byte count,
// for example 3 bytes plus a terminator = 4 for "ab" + "c".
TEST_F(TextTest, ExhaustedMemoryIsFatalWithTheByteCount) {
    struct Case {
        std::function<void()> allocate;
        const char* message;
    } cases[] = {
        {[] {
             Fake().failAllocations = true;
             AllocateText(100);
         },
         "分配 100 字节内存失败!"},
        {[] {
             Fake().failAllocations = true;
             ConcatText("ab", "c");
         },
         "分配 4 字节内存失败!"},
        {[] { RepeatText(0x7FFFFFFF, "0123456789"); }, "分配 21474836471 字节内存失败!"},
    };
    // Every case must throw FatalError with code 0; ADD_FAILURE catches a case that returns
    // normally.
    for (const Case& c : cases) {
        try {
            c.allocate();
            ADD_FAILURE() << "no fatal error for " << c.message;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code, 0);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The flag is cleared after each case, whether or not it threw, so the next case allocates
        // normally.
        Fake().failAllocations = false;
    }
}

// Padding goes between the sign and the digits ("-005"), and hex digits are upper case. LLONG_MIN,
// whose magnitude no long long can hold, must still print in full in base 2.
TEST(NumberText, BasesPaddingAndSigns) {
    struct Case {
        long long value;
        int base, minimumDigits;
        const char* expected;
    } cases[] = {
        {0, 10, 1, "0"},
        {21474836471LL, 10, 1, "21474836471"},
        {0x52010060, 16, 8, "52010060"},
        {0xABC, 16, 8, "00000ABC"},
        {0xFFFFFFFFLL, 16, 8, "FFFFFFFF"},
        {-5, 10, 3, "-005"},
        {LLONG_MIN, 2, 1, "-1000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value, c.base, c.minimumDigits), c.expected) << c.expected;
}

// Code 0 leaves out the code line and an empty message leaves out the message line. All lines end
// in CRLF with a blank line after the heading.
TEST(FatalText, Layout) {
    EXPECT_EQ(FormatFatalText(0, "载入启动窗口失败"), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
    EXPECT_EQ(FormatFatalText(5, ""), "运行时出错!\r\n\r\n错误代码：5\r\n\r\n");
    EXPECT_EQ(FormatFatalText(-2, "x"), "运行时出错!\r\n\r\n错误代码：-2\r\n\r\n错误信息：x\r\n");
}

}  // namespace
