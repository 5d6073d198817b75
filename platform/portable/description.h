// Window descriptions: the stored, versioned text form of a window and its units.
//
//   dirswitch-window 1
//   window 0x52010001 0x06010000 ""       window number, window unit, designer name
//     rect 50 50 262 120
//     border 2 / control-box on / ... (one setting a line)
//     event 0 OnMainWindowCreated
//   control 0x1601004A ButtonEx "按钮EX2"
//     parent window                      or the number of another unit
//     rect 152 80 96 32
//     event 0 OnLiveButtonClick
//     property 8 text "国服转换"
//   end
//
// Texts are UTF-8 here; the run time turns them into GBK texts when it loads them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SkinSlot {
    int32_t index = 0;       // 1-based image slot
    std::string picture;     // a stored file, or "builtin:NAME" for the kit's own art
    int32_t margin[4] = {};  // nine-grid left, top, right, bottom
    int32_t inset[4] = {};   // text inset left, top, right, bottom
};

struct FontRecord {
    std::string face;
    int32_t size = 12;  // pixels
    int32_t style = 0;
    int32_t alpha = 255;
    int32_t effect = 0;      // 0-5 plain with that rendering mode, 6 halo
    int32_t haloShrink = 0;  // the halo is drawn this many times smaller, then stretched back
    int32_t haloHint = 0;    // the rendering mode of the halo and of the text over it
    uint32_t haloColour = 0;
    int32_t haloAlpha = 0;
};

struct PropertyValue {
    enum class Type { Int, Bool, Text, Picture, Skin, Font };
    Type type = Type::Int;
    int32_t number = 0;           // Int, Bool
    std::string text;             // Text, Picture (file name)
    std::vector<SkinSlot> slots;  // Skin
    FontRecord font;              // Font
};

struct UnitDescription {
    uint32_t number = 0;
    std::string kind;  // "Window" for the window unit
    std::string name;
    uint32_t parent = 0;  // 0: the window
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::map<int32_t, std::string> events;  // event number -> routine name
    std::map<int32_t, PropertyValue> properties;
};

struct WindowSettings {
    int32_t border = 2;
    bool controlBox = true;
    bool minimiseBox = true;
    bool maximiseBox = false;
    bool closeAllowed = true;
    bool centred = true;
    uint32_t backColour = 0xFF000000u;
    std::string caption;
    bool visible = true;
    bool escCloses = false;
    bool topmost = false;
    bool taskbar = true;
};

struct WindowDescription {
    uint32_t number = 0;
    WindowSettings settings;
    std::vector<UnitDescription> units;  // units[0] is the window's own unit
};

constexpr int kDescriptionVersion = 1;

// Reads one description; false with a reason when the text is not a complete,
// well-formed description of this version.
bool ReadDescription(const char* data, size_t size, WindowDescription& out, std::string& error);

// What the program and the run time offer, against which a description is checked.
struct DescriptionContext {
    bool (*knownKind)(const std::string& kind) = nullptr;
    // 0 no such routine, 1 a routine without values, 2 a pointer routine
    int (*routineShape)(const std::string& name) = nullptr;
    // true when the named picture exists and holds a picture the kit can decode
    bool (*pictureUsable)(const std::string& name) = nullptr;
};

// Unknown kinds, dangling parents, repeated unit numbers, unknown routines and
// unusable pictures make a description unusable.
bool CheckDescription(const WindowDescription& description, const DescriptionContext& context, std::string& error);
