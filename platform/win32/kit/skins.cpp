// Skins: the pictures a unit stores for its looks, checked when the unit is prepared.
#include "platform/win32/kit/kit_internal.h"

#include <algorithm>

#include "platform/win32/runtime/encoding.h"

namespace kit {

const SkinImage* Skin::Image(int index) const {
    // Any index outside 1..kSkinSlots, or a slot with no picture, falls back to slot 1, and null
    // comes back only when slot 1 is empty too; for example Image(0) and an empty Image(5) both
    // give slot 1.
    if (index >= 1 && index <= kSkinSlots && slots[index].picture) return &slots[index];
    return slots[1].picture ? &slots[1] : nullptr;
}

// Every property is checked in turn, and the first failure stops the check with a message. Picture
// decodes and caches each name, so later lookups during drawing find the cached bitmap.
bool PrepareUnitProperties(const UnitDescription& unit, std::string& error) {
    for (const auto& entry : unit.properties) {
        const PropertyValue& value = entry.second;
        // The prefix names the unit and the property number, for example Button "ok" property 11.
        std::string where = unit.kind + " \"" + unit.name + "\" property " + std::to_string(entry.first);
        std::string gbk;
        switch (value.type) {
        case PropertyValue::Type::Text:
            // Only the conversion's success matters here; the converted text in gbk is discarded.
            if (!Utf8ToGbk(value.text, gbk)) {
                error = where + ": text that GBK cannot hold";
                return false;
            }
            break;
        case PropertyValue::Type::Picture:
            if (!Picture(value.text)) {
                error = where + ": unusable picture " + value.text;
                return false;
            }
            break;
        case PropertyValue::Type::Skin:
            for (const SkinSlot& slot : value.slots)
                if (!Picture(slot.picture)) {
                    error = where + ": unusable picture " + slot.picture;
                    return false;
                }
            break;
        case PropertyValue::Type::Font: TextStyleOf(value.font); break;
        case PropertyValue::Type::Int:
        case PropertyValue::Type::Bool: break;
        }
    }
    return true;
}

// A missing property, or one of another type, returns the fallback whole. Otherwise the skin holds
// only the stored slots, and every other slot keeps its default with no picture.
Skin SkinOf(const UnitDescription& unit, int32_t property, const Skin& fallback) {
    auto found = unit.properties.find(property);
    if (found == unit.properties.end() || found->second.type != PropertyValue::Type::Skin) return fallback;
    Skin skin;
    for (const SkinSlot& slot : found->second.slots) {
        SkinImage& image = skin.slots[slot.index];
        // Each picture name is a cache lookup, and PrepareUnitProperties has already rejected
        // names that do not decode.
        image.picture = Picture(slot.picture);
        std::copy(slot.margin, slot.margin + 4, image.margin);
        std::copy(slot.inset, slot.inset + 4, image.inset);
    }
    return skin;
}

}  // namespace kit
