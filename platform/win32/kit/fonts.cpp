// Fonts and text styles: the font records of the descriptions made usable, each font created once.
#include "platform/win32/kit/kit_internal.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/win32/runtime/encoding.h"

namespace kit {
namespace {

// Faces the kit looks for, in order, when a font's own face is not installed.
const wchar_t* const kFaceList[] = {L"微软雅黑", L"宋体", L"Microsoft YaHei", L"SimSun", L"Tahoma", L"Arial"};

using FontKey = std::tuple<std::wstring, int32_t, int32_t>;

// Created with new and never destroyed statically: GDI+ may be gone by the time statics die.
struct FontCache {
    // Keyed by the face as requested, including an empty one. When the face is missing and a
    // fallback is installed, the entry is made under the fallback's name, not under the missing
    // face.
    std::map<std::wstring, std::unique_ptr<Gdiplus::FontFamily>> families;
    // Keyed by the requested face, size and style, not by what was actually used. Sizes 0 and -3
    // therefore get two entries, both 1 px fonts.
    std::map<FontKey, std::unique_ptr<Gdiplus::Font>> fonts;
    // Separates "not searched yet" from "searched and none installed", since firstFace is empty in
    // both cases.
    bool firstFaceKnown = false;
    std::wstring firstFace;
};
// Made on first use by Cache and freed only by ForgetFonts. The next call after that builds an
// empty cache again.
FontCache* g_fonts = nullptr;

FontCache& Cache() {
    if (!g_fonts) g_fonts = new FontCache;
    return *g_fonts;
}

// A face that does not construct (status not Ok) or is empty falls back to the first installed
// face of kFaceList, and then to GDI+'s generic sans serif. The recursion goes at most one level,
// because in the inner call face equals fallback.
Gdiplus::FontFamily* Family(const std::wstring& face) {
    FontCache& cache = Cache();
    auto found = cache.families.find(face);
    if (found != cache.families.end()) return found->second.get();
    std::unique_ptr<Gdiplus::FontFamily> family;
    if (!face.empty()) {
        family = std::make_unique<Gdiplus::FontFamily>(face.c_str());
        if (family->GetLastStatus() != Gdiplus::Ok) family.reset();
    }
    if (!family) {
        const std::wstring& fallback = FirstInstalledFace();
        if (!fallback.empty() && fallback != face) return Family(fallback);
        // The generic family is cloned so the cache can own and delete its copy.
        family.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
    }
    return (cache.families[face] = std::move(family)).get();
}

// The style falls back to regular when the family lacks it, e.g. bold asked of a face with no
// bold. The size is clamped to at least 1 pixel.
Gdiplus::Font* KitFont(const std::wstring& face, int32_t size, int32_t style) {
    FontCache& cache = Cache();
    FontKey key(face, size, style);
    auto found = cache.fonts.find(key);
    if (found != cache.fonts.end()) return found->second.get();
    Gdiplus::FontFamily* family = Family(face);
    int usable = family->IsStyleAvailable(style) ? style : Gdiplus::FontStyleRegular;
    auto font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(std::max(size, 1)), usable,
                                                Gdiplus::UnitPixel);
    return (cache.fonts[key] = std::move(font)).get();
}

}  // namespace

// Each face is probed once, in list order, with a temporary FontFamily. The result, empty or not,
// is kept until ForgetFonts.
const std::wstring& FirstInstalledFace() {
    FontCache& cache = Cache();
    if (!cache.firstFaceKnown) {
        cache.firstFaceKnown = true;
        for (const wchar_t* face : kFaceList) {
            Gdiplus::FontFamily family(face);
            if (family.GetLastStatus() == Gdiplus::Ok) {
                cache.firstFace = face;
                break;
            }
        }
    }
    return cache.firstFace;
}

TextStyle TextStyleOf(const FontRecord& record) {
    TextStyle style;
    // Record faces are UTF-8; GDI+ wants UTF-16.
    style.font = KitFont(Utf8ToWide(record.face), record.size, record.style);
    style.alpha = record.alpha;
    style.effect = record.effect;
    style.haloShrink = record.haloShrink;
    style.haloHint = record.haloHint;
    style.haloColour = record.haloColour;
    style.haloAlpha = record.haloAlpha;
    return style;
}

TextStyle DefaultTextStyle() {
    FontRecord record;
    record.size = 12;
    record.effect = Gdiplus::TextRenderingHintAntiAlias;
    return TextStyleOf(record);  // no face: the first of the kit's list
}

TextStyle TextStyleOf(const UnitDescription& unit, int32_t property) {
    auto found = unit.properties.find(property);
    // A missing property, or one of another type, gives the default style rather than an error.
    if (found == unit.properties.end() || found->second.type != PropertyValue::Type::Font) return DefaultTextStyle();
    return TextStyleOf(found->second.font);
}

// Every Gdiplus::Font handed out in a TextStyle is deleted here. Styles made earlier, such as a
// Label's, must not be drawn with afterwards.
void ForgetFonts() {
    delete g_fonts;
    g_fonts = nullptr;
}

}  // namespace kit
