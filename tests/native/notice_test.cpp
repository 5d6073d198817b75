// The switch handlers and the notice routine over the fake run time.
#include <gtest/gtest.h>

#include <string>

#include "app/switcher.h"
#include "tests/native/fake_runtime.h"

namespace {

// Views a ByteBlock's data and size as a std::string, for exact byte comparison with the files the
// fake recorded.
std::string Bytes(const ByteBlock& b) {
    return std::string(reinterpret_cast<const char*>(b.data), b.size);
}

class Notice : public ::testing::Test {
protected:
    // NoticeText is global and outlives each test, so text left by an earlier test is freed before
    // the live-text baseline is taken.
    void SetUp() override {
        ResetFake();
        FreeText(NoticeText);
        NoticeText = nullptr;
        live = LiveTextCount();
    }
    // Freeing the held notice must bring the live count back to the baseline; anything else left
    // is a leaked text.
    void TearDown() override {
        FreeText(NoticeText);
        NoticeText = nullptr;
        EXPECT_EQ(LiveTextCount(), live);
    }
    int32_t live = 0;
};

TEST_F(Notice, OtherModesDoNothing) {
    NoticeText = CopyText("kept");
    ++live;
    // Only mode 1 acts: modes 0, 2 and -1 keep NoticeText and log nothing.
    for (int32_t mode : {0, 2, -1}) {
        ShowNotice(mode, "other");
        EXPECT_STREQ(NoticeText, "kept");
    }
    EXPECT_TRUE(Fake().log.empty());
    --live;
}

TEST_F(Notice, CopiesThenSoundsThenLoadsModally) {
    const char* text = "hello";
    ShowNotice(1, text);
    ASSERT_NE(NoticeText, nullptr);
    // A different address shows the caller's string was copied, not kept.
    EXPECT_NE(NoticeText, text);
    EXPECT_STREQ(NoticeText, "hello");
    // The sound is logged before the window load.
    std::vector<std::string> expected = {"PlaySoundData 281380", "LoadWindow 52010060 0601006E owner 00000000 modal"};
    EXPECT_EQ(Fake().log, expected);
}

TEST_F(Notice, NullGivesNullAndEmptyGivesAFreshEmptyText) {
    ShowNotice(1, "x");
    const char* null = nullptr;
    // A null source frees the previous copy and leaves NoticeText null, while "" below gives a
    // new, non-null empty text.
    ShowNotice(1, null);
    EXPECT_EQ(NoticeText, nullptr);
    ShowNotice(1, "");
    ASSERT_NE(NoticeText, nullptr);
    EXPECT_STREQ(NoticeText, "");
}

TEST_F(Notice, NoticeTextItselfIsCopiedBeforeItIsFreed) {
    ShowNotice(1, "same");
    // The source is the held text itself, so the copy must be taken before the old text is freed;
    // otherwise the new copy would be read from freed memory.
    ShowNotice(1, NoticeText);
    EXPECT_STREQ(NoticeText, "same");
}

// document null means no file may exist after the click. notice null means only noticeBytes is
// checked, so such a case must end with its handler's usual notice.
struct SwitchCase {
    const char* name;
    void (*handler)();
    const char* folder;
    bool writeFails;
    const char* path;
    const ByteBlock* document;
    const char* notice;
    size_t noticeBytes;
};

// The byte counts hold with two bytes per Chinese character in the narrow character set: the live
// notice is 1+10+1+20+1+8+3 = 44 bytes. The path is the box text plus "\TCLS\config\dirserver.xml"
// with no trimming, so a trailing backslash doubles and an empty box gives a path that starts with
// a backslash.
const SwitchCase kSwitches[] = {
    {"live", OnLiveButtonClick, "C:\\Game", false, "C:\\Game\\TCLS\\config\\dirserver.xml", &LiveServerDocument,
     " 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP", 44},
    {"test", OnTestButtonClick, "C:\\Game", false, "C:\\Game\\TCLS\\config\\dirserver.xml", &TestServerDocument,
     " 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP", 48},
    {"trailing backslash kept", OnLiveButtonClick, "D:\\LOL\\", false, "D:\\LOL\\\\TCLS\\config\\dirserver.xml",
     &LiveServerDocument, nullptr, 44},
    {"blanks kept", OnTestButtonClick, " E:\\x ", false, " E:\\x \\TCLS\\config\\dirserver.xml", &TestServerDocument,
     nullptr, 48},
    {"empty box", OnLiveButtonClick, "", false, "\\TCLS\\config\\dirserver.xml", &LiveServerDocument, nullptr, 44},
    {"write fails", OnTestButtonClick, "Z:\\missing", true, "Z:\\missing\\TCLS\\config\\dirserver.xml", nullptr,
     " 转换失败 请检查游戏目录", 24},
};

// Inherits Notice, so the same reset and leak check wrap every switch case.
class Switch : public Notice, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switch, WritesTheDocumentThenNotifies) {
    const SwitchCase& c = GetParam();
    FakeRuntime& f = Fake();
    f.texts[FakeRuntime::Key(kMainWindow, kFolderEdit, 8)] = c.folder;
    f.fileWritesFail = c.writeFails;
    std::string noticeSeen;
    // Copies the notice at the moment the window loads, which shows the text is in place before
    // the load.
    f.onLoadWindow = [&] { noticeSeen = NoticeText ? NoticeText : ""; };

    c.handler();

    ASSERT_GE(f.log.size(), 4u);
    // The handler reads the folder box first, then writes the file, then plays the sound; later
    // log entries are not checked.
    EXPECT_EQ(f.log[0], "read text 16010046 8 -1");
    EXPECT_EQ(f.log[1], std::string("WriteBytesToFile ") + c.path);
    EXPECT_EQ(f.log[2], "PlaySoundData 281380");
    if (c.document) {
        EXPECT_EQ(f.files.at(c.path), Bytes(*c.document));
    } else {
        EXPECT_TRUE(f.files.empty());
    }
    if (c.notice) {
        EXPECT_EQ(noticeSeen, c.notice);
    }
    EXPECT_EQ(noticeSeen.size(), c.noticeBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, Switch, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A click dispatched while the notice window is being sized runs the other switch inside the first.
TEST_F(Notice, ASwitchInsideASwitchLeavesTheSecondTextAndDocument) {
    FakeRuntime& f = Fake();
    f.texts[FakeRuntime::Key(kMainWindow, kFolderEdit, 8)] = "C:\\G";
    int loads = 0;
    // The first load runs the test switch inside the live one; the inner switch's document and
    // notice are what remain, and TearDown's leak check shows the outer notice was freed.
    f.onLoadWindow = [&] {
        if (++loads == 1) OnTestButtonClick();
    };
    OnLiveButtonClick();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(Fake().soundsPlayed.size(), 2u);
    EXPECT_EQ(f.files.at("C:\\G\\TCLS\\config\\dirserver.xml"), Bytes(TestServerDocument));
    EXPECT_STREQ(NoticeText, " 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP");
}

}  // namespace
