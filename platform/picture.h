// Our own readers for the pictures the program carries: PNG and baseline JPEG held in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Rows top-down, four bytes a pixel: B, G, R, A with the colours premultiplied by alpha
// (rounded), as GDI+ lays out PixelFormat32bppPARGB.
struct DecodedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

constexpr uint32_t kMaxPictureSide = 16384;
constexpr uint32_t kMaxPicturePixels = 1u << 24;

// Each is false for anything it does not read (the caller may try another decoder) and for
// damaged data; `out` is then unspecified. Colour profiles and gamma are not applied.
bool DecodePng(const uint8_t* data, size_t size, DecodedPicture& out);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture& out);
// Picks the reader by signature.
bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out);

// Shared by both readers: big-endian numbers, the size limits, and making room for the pixels within them.
inline uint32_t Big16(const uint8_t* p) {
    return uint32_t{p[0]} << 8 | p[1];
}
bool PictureSizeAllowed(uint32_t width, uint32_t height);
bool StartPicture(uint32_t width, uint32_t height, DecodedPicture& out);
