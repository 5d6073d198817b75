// Reading and checking stored window descriptions.
#include <gtest/gtest.h>

#include <string>

#include "platform/portable/description.h"

namespace {

// A description that uses every feature the reader handles. Each damaged case below edits one spot
// of it.
const char kGood[] =
    u8R"(dirswitch-window 1
# a test window
window 0x52010099 0x06010001 ""
  rect 50 50 300 200
  border 2
  esc-closes on
  topmost off
  caption "标题"
  event 0 Created
control 0x16010002 ButtonEx "按钮EX1"
  parent window
  rect 10 20 96 32
  event 0 Clicked
  event 2 Entered
  property 8 text "确　定 \"quoted\""
  property 9 skin-slot 1 builtin:button_normal 5 5 5 5 5 5 5 5
  property 9 skin-slot 2 picture.png 45 6 49 20 5 5 5 5
  property 10 font "宋体" 12 0 254 6 4 3 0xFFFFFF 235
  property 11 int 0x323232
  property 16 bool off
control 0x16010003 WindowEx "窗口EX1"
  rect 0 0 48 48
  property 32 picture picture.png
control 0x16010004 LabelEx "标签EX1"
  parent 0x16010003
  rect -1 39 80 32
end
)";

// The context callbacks accept only these three kinds, three routine names, and pictures named
// picture.png or starting with "builtin:".
bool Known(const std::string& kind) {
    return kind == "ButtonEx" || kind == "WindowEx" || kind == "LabelEx";
}
int Shape(const std::string& name) {
    // Returns 0 for any other name, such as "Missing" in the damaged cases.
    return name == "Created" || name == "Clicked" ? 1 : name == "Entered" ? 2 : 0;
}
bool Usable(const std::string& name) {
    return name == "picture.png" || name.rfind("builtin:", 0) == 0;
}

DescriptionContext Context() {
    DescriptionContext c;
    c.knownKind = Known;
    c.routineShape = Shape;
    c.pictureUsable = Usable;
    return c;
}

TEST(Description, ReadsEveryPart) {
    WindowDescription d;
    std::string error;
    // sizeof counts the literal's closing NUL, so one is taken off.
    ASSERT_TRUE(ReadDescription(kGood, sizeof kGood - 1, d, error)) << error;
    ASSERT_TRUE(CheckDescription(d, Context(), error)) << error;
    EXPECT_EQ(d.number, 0x52010099u);
    // One window followed by the three controls, in file order.
    ASSERT_EQ(d.units.size(), 4u);
    EXPECT_EQ(d.units[0].kind, "Window");
    EXPECT_EQ(d.units[0].width, 300);
    EXPECT_TRUE(d.settings.escCloses);
    EXPECT_FALSE(d.settings.topmost);
    EXPECT_EQ(d.settings.caption, u8"标题");
    EXPECT_EQ(d.units[0].events.at(0), "Created");

    const UnitDescription& button = d.units[1];
    EXPECT_EQ(button.number, 0x16010002u);
    EXPECT_EQ(button.name, u8"按钮EX1");
    EXPECT_EQ(button.left, 10);
    EXPECT_EQ(button.events.at(2), "Entered");
    EXPECT_EQ(button.properties.at(8).text, u8"确　定 \"quoted\"");
    const auto& skin = button.properties.at(9);
    ASSERT_EQ(skin.slots.size(), 2u);
    EXPECT_EQ(skin.slots[1].picture, "picture.png");
    // The margins are the numbers after the picture name, so index 2 is the 49 in "45 6 49 20".
    EXPECT_EQ(skin.slots[1].margin[2], 49);
    const FontRecord& font = button.properties.at(10).font;
    EXPECT_EQ(font.face, u8"宋体");
    // The effect is the fourth number after the face: 12 0 254 6.
    EXPECT_EQ(font.effect, 6);
    EXPECT_EQ(font.haloColour, 0xFFFFFFu);
    EXPECT_EQ(button.properties.at(11).number, 0x323232);
    EXPECT_EQ(d.units[3].parent, 0x16010003u);
    // A negative position is accepted, unlike the negative size refused in the damaged cases.
    EXPECT_EQ(d.units[3].left, -1);
}

// Each case changes the good description in one place and must be refused.
TEST(Description, RefusesDamagedDescriptions) {
    const std::string good = kGood;
    // Edits a fresh copy of good at the first occurrence of from. If from is absent, the EXPECT
    // names it.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // "parents in a loop" gives WindowEx the label as its parent while the label names WindowEx.
    // "repeated unit" gives the label the button's number. "event bound twice" binds the button's
    // event 0 twice. "NUL inside" places a NUL after the 14 characters of the rect line, 15 bytes
    // in all.
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"no end", replace("end\n", "")},
        {"other version", replace("dirswitch-window 1", "dirswitch-window 2")},
        {"not a description", replace("dirswitch-window 1", "PNG")},
        {"unknown kind", replace("ButtonEx", "SliderEx")},
        {"dangling parent", replace("parent 0x16010003", "parent 0x16019999")},
        {"parents in a loop", replace("  rect 0 0 48 48\n", "  parent 0x16010004\n  rect 0 0 48 48\n")},
        {"unknown routine", replace("event 0 Clicked", "event 0 Missing")},
        {"missing picture", replace("picture picture.png", "picture gone.png")},
        {"repeated unit", replace("0x16010004", "0x16010002")},
        {"bad number", replace("rect 10 20 96 32", "rect 10 20 ninety 32")},
        {"negative size", replace("rect 10 20 96 32", "rect 10 20 -96 32")},
        {"open quote", replace(u8"\"按钮EX1\"", u8"\"按钮EX1")},
        {"unknown setting", replace("border 2", "glow 2")},
        {"event bound twice", replace("event 2 Entered", "event 0 Entered")},
        {"bad font effect", replace("254 6 4 3", "254 9 4 3")},
        {"text after end", good + "control 0x1 LabelEx \"x\"\n"},
        {"NUL inside", replace("rect 0 0 48 48", std::string("rect 0 0 48 48\0", 15))},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        WindowDescription d;
        std::string error;
        // A case counts as refused if either stage refuses it. Whichever stage refuses must leave
        // a message in error.
        bool ok = ReadDescription(c.text.data(), c.text.size(), d, error) && CheckDescription(d, Context(), error);
        EXPECT_FALSE(ok) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

}  // namespace
