// The notice window sized around its text, and its pointer handlers, over the fake run time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/switcher.h"
#include "tests/native/fake_runtime.h"

namespace {

// Every fake-runtime lookup in this file goes through W, the notice window's number.
constexpr WindowNumber W = kNoticeWindowNumber;

// Seeds the fake with the notice's stored geometry and makes the notice window unit the only
// top-level window. The window is 355×124 at (windowLeft, 478), the label 51×24 at (144, 30) and
// the button 343×40 at (9, 75). The default left of 782 puts the window's centre at 782 + 355/2 =
// 959.5, which every row's edgeMove is measured against.
void StoredGeometry(int32_t windowLeft = 782) {
    FakeRuntime& f = Fake();
    f.topLevelWindows = {kNoticeWindowUnit};
    auto set = [&](UnitNumber u, int32_t l, int32_t t, int32_t w, int32_t h) {
        f.SetNumber(W, u, kPropLeft, l);
        f.SetNumber(W, u, kPropTop, t);
        f.SetNumber(W, u, kPropWidth, w);
        f.SetNumber(W, u, kPropHeight, h);
    };
    set(kNoticeWindowUnit, windowLeft, 478, 355, 124);
    set(kNoticeLabel, 144, 30, 51, 24);
    set(kNoticeButton, 9, 75, 343, 40);
}

// One worked row. bytes is the length of an all-'x' notice text, and 0 means the text stays null.
// The other fields are the geometry expected after OnNoticeWindowCreated, and edgeMove is the
// window's final left minus 782.
struct Row {
    int32_t bytes;
    int32_t labelLeft, labelWidth, labelHeight;
    int32_t windowWidth, windowHeight;
    int32_t buttonLeft, buttonTop, buttonWidth;
    int32_t edgeMove;
};

// Each case starts from a reset fake, a null NoticeText and fresh geometry, so no row sees text or
// sizes left by the row before. TearDown frees the text again so later suites begin with null.
class Sizing : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ResetFake();
        FreeText(NoticeText);
        NoticeText = nullptr;
        StoredGeometry();
    }
    void TearDown() override {
        FreeText(NoticeText);
        NoticeText = nullptr;
    }
};

TEST_P(Sizing, MatchesTheWorkedValues) {
    const Row& r = GetParam();
    FakeRuntime& f = Fake();
    // With 0 bytes nothing is allocated, so the null-text path is what that row checks.
    if (r.bytes > 0) NoticeText = RepeatText(r.bytes, "x");

    OnNoticeWindowCreated();

    // Property 8 of the label is its caption; a null notice must show as an empty caption.
    EXPECT_EQ(f.TextOf(W, kNoticeLabel, 8), NoticeText ? NoticeText : "");
    EXPECT_EQ(f.Number(W, kNoticeLabel, kPropLeft), r.labelLeft);
    EXPECT_EQ(f.Number(W, kNoticeLabel, kPropTop), 30);
    EXPECT_EQ(f.Number(W, kNoticeLabel, kPropWidth), r.labelWidth);
    EXPECT_EQ(f.Number(W, kNoticeLabel, kPropHeight), r.labelHeight);
    EXPECT_EQ(f.Number(W, kNoticeWindowUnit, kPropWidth), r.windowWidth);
    EXPECT_EQ(f.Number(W, kNoticeWindowUnit, kPropHeight), r.windowHeight);
    EXPECT_EQ(f.Number(W, kNoticeWindowUnit, kPropTop), 478) << "the top edge never moves";
    EXPECT_EQ(f.Number(W, kNoticeButton, kPropLeft), r.buttonLeft);
    EXPECT_EQ(f.Number(W, kNoticeButton, kPropTop), r.buttonTop);
    EXPECT_EQ(f.Number(W, kNoticeButton, kPropWidth), r.buttonWidth);
    EXPECT_EQ(f.Number(W, kNoticeButton, kPropHeight), 40);
    EXPECT_EQ(f.Number(W, kNoticeWindowUnit, kPropLeft) - 782, r.edgeMove);
    // The growth runs one pass of pending events per byte, so an empty or null text runs none.
    EXPECT_EQ(f.pendingEventPasses, r.bytes) << "events are processed once per byte";
}

// The rows follow one arithmetic. The label is 9 px per byte plus 1, capped at 900. The window is
// 25 wider than the label, the button 18 narrower than the window, and the label left is half the
// window minus half the label, truncated. The window keeps its centre: 44 bytes gives 397 → 422
// wide, 959.5 − 211 = 748.5 → 748, which is −34. Height adds 20 per full 100 bytes and stops at
// 744 by 3626 bytes.
INSTANTIATE_TEST_SUITE_P(
    WorkedTable, Sizing,
    ::testing::Values(Row{0, 12, 1, 24, 26, 124, 9, 75, 8, 164}, Row{1, 12, 10, 24, 35, 124, 9, 75, 17, 160},
                      Row{24, 12, 217, 24, 242, 124, 9, 75, 224, 56}, Row{44, 12, 397, 24, 422, 124, 9, 75, 404, -34},
                      Row{48, 12, 433, 24, 458, 124, 9, 75, 440, -52}, Row{99, 12, 892, 24, 917, 124, 9, 75, 899, -281},
                      Row{100, 12, 900, 44, 925, 144, 9, 95, 907, -285},
                      Row{199, 12, 900, 44, 925, 144, 9, 95, 907, -285},
                      Row{200, 12, 900, 64, 925, 164, 9, 115, 907, -285},
                      Row{3626, 12, 900, 744, 925, 844, 9, 795, 907, -285},
                      Row{5000, 12, 900, 744, 925, 844, 9, 795, 907, -285}));

