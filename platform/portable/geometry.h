// The range the run time holds written unit geometry to.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/portable/runtime.h"

// Inside the signed 16 bits that window messages carry coordinates in; the notice's sizing counts on
// this exact value (its label stops growing there).
constexpr int32_t kGeometryLimit = 32627;

// The value a write of property applies: left and top within ±kGeometryLimit, width and height
// within 0..kGeometryLimit, anything else as it is.
inline int32_t ClampGeometry(int32_t property, int32_t value) {
    switch (property) {
    case kPropLeft:
    case kPropTop: return std::clamp(value, -kGeometryLimit, kGeometryLimit);
    case kPropWidth:
    case kPropHeight: return std::clamp(value, 0, kGeometryLimit);
    }
    return value;
}
