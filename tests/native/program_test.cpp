// Start and stop of the program over the fake run time.
#include <gtest/gtest.h>

#include "app/switcher.h"
#include "tests/native/fake_runtime.h"

namespace {

TEST(Program, EntryRunsItsStepsInOrder) {
    ResetFake();
    EXPECT_EQ(ProgramEntry(), 0);
    // Two runtime notifications, the start window load, then the message loop, in that order.
    std::vector<std::string> expected = {
        "RuntimeNotify 6",
        "RuntimeNotify 3 routine",
        "LoadStartWindow 52010001",
        "RunMessageLoop",
    };
    EXPECT_EQ(Fake().log, expected);
}

TEST(Program, ReleaseFreesTheLatestNoticeOnce) {
    ResetFake();
    const int32_t live = LiveTextCount();
    ReleaseNoticeText();  // nothing held yet
    EXPECT_EQ(LiveTextCount(), live);
    ShowNotice(1, "first");
    ShowNotice(1, "second");
    // The second ShowNotice freed the first copy, so only one text is held.
    EXPECT_EQ(LiveTextCount(), live + 1) << "only the latest notice is held";
    ReleaseNoticeText();
    EXPECT_EQ(LiveTextCount(), live);
    // Cleared so later tests start from a null NoticeText whatever ReleaseNoticeText left in it.
    NoticeText = nullptr;
}

}  // namespace
