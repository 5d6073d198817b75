// Nine-grid stretching: a skin image's margins keep their size, its middle stretches.
#include "platform/win32/kit/kit_internal.h"

#include <algorithm>
#include <vector>

namespace kit {
namespace {

using Gdiplus::Bitmap;
using Gdiplus::Rect;

// Where one target pixel of a nine-grid samples its picture: two neighbouring
// source pixels of the same cell and the weight (0-256) of the second.
struct AxisSample {
    int32_t first;
    int32_t second;
    int32_t weight;
};

std::vector<AxisSample> SampleAxis(const GridAxis& axis) {
    std::vector<AxisSample> samples(std::max(axis.target[3], 0));
    for (int cell = 0; cell < 3; ++cell) {
        int32_t sourceStart = axis.source[cell], sourceEnd = axis.source[cell + 1];
        int32_t targetStart = axis.target[cell], targetEnd = axis.target[cell + 1];
        if (targetEnd <= targetStart) continue;
        if (sourceEnd <= sourceStart) {
            // A cell with no picture of its own repeats the edge next to it.
            int32_t edge = std::clamp(sourceStart, 0, std::max(axis.source[3] - 1, 0));
            for (int32_t t = targetStart; t < targetEnd; ++t) samples[t] = {edge, edge, 0};
            continue;
        }
        double scale = static_cast<double>(sourceEnd - sourceStart) / (targetEnd - targetStart);
        for (int32_t t = targetStart; t < targetEnd; ++t) {
            // Pixel centres map onto pixel centres; samples never leave their cell.
            double position = sourceStart + (t - targetStart + 0.5) * scale - 0.5;
            position = std::clamp(position, static_cast<double>(sourceStart), static_cast<double>(sourceEnd - 1));
            int32_t first = static_cast<int32_t>(position);
            int32_t second = std::min(first + 1, sourceEnd - 1);
            samples[t] = {first, second, static_cast<int32_t>((position - first) * 256.0 + 0.5)};
        }
    }
    return samples;
}

// Premultiplied pixels mix channel by channel, rounded: (a * (256 - w) + b * w + 128) / 256. Two
// channels at a time, each in 16 bits of its own: the sum stays below 65536, so none spills over.
uint32_t Blend(uint32_t a, uint32_t b, int32_t weight) {
    if (weight <= 0 || a == b) return a;
    if (weight >= 256) return b;
    const uint32_t keep = 256 - static_cast<uint32_t>(weight), take = static_cast<uint32_t>(weight);
    uint32_t evens = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * take + 0x00800080u) >> 8;
    uint32_t odds = ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * take + 0x00800080u;
    return (evens & 0x00FF00FFu) | (odds & 0xFF00FF00u);
}

}  // namespace

GridAxis SplitGridAxis(int32_t sourceLength, int32_t nearMargin, int32_t farMargin, int32_t targetLength) {
    sourceLength = std::max(sourceLength, 0);
    targetLength = std::max(targetLength, 0);
    int32_t nearPart = std::clamp(nearMargin, 0, sourceLength);
    int32_t farPart = std::clamp(farMargin, 0, sourceLength - nearPart);
    GridAxis axis = {{0, nearPart, sourceLength - farPart, sourceLength}, {}};
    int32_t margins = nearPart + farPart;
    if (targetLength >= margins) {
        axis.target[1] = nearPart;
        axis.target[2] = targetLength - farPart;
    } else {
        // Too small for both margins: they share the room in their own proportion.
        int32_t nearTarget = static_cast<int32_t>(static_cast<int64_t>(nearPart) * targetLength / margins);
        axis.target[1] = nearTarget;
        axis.target[2] = nearTarget;
    }
    axis.target[3] = targetLength;
    return axis;
}

bool NineGridPixels(const SkinImage& image, int width, int height, uint32_t* out) {
    if (!image.picture || width <= 0 || height <= 0) return false;
    int sourceWidth = static_cast<int>(image.picture->GetWidth());
    int sourceHeight = static_cast<int>(image.picture->GetHeight());
    std::vector<AxisSample> columns = SampleAxis(SplitGridAxis(sourceWidth, image.margin[0], image.margin[2], width));
    std::vector<AxisSample> rows = SampleAxis(SplitGridAxis(sourceHeight, image.margin[1], image.margin[3], height));
    Rect all(0, 0, sourceWidth, sourceHeight);
    Gdiplus::BitmapData from;
    if (image.picture->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &from) != Gdiplus::Ok)
        return false;
    auto line = [&](int index) {
        return reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(from.Scan0) + index * from.Stride);
    };
    for (int y = 0; y < height; ++y) {
        const AxisSample& row = rows[y];
        const uint32_t* upper = line(row.first);
        const uint32_t* lower = line(row.second);
        uint32_t* pixel = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const AxisSample& column = columns[x];
            uint32_t top = Blend(upper[column.first], upper[column.second], column.weight);
            uint32_t bottom = Blend(lower[column.first], lower[column.second], column.weight);
            pixel[x] = Blend(top, bottom, row.weight);
        }
    }
    image.picture->UnlockBits(&from);
    return true;
}

void DrawNineGrid(Gdiplus::Graphics& g, const SkinImage& image, const Rect& target) {
    if (!image.picture || target.Width <= 0 || target.Height <= 0) return;
    Bitmap stretched(target.Width, target.Height, PixelFormat32bppPARGB);
    Rect out(0, 0, target.Width, target.Height);
    Gdiplus::BitmapData to;
    if (stretched.LockBits(&out, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) != Gdiplus::Ok) return;
    // The locked rows are contiguous: a 32-bit row needs no padding.
    bool drawn = to.Stride == target.Width * 4 &&
                 NineGridPixels(image, target.Width, target.Height, static_cast<uint32_t*>(to.Scan0));
    stretched.UnlockBits(&to);
    if (drawn) g.DrawImage(&stretched, target, 0, 0, target.Width, target.Height, Gdiplus::UnitPixel);
}

}  // namespace kit
