// The notice: keep the message, sound the chime, show the notice window until it is closed.
#include <cstring>

#include "app/switcher.h"

void ShowNotice(int32_t mode, const char* const& text) {
    if (mode != 1) return;
    const char* source = text;
    Text copy = nullptr;
    if (source) {
        int32_t n = TextLength(source);
        copy = AllocateText(n + 1);
        std::memcpy(copy, source, static_cast<size_t>(n) + 1);
    }
    // The copy exists before the old text goes, so passing NoticeText itself is safe.
    FreeText(NoticeText);
    NoticeText = copy;
    PlaySoundData(NoticeSound, false);
    LoadWindow(NoticeWindow, kNoOwner, true);
}
