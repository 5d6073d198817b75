// The kit's pictures: decoded by GDI+ from the program's stored files or the kit's own art, once.
#include "platform/win32/kit/kit_internal.h"

#include <shlwapi.h>

#include <cstring>
#include <map>

namespace kit {
namespace {

using Gdiplus::Bitmap;
using Gdiplus::Rect;

const char kBuiltinPrefix[] = "builtin:";

// Created with new and never destroyed statically: GDI+ may be gone by the time statics die.
std::map<std::string, std::unique_ptr<Bitmap>>* g_pictures = nullptr;  // null entry: not usable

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
        if (decoded && decoded->GetLastStatus() == Gdiplus::Ok && decoded->GetWidth() > 0 && decoded->GetHeight() > 0) {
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

}  // namespace

Bitmap* Picture(const std::string& name) {
    if (!g_pictures) g_pictures = new std::map<std::string, std::unique_ptr<Bitmap>>;
    auto found = g_pictures->find(name);
    if (found != g_pictures->end()) return found->second.get();
    std::unique_ptr<Bitmap> picture;
    if (name.compare(0, sizeof kBuiltinPrefix - 1, kBuiltinPrefix) == 0) {
        uint32_t size = 0;
        const unsigned char* data = BuiltinArt(name.substr(sizeof kBuiltinPrefix - 1), size);
        if (data) picture = Decode(data, size);
    } else if (const StoredFile* file = FindStoredFile(name)) {
        picture = Decode(file->bytes.data, file->bytes.size);
    }
    return ((*g_pictures)[name] = std::move(picture)).get();
}

void ForgetPictures() {
    delete g_pictures;
    g_pictures = nullptr;
}

}  // namespace kit
