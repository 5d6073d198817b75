// Pictures, fonts and the two ways the kit draws: nine-grid skin images and text with effects.
#include "platform/win32/kit/kit_internal.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/win32/runtime/encoding.h"

namespace kit {
namespace {

using Gdiplus::Bitmap;
using Gdiplus::Rect;

const char kBuiltinPrefix[] = "builtin:";

// Faces the kit looks for, in order, when a font's own face is not installed.
const wchar_t* const kFaceList[] = {L"微软雅黑", L"宋体", L"Microsoft YaHei", L"SimSun", L"Tahoma", L"Arial"};

using FontKey = std::tuple<std::wstring, int32_t, int32_t>;

// Everything decoded or created once and kept until KitShutdown. Created with new
// and never destroyed statically: GDI+ may be gone by the time statics die.
struct Caches {
    std::map<std::string, std::unique_ptr<Bitmap>> pictures;  // null entry: not usable
    std::map<std::wstring, std::unique_ptr<Gdiplus::FontFamily>> families;
    std::map<FontKey, std::unique_ptr<Gdiplus::Font>> fonts;
    bool firstFaceKnown = false;
    std::wstring firstFace;
};

Caches*& CachesPointer() {
    static Caches* caches = nullptr;
    return caches;
}

Caches& Cache() {
    Caches*& caches = CachesPointer();
    if (!caches) caches = new Caches;
    return *caches;
}

ULONG_PTR g_gdiplusToken = 0;

// A private premultiplied bitmap holding a copy of the given rows.
std::unique_ptr<Bitmap> PrivateCopy(int width, int height, const BYTE* rows, int stride) {
    auto fresh = std::make_unique<Bitmap>(width, height, PixelFormat32bppPARGB);
    Rect all(0, 0, width, height);
    Gdiplus::BitmapData to;
    if (fresh->GetLastStatus() != Gdiplus::Ok ||
        fresh->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) != Gdiplus::Ok)
        return nullptr;
    for (int y = 0; y < height; ++y)
        memcpy(static_cast<BYTE*>(to.Scan0) + y * to.Stride, rows + y * stride, width * 4u);
    fresh->UnlockBits(&to);
    return fresh;
}

// GDI+ reads the picture from memory; the kit keeps a private copy, so the picture
// no longer needs its stream and is already in the layout it is blended in.
std::unique_ptr<Bitmap> Decode(const unsigned char* data, uint32_t size) {
    IStream* stream = SHCreateMemStream(data, size);
    if (!stream) return nullptr;
    std::unique_ptr<Bitmap> copy;
    {
        std::unique_ptr<Bitmap> decoded(Bitmap::FromStream(stream));
        if (decoded && decoded->GetLastStatus() == Gdiplus::Ok && decoded->GetWidth() > 0 &&
            decoded->GetHeight() > 0) {
            int width = static_cast<int>(decoded->GetWidth());
            int height = static_cast<int>(decoded->GetHeight());
            Rect all(0, 0, width, height);
            Gdiplus::BitmapData from;
            if (decoded->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &from) == Gdiplus::Ok) {
                copy = PrivateCopy(width, height, static_cast<const BYTE*>(from.Scan0), from.Stride);
                decoded->UnlockBits(&from);
            }
        }
    }
    stream->Release();
    return copy;
}

Gdiplus::FontFamily* Family(const std::wstring& face) {
    Caches& cache = Cache();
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
        family.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
    }
    return (cache.families[face] = std::move(family)).get();
}

Gdiplus::Font* KitFont(const std::wstring& face, int32_t size, int32_t style) {
    Caches& cache = Cache();
    FontKey key(face, size, style);
    auto found = cache.fonts.find(key);
    if (found != cache.fonts.end()) return found->second.get();
    Gdiplus::FontFamily* family = Family(face);
    int usable = family->IsStyleAvailable(style) ? style : Gdiplus::FontStyleRegular;
    auto font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(std::max(size, 1)), usable,
                                                Gdiplus::UnitPixel);
    return (cache.fonts[key] = std::move(font)).get();
}

Gdiplus::StringAlignment Alignment(int where) {
    switch (where) {
    case 0: return Gdiplus::StringAlignmentNear;
    case 2: return Gdiplus::StringAlignmentFar;
    default: return Gdiplus::StringAlignmentCenter;
    }
}

