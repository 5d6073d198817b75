// The switch: write the chosen directory-server document below the folder in the box, then tell the user.
#include "app/switcher.h"

namespace {

const char kLiveNotice[] = " 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP";
const char kTestNotice[] = " 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP";
// Shown instead when the file could not be written, so that a failed switch never reads as done.
const char kFailureNotice[] = " 转换失败 请检查游戏目录";
const char kConfigTail[] = "\\TCLS\\config\\dirserver.xml";

void Switch(const ByteBlock& document, const char* successNotice) {
    Text folder = ReadProperty<Text>(kMainWindow, kFolderEdit, kPropCaption, kWholeProperty);
    Text path = ConcatText(folder, kConfigTail);
    FreeText(folder);
    bool written = WriteBytesToFile(path, document);
    FreeText(path);
    const char* notice = written ? successNotice : kFailureNotice;
    ShowNotice(1, notice);
    FreeText(notice);
}

}  // namespace

void OnLiveButtonClick() {
    Switch(LiveServerDocument, kLiveNotice);
}

void OnTestButtonClick() {
    Switch(TestServerDocument, kTestNotice);
}
