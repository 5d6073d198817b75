// The kit's own pictures, embedded at build time, and the skins made of them.
#include <cstring>

#include "platform/win32/kit/kit_internal.h"

// Each KIT_ART line of the list declares the bytes and size of one embedded picture; the same list
// is included again below to build the lookup table, so the two stay in step.
#define KIT_ART(name, width, height)             \
    extern const unsigned char kKitArt_##name[]; \
    extern const uint32_t kKitArt_##name##_size;
#include "platform/win32/kit/art/list.inc"
#undef KIT_ART

namespace kit {
namespace {

struct ArtEntry {
    const char* name;
    const unsigned char* data;
    // A pointer to the size, which is an extern object read when a picture is looked up.
    const uint32_t* size;
};

const ArtEntry kArt[] = {
#define KIT_ART(name, width, height) {#name, kKitArt_##name, &kKitArt_##name##_size},
#include "platform/win32/kit/art/list.inc"
#undef KIT_ART
};

struct SlotArt {
    int index;
    const char* picture;
    int32_t margin;  // the same on every side
    int32_t inset;
};

// Each slot names a kit picture as "builtin:" plus its name, with one margin and one inset used on
// all four sides.
Skin MakeSkin(std::initializer_list<SlotArt> slots) {
    Skin skin;
    for (const SlotArt& slot : slots) {
        SkinImage& image = skin.slots[slot.index];
        image.picture = Picture(std::string("builtin:") + slot.picture);
        for (int i = 0; i < 4; ++i) {
            image.margin[i] = slot.margin;
            image.inset[i] = slot.inset;
        }
    }
    return skin;
}

}  // namespace

// Linear search by exact name; for an unknown name the result is null and size is left as it was.
const unsigned char* BuiltinArt(const std::string& name, uint32_t& size) {
    for (const ArtEntry& entry : kArt)
        if (name == entry.name) {
            size = *entry.size;
            return entry.data;
        }
    return nullptr;
}

Skin BuiltinButtonSkin() {
    return MakeSkin({{1, "button_normal", 5, 5},
                     {2, "button_hover", 5, 5},
                     {3, "button_pressed", 5, 5},
                     {4, "button_disabled", 5, 5}});
}

Skin BuiltinWindowSkin() {
    Skin skin = MakeSkin({{1, "window", 3, 3}});
    // Only the top margin, index 1, grows, keeping the 32-pixel title band out of the stretched
    // middle of the nine-grid.
    skin.slots[1].margin[1] = 32;  // the title band
    return skin;
}

Skin BuiltinTitleButtonSkin() {
    return MakeSkin({{1, "tb_min_normal", 0, 0},
                     {2, "tb_min_hover", 0, 0},
                     {3, "tb_min_pressed", 0, 0},
                     {4, "tb_max_normal", 0, 0},
                     {5, "tb_max_hover", 0, 0},
                     {6, "tb_max_pressed", 0, 0},
                     {7, "tb_restore_normal", 0, 0},
                     {8, "tb_restore_hover", 0, 0},
                     {9, "tb_restore_pressed", 0, 0},
                     {10, "tb_close_normal", 0, 0},
                     {11, "tb_close_hover", 0, 0},
                     {12, "tb_close_pressed", 0, 0}});
}

Skin BuiltinEditSkin() {
    return MakeSkin({{1, "edit", 3, 3}});
}

bool PrepareBuiltinArt(std::string& error) {
    for (const ArtEntry& entry : kArt)
        if (!Picture(std::string("builtin:") + entry.name)) {
            error = std::string("the kit's picture ") + entry.name + " does not decode";
            return false;
        }
    return true;
}

}  // namespace kit