Gdiplus::TextRenderingHint Hint(int32_t value) {
    return static_cast<Gdiplus::TextRenderingHint>(std::clamp(value, 0, 5));
}

void DrawPlainText(Gdiplus::Graphics& g, const std::wstring& text, const Gdiplus::RectF& area,
                   Gdiplus::Font* font, const Gdiplus::StringFormat& format, Gdiplus::Color colour,
                   Gdiplus::TextRenderingHint hint) {
    Gdiplus::SolidBrush brush(colour);
    g.SetTextRenderingHint(hint);
    g.DrawString(text.c_str(), static_cast<INT>(text.size()), font, area, &format, &brush);
}

// The halo: the text in the halo colour, shrunk and stretched back so it blurs,
// then the text itself on top, all on a layer the size of the text area.
void DrawHaloText(Gdiplus::Graphics& g, const std::wstring& text, const Rect& area, const TextStyle& style,
                  const Gdiplus::StringFormat& format, Gdiplus::Color colour) {
    Bitmap layer(area.Width, area.Height, PixelFormat32bppPARGB);
    Gdiplus::Graphics lg(&layer);
    Gdiplus::RectF local(0, 0, static_cast<Gdiplus::REAL>(area.Width), static_cast<Gdiplus::REAL>(area.Height));
    Gdiplus::TextRenderingHint hint = Hint(style.haloHint);
    lg.Clear(Gdiplus::Color(0, 0, 0, 0));
    DrawPlainText(lg, text, local, style.font, format, ColourOf(style.haloColour, style.haloAlpha), hint);

    int shrink = std::max(style.haloShrink, 1);
    int smallWidth = std::max(area.Width / shrink, 1);
    int smallHeight = std::max(area.Height / shrink, 1);
    Bitmap small(smallWidth, smallHeight, PixelFormat32bppPARGB);
    Gdiplus::ImageAttributes clamp;
    clamp.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    {
        Gdiplus::Graphics sg(&small);
        sg.Clear(Gdiplus::Color(0, 0, 0, 0));
        sg.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        sg.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        sg.DrawImage(&layer, Rect(0, 0, smallWidth, smallHeight), 0, 0, area.Width, area.Height, Gdiplus::UnitPixel,
                     &clamp);
    }
    lg.Clear(Gdiplus::Color(0, 0, 0, 0));
    lg.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    lg.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    lg.DrawImage(&small, Rect(0, 0, area.Width, area.Height), 0, 0, smallWidth, smallHeight, Gdiplus::UnitPixel,
                 &clamp);
    DrawPlainText(lg, text, local, style.font, format, colour, hint);
    lg.Flush(Gdiplus::FlushIntentionSync);

    g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    g.DrawImage(&layer, area, 0, 0, area.Width, area.Height, Gdiplus::UnitPixel);
}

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

void StartDrawing() {
    if (g_gdiplusToken) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
}

void StopDrawing() {
    Caches*& caches = CachesPointer();
    delete caches;
    caches = nullptr;
    if (g_gdiplusToken) Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}

Gdiplus::Color ColourOf(COLORREF colour, int32_t alpha) {
    return Gdiplus::Color(static_cast<BYTE>(std::clamp(alpha, 0, 255)), GetRValue(colour), GetGValue(colour),
                          GetBValue(colour));
}

const SkinImage* Skin::Image(int index) const {
    if (index >= 1 && index <= kSkinSlots && slots[index].picture) return &slots[index];
    return slots[1].picture ? &slots[1] : nullptr;
}

Bitmap* Picture(const std::string& name) {
    Caches& cache = Cache();
    auto found = cache.pictures.find(name);
    if (found != cache.pictures.end()) return found->second.get();
    std::unique_ptr<Bitmap> picture;
    if (name.compare(0, sizeof kBuiltinPrefix - 1, kBuiltinPrefix) == 0) {
        uint32_t size = 0;
        const unsigned char* data = BuiltinArt(name.substr(sizeof kBuiltinPrefix - 1), size);
        if (data) picture = Decode(data, size);
    } else if (const StoredFile* file = FindStoredFile(name)) {
        picture = Decode(file->bytes.data, file->bytes.size);
    }
    return (cache.pictures[name] = std::move(picture)).get();
}

