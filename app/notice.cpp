// The notice: keep the message, sound the chime, show the notice window until it is closed.
#include "app/switcher.h"

void ShowNotice(int32_t mode, const char* const& text) {
    if (mode != 1) return;
    Text copy = CopyText(text);
    // The copy exists before the old text goes, so passing NoticeText itself is safe.
    FreeText(NoticeText);
    NoticeText = copy;
    PlaySoundData(NoticeSound, false);
    LoadWindow(NoticeWindow, kNoOwner, true);
}