// The literal is 44 GBK bytes (spaces, 19 two-byte characters and "TGP"), so its width matches the
// 44-byte row: 44 × 9 + 1 = 397.
TEST(SizingEdges, NoticeTextSizesByByteCountOfGbk) {
    ResetFake();
    StoredGeometry();
    NoticeText = CopyText(" 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP");
    OnNoticeWindowCreated();
    EXPECT_EQ(Fake().Number(W, kNoticeLabel, kPropWidth), 397);
    FreeText(NoticeText);
    NoticeText = nullptr;
}

// The hook pins the label at 900 on every pass. Exactly 900 keeps the single-line height of 24,
// and the window becomes 900 + 25 = 925 wide.
TEST(SizingEdges, ExactlyNineHundredIsNotCut) {
    ResetFake();
    StoredGeometry();
    NoticeText = CopyText("x");
    // Something that runs during the growth leaves the label at exactly 900.
    Fake().onPendingEvents = [] { Fake().SetNumber(W, kNoticeLabel, kPropWidth, 900); };
    OnNoticeWindowCreated();
    EXPECT_EQ(Fake().Number(W, kNoticeLabel, kPropWidth), 900);
    EXPECT_EQ(Fake().Number(W, kNoticeLabel, kPropHeight), 24) << "no extra height at exactly 900";
    EXPECT_EQ(Fake().Number(W, kNoticeWindowUnit, kPropWidth), 925);
    FreeText(NoticeText);
    NoticeText = nullptr;
}

// Left 20 puts the centre at 197.5, and the 422-wide window then starts at −13.5. Truncation
// toward zero gives −13, not −14.
TEST(SizingEdges, NegativeLeftEdgeTruncatesTowardZero) {
    ResetFake();
    StoredGeometry(20);
    NoticeText = RepeatText(44, "x");
    OnNoticeWindowCreated();
    EXPECT_EQ(Fake().Number(W, kNoticeWindowUnit, kPropLeft), -13);
    FreeText(NoticeText);
    NoticeText = nullptr;
}

// The fake refuses widths under 120, so the layout must use the width it reads back. The button is
// then 120 − 18 = 102 wide and the label left is 60 − 0.5 = 59.5 → 59.
TEST(SizingEdges, AMinimumWindowWidthCentresByTheWidthReadBack) {
    ResetFake();
    StoredGeometry();
    Fake().minimumWindowWidth = 120;
    OnNoticeWindowCreated();  // null text: the window would be 26 wide
    EXPECT_EQ(Fake().Number(W, kNoticeWindowUnit, kPropWidth), 120);
    EXPECT_EQ(Fake().Number(W, kNoticeButton, kPropWidth), 102);
    EXPECT_EQ(Fake().Number(W, kNoticeButton, kPropLeft), 9);
    EXPECT_EQ(Fake().Number(W, kNoticeLabel, kPropLeft), 59);  // 60 - 0.5
}

// A new notice arrives on the third pass, yet the growth still runs all 10 passes. It ends at 10 ×
// 9 + 1 = 91 wide with the original ten-byte caption.
TEST(SizingEdges, TheGrowthKeepsItsStepCountWhenTheTextChangesInside) {
    ResetFake();
    StoredGeometry();
    NoticeText = RepeatText(10, "x");
    int passes = 0;
    Fake().onPendingEvents = [&] {
        if (++passes == 3) ShowNotice(1, "a much longer text that arrived during the growth");
    };
    OnNoticeWindowCreated();
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(Fake().Number(W, kNoticeLabel, kPropWidth), 91);
    EXPECT_EQ(Fake().TextOf(W, kNoticeLabel, 8), "xxxxxxxxxx");
    FreeText(NoticeText);
    NoticeText = nullptr;
}

// Each pointer or click handler must make exactly one runtime call, matching the logged string
// exactly.
TEST(Interaction, HandlersCallTheRunTimeOnce) {
    struct Case {
        std::function<void()> handler;
        const char* call;
    } cases[] = {
        {[] { OnNoticeButtonEnter(0x1, 0x00050007); }, "write 1601006F 11 -1 16777215"},
        {[] { OnNoticeButtonLeave(0, 0); }, "write 1601006F 11 -1 3289650"},
        {[] { OnNoticeButtonClick(); }, "DestroyWindowDeferred 52010060 0601006E"},
        {[] { OnNoticeLabelPress(0x00030004, 1); }, "SendWindowMessage 52010060 0601006E 161 2 0"},
    };
    // The fake is reset per case so the log holds only that handler's call.
    for (const Case& c : cases) {
        ResetFake();
        c.handler();
        EXPECT_EQ(Fake().log, std::vector<std::string>{c.call});
    }
}

}  // namespace