bool PrepareUnitProperties(const UnitDescription& unit, std::string& error) {
    for (const auto& entry : unit.properties) {
        const PropertyValue& value = entry.second;
        std::string where = unit.kind + " \"" + unit.name + "\" property " + std::to_string(entry.first);
        std::string gbk;
        switch (value.type) {
        case PropertyValue::Type::Text:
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
        case PropertyValue::Type::Font:
            TextStyleOf(value.font);
            break;
        case PropertyValue::Type::Int:
        case PropertyValue::Type::Bool:
            break;
        }
    }
    return true;
}

Skin SkinOf(const UnitDescription& unit, int32_t property, const Skin& fallback) {
    auto found = unit.properties.find(property);
    if (found == unit.properties.end() || found->second.type != PropertyValue::Type::Skin) return fallback;
    Skin skin;
    for (const SkinSlot& slot : found->second.slots) {
        SkinImage& image = skin.slots[slot.index];
        image.picture = Picture(slot.picture);
        std::copy(slot.margin, slot.margin + 4, image.margin);
        std::copy(slot.inset, slot.inset + 4, image.inset);
    }
    return skin;
}

const std::wstring& FirstInstalledFace() {
    Caches& cache = Cache();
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
    if (found == unit.properties.end() || found->second.type != PropertyValue::Type::Font) return DefaultTextStyle();
    return TextStyleOf(found->second.font);
}

void DrawSkinText(Gdiplus::Graphics& g, const std::wstring& text, const Rect& area, const TextStyle& style,
                  COLORREF colour, const TextPlacement& placement) {
    if (text.empty() || area.Width <= 0 || area.Height <= 0 || !style.font) return;
    Gdiplus::StringFormat format(placement.wrap ? 0 : Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(Alignment(placement.horizontal));
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    Gdiplus::RectF local(0, 0, static_cast<Gdiplus::REAL>(area.Width), static_cast<Gdiplus::REAL>(area.Height));

    // Text taller than its area keeps its first lines: it is cut at the bottom only.
    int vertical = placement.vertical;
    if (vertical != 0) {
        Gdiplus::RectF bounds;
        Gdiplus::RectF open(0, 0, local.Width, 1e6f);
        g.MeasureString(text.c_str(), static_cast<INT>(text.size()), style.font, open, &format, &bounds);
        if (bounds.Height > local.Height) vertical = 0;
    }
    format.SetLineAlignment(Alignment(vertical));

    Gdiplus::Color ink = ColourOf(colour, style.alpha);
    if (style.effect == 6) {
        DrawHaloText(g, text, area, style, format, ink);
        return;
    }
    Gdiplus::GraphicsState saved = g.Save();
    g.SetClip(area);
    Gdiplus::RectF placed(static_cast<Gdiplus::REAL>(area.X), static_cast<Gdiplus::REAL>(area.Y), local.Width,
                          local.Height);
    DrawPlainText(g, text, placed, style.font, format, ink, Hint(style.effect));
    g.Restore(saved);
}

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
    bool drawn = to.Stride == target.Width * 4 && NineGridPixels(image, target.Width, target.Height,
                                                                 static_cast<uint32_t*>(to.Scan0));
    stretched.UnlockBits(&to);
    if (drawn) g.DrawImage(&stretched, target, 0, 0, target.Width, target.Height, Gdiplus::UnitPixel);
}

PaintBuffer::PaintBuffer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down, as GDI+ expects its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!bitmap_) bits_ = nullptr;
    if (bitmap_) oldBitmap_ = SelectObject(dc_, bitmap_);
}

PaintBuffer::~PaintBuffer() {
    FinishDrawing();
    if (bitmap_) {
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
    }
    DeleteDC(dc_);
}

Gdiplus::Graphics& PaintBuffer::Graphics() {
    GdiFlush();
    if (!graphics_) {
        surface_ = std::make_unique<Bitmap>(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                                            static_cast<BYTE*>(bits_));
        graphics_ = std::make_unique<Gdiplus::Graphics>(surface_.get());
    }
    return *graphics_;
}

void PaintBuffer::FinishDrawing() {
    if (graphics_) graphics_->Flush(Gdiplus::FlushIntentionSync);
    graphics_.reset();
    surface_.reset();
}

void PaintBuffer::CopyTo(HDC target, int x, int y) {
    if (graphics_) graphics_->Flush(Gdiplus::FlushIntentionSync);
    BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

}  // namespace kit
