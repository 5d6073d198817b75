// The PNG reader: all colour types and bit depths, PLTE, tRNS and Adam7. Every chunk's CRC and
// the image data's Adler-32 are checked; ancillary chunks other than tRNS are skipped.
#include "platform/picture.h"

#include <memory>

#include "platform/inflate.h"

namespace {

// Joins two Big16 halves into one big-endian number; the caller must make sure four bytes are
// there.
uint32_t Big32(const uint8_t* p) {
    return Big16(p) << 16 | Big16(p + 2);
}

// Compares the four type bytes one by one, so the chunk type needs no terminator; name must have
// at least four characters.
bool ChunkIs(const uint8_t* type, const char* name) {
    return type[0] == name[0] && type[1] == name[1] && type[2] == name[2] && type[3] == name[3];
}

// Table-driven CRC-32 in the form PNG applies to each chunk: entries holds the remainder for each
// byte value, and Of starts from all ones and inverts the result at the end.
struct CrcTable {
    uint32_t entries[256];
    CrcTable() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
    uint32_t Of(const uint8_t* data, size_t size) const {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < size; ++i) c = entries[(c ^ data[i]) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }
};

// Where each of the seven Adam7 passes starts and how far it steps; a plain image is one pass.
struct Pass {
    uint8_t x, y, dx, dy;
};
// The passes are listed in the order their rows appear in the data; with kWhole, a plain image
// runs through the same loops as a single pass.
const Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
const Pass kWhole = {0, 0, 1, 1};

// Header fields plus the palette and transparency gathered from chunks that come before the image
// data; channels is the number of samples per pixel for the colour type, and palette entries past
// paletteSize are never filled.
struct Png {
    uint32_t width = 0, height = 0;
    int depth = 0, colour = 0, channels = 0;
    bool interlaced = false;
    uint8_t palette[256][4];  // R, G, B, A
    int paletteSize = 0;
    bool keyed = false;  // tRNS names one transparent grey or RGB value
    uint32_t key[3] = {};
};

// Premultiplies the colours by a, rounding to nearest: r = 200 with a = 128 gives (25600 + 127) /
// 255 = 100; opaque pixels skip the arithmetic because it would leave them unchanged.
void Put(uint8_t* pixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a != 255) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
    }
    pixel[0] = static_cast<uint8_t>(b);
    pixel[1] = static_cast<uint8_t>(g);
    pixel[2] = static_cast<uint8_t>(r);
    pixel[3] = static_cast<uint8_t>(a);
}

// index counts samples, not pixels; below 8 bits, samples are packed from the high bit down, so at
// depth 2 index 5 is bit 10: byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
uint32_t Sample(const uint8_t* row, size_t index, int depth) {
    switch (depth) {
    case 8: return row[index];
    case 16: return Big16(row + 2 * index);
    default: {
        size_t bit = index * depth;
        return (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
    }
    }
}

uint32_t To8(uint32_t value, int depth) {
    if (depth == 16) return value >> 8;  // the high byte, as GDI+ and libpng strip it
    // Stretches 1-, 2- and 4-bit samples so the largest value reaches 255: at depth 4 the factor
    // is 255 / 15 = 17, so 15 becomes 255 and 8 becomes 136; at depth 8 the factor is 1.
    return value * (255 / ((1u << depth) - 1));
}

// Chooses whichever of left a, above b and upper-left c is closest to a + b - c, with ties going
// to a, then b: a = 10, b = 20, c = 15 gives p = 15 and distances 5, 5, 0, so c.
int Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one of the five PNG filter types in place and returns false for any other type. step is
// the byte count of a whole pixel (at least 1), so "left" means the same channel of the previous
// pixel; prior is the unfiltered row above.
bool Unfilter(uint8_t* row, const uint8_t* prior, size_t length, size_t step, int filter) {
    switch (filter) {
    case 0: break;
    case 1:
        for (size_t i = step; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - step]);
        break;
    case 2:
        for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
        break;
    case 3:
        // The sum of left and above is taken in int before halving, so it can reach 510 without
        // wrapping.
        for (size_t i = 0; i < length; ++i)
            row[i] = static_cast<uint8_t>(row[i] + ((i >= step ? row[i - step] : 0) + prior[i]) / 2);
        break;
    case 4:
        // For the first pixel, left and upper-left count as zero, and Paeth(0, b, 0) always
        // returns b, so prior[i] alone gives the same result.
        for (size_t i = 0; i < length; ++i)
            row[i] = static_cast<uint8_t>(
                row[i] + (i >= step ? Paeth(row[i - step], prior[i], prior[i - step]) : prior[i]));
        break;
    default: return false;
    }
    return true;
}

// Reads the 13 IHDR bytes: width, height, bit depth, colour type and three method bytes. It sets
// channels from the colour type and accepts only the listed depth pairings, compression and filter
// method 0, and interlace 0 or 1; zero or oversized sides are left for PictureSizeAllowed.
bool ReadHeader(const uint8_t* d, Png& png) {
    png.width = Big32(d);
    png.height = Big32(d + 4);
    png.depth = d[8];
    png.colour = d[9];
    int depth = png.depth;
    bool depthOk = false;
    switch (png.colour) {
    case 0: png.channels = 1; depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: png.channels = 1; depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2: png.channels = 3; depthOk = depth == 8 || depth == 16; break;
    case 4: png.channels = 2; depthOk = depth == 8 || depth == 16; break;
    case 6: png.channels = 4; depthOk = depth == 8 || depth == 16; break;
    default: return false;
    }
    png.interlaced = d[12] == 1;
    return depthOk && d[10] == 0 && d[11] == 0 && d[12] <= 1;
}

// Grey and RGB keys are stored as raw samples, to be compared before scaling. For a palette image
// each byte becomes one entry's alpha, and a shorter chunk leaves the rest at the 255 set by PLTE;
// since this case needs paletteSize, tRNS must follow PLTE.
bool ReadTransparency(const uint8_t* d, uint32_t length, Png& png) {
    switch (png.colour) {
    case 0:
        if (length != 2) return false;
        png.keyed = true;
        png.key[0] = Big16(d);
        return true;
    case 2:
        if (length != 6) return false;
        png.keyed = true;
        for (int i = 0; i < 3; ++i) png.key[i] = Big16(d + 2 * i);
        return true;
    case 3:
        if (png.paletteSize == 0 || length > static_cast<uint32_t>(png.paletteSize)) return false;
        for (uint32_t i = 0; i < length; ++i) png.palette[i][3] = d[i];
        return true;
    default: return true;  // the image has its own alpha: the chunk means nothing
    }
}

// One row of one pass, unfiltered, into its pixels of the picture.
bool StoreRow(const Png& png, const uint8_t* row, uint32_t count, uint8_t* pixel, size_t stride) {
    int depth = png.depth;
    // Fast paths for 8-bit RGBA and unkeyed 8-bit RGB read bytes directly; keyed RGB takes the
    // general loop, where the key comparison happens.
    if (depth == 8 && png.colour == 6) {
        for (uint32_t x = 0; x < count; ++x, row += 4, pixel += stride) Put(pixel, row[0], row[1], row[2], row[3]);
        return true;
    }
    if (depth == 8 && png.colour == 2 && !png.keyed) {
        for (uint32_t x = 0; x < count; ++x, row += 3, pixel += stride) Put(pixel, row[0], row[1], row[2], 255);
        return true;
    }
    // In the general loop, sample x * c + k is channel k of pixel x.
    size_t c = png.channels;
    for (uint32_t x = 0; x < count; ++x, pixel += stride) {
        uint32_t s0 = Sample(row, x * c, depth);
        switch (png.colour) {
        case 0: {
            uint32_t g = To8(s0, depth);
            // The key is matched against the raw sample s0, so at depth 16 all 16 bits must match,
            // not just the high byte that is kept.
            Put(pixel, g, g, g, png.keyed && s0 == png.key[0] ? 0 : 255);
            break;
        }
        case 2: {
            uint32_t s1 = Sample(row, x * c + 1, depth), s2 = Sample(row, x * c + 2, depth);
            bool clear = png.keyed && s0 == png.key[0] && s1 == png.key[1] && s2 == png.key[2];
            Put(pixel, To8(s0, depth), To8(s1, depth), To8(s2, depth), clear ? 0 : 255);
            break;
        }
        case 3: {
            // A palette index at or past the number of PLTE entries fails the whole image.
            if (s0 >= static_cast<uint32_t>(png.paletteSize)) return false;
            const uint8_t* p = png.palette[s0];
            Put(pixel, p[0], p[1], p[2], p[3]);
            break;
        }
        case 4: {
            uint32_t g = To8(s0, depth);
            Put(pixel, g, g, g, To8(Sample(row, x * c + 1, depth), depth));
            break;
        }
        // Only colour type 6 reaches here, and only at depth 16, because 8-bit RGBA takes the fast
        // path and ReadHeader admits no other type.
        default:
            Put(pixel, To8(s0, depth), To8(Sample(row, x * c + 1, depth), depth),
                To8(Sample(row, x * c + 2, depth), depth), To8(Sample(row, x * c + 3, depth), depth));
        }
    }
    return true;
}

}  // namespace

// Zero sides fail; the product is formed in 64 bits so that 16384 by 16384 cannot wrap before it
// is compared with the pixel limit.
bool PictureSizeAllowed(uint32_t width, uint32_t height) {
    return width && height && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           uint64_t{width} * height <= kMaxPicturePixels;
}

// On success, records the size and zeroes four bytes per pixel; when the limits reject the size,
// out is not touched.
bool StartPicture(uint32_t width, uint32_t height, DecodedPicture& out) {
    if (!PictureSizeAllowed(width, height)) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t{width} * height * 4, 0);
    return true;
}

// Checks the signature, then walks chunks until IEND, collecting the header, palette and
// transparency and appending every IDAT body. After that it works out the filtered size, inflates
// it in one call, and unfilters and stores the data row by row and pass by pass; bytes after IEND
// are never read.
bool DecodePng(const uint8_t* data, size_t size, DecodedPicture& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8) return false;
    for (int i = 0; i < 8; ++i)
        if (data[i] != kSignature[i]) return false;

    // Built once on the first call and shared by every later one.
    static const CrcTable crc;
    Png png;
    std::vector<uint8_t> compressed;
    bool headerSeen = false, ended = false;
    for (size_t at = 8; !ended;) {
        // at never passes size, because each step adds only a length already shown to fit, so this
        // subtraction cannot wrap.
        if (size - at < 12) return false;
        uint32_t length = Big32(data + at);
        // The 12 bytes are the length, type and CRC around the body.
        if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        // The CRC covers the type and the body but not the length field.
        if (crc.Of(type, length + 4) != Big32(body + length)) return false;
        at += size_t{length} + 12;
        bool isHeader = ChunkIs(type, "IHDR");
        // Before the header is seen only IHDR passes, and afterwards IHDR fails, so a file that
        // does not begin with IHDR stops at its first chunk.
        if (isHeader != !headerSeen) return false;  // IHDR first and only once
        if (isHeader) {
            if (length != 13 || !ReadHeader(body, png)) return false;
            headerSeen = true;
        } else if (ChunkIs(type, "PLTE")) {
            // PLTE must come before any image data, only once, with 1 to 256 three-byte entries.
            if (!compressed.empty() || png.paletteSize || length % 3 || length == 0 || length > 768) return false;
            if (png.colour == 0 || png.colour == 4) return false;
            png.paletteSize = static_cast<int>(length / 3);
            for (int i = 0; i < png.paletteSize; ++i) {
                for (int k = 0; k < 3; ++k) png.palette[i][k] = body[3 * i + k];
                png.palette[i][3] = 255;
            }
        } else if (ChunkIs(type, "tRNS")) {
            if (!compressed.empty() || !ReadTransparency(body, length, png)) return false;
        } else if (ChunkIs(type, "IDAT")) {
            // A palette image needs PLTE before its first IDAT.
            if (png.colour == 3 && png.paletteSize == 0) return false;
            compressed.insert(compressed.end(), body, body + length);
        } else if (ChunkIs(type, "IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk we do not know
        }
    }
    if (compressed.empty() || !PictureSizeAllowed(png.width, png.height)) return false;

    const Pass* passes = png.interlaced ? kAdam7 : &kWhole;
    int passCount = png.interlaced ? 7 : 1;
    uint32_t bitsPerPixel = static_cast<uint32_t>(png.channels * png.depth);
    uint64_t rawSize = 0;
    for (int p = 0; p < passCount; ++p) {
        // For narrow images the subtraction wraps in 32 bits and still yields zero: width 1, pass
        // 2 (x 4, dx 8) gives 1 - 4 + 7 = 4 after the wrap, and 4 / 8 = 0, so that pass is empty.
        uint64_t across = (png.width - passes[p].x + passes[p].dx - 1) / passes[p].dx;
        uint64_t down = (png.height - passes[p].y + passes[p].dy - 1) / passes[p].dy;
        // Each row is its packed bytes plus one filter-type byte: 10 pixels of 8-bit RGB take (240
        // + 7) / 8 + 1 = 31 bytes.
        if (across && down) rawSize += ((across * bitsPerPixel + 7) / 8 + 1) * down;
    }
    // Deflate cannot expand more than 1032 times: a shorter stream cannot fill the image.
    if (rawSize > (uint64_t{compressed.size()} + 64) * 1032) return false;
    // out is sized, and the limits checked again, before any memory is spent on inflating.
    if (!StartPicture(png.width, png.height, out)) return false;
    std::unique_ptr<uint8_t[]> raw(new uint8_t[static_cast<size_t>(rawSize)]);  // inflate fills it all
    if (!InflateZlib(compressed.data(), compressed.size(), raw.get(), static_cast<size_t>(rawSize))) return false;

    // 1-bit grey gives 1 byte, 16-bit RGBA gives 8.
    size_t step = bitsPerPixel < 8 ? 1 : bitsPerPixel / 8;
    // As wide as a full image row, so it can act as the row above for the first row of every pass,
    // since no pass row is wider.
    std::vector<uint8_t> zeros((png.width * uint64_t{bitsPerPixel} + 7) / 8, 0);
    uint8_t* row = raw.get();
    for (int p = 0; p < passCount; ++p) {
        const Pass& pass = passes[p];
        uint32_t across = (png.width - pass.x + pass.dx - 1) / pass.dx;
        uint32_t down = (png.height - pass.y + pass.dy - 1) / pass.dy;
        if (!across || !down) continue;
        size_t length = (size_t{across} * bitsPerPixel + 7) / 8;
        const uint8_t* prior = zeros.data();
        for (uint32_t y = 0; y < down; ++y) {
            // row[0] holds the row's filter type and its data follows it.
            if (!Unfilter(row + 1, prior, length, step, row[0])) return false;
            // Row y of a pass lands on image row pass.y + y * dy, starting at column pass.x; each
            // later pixel of that row is dx pixels further on.
            uint8_t* first = out.pixels.data() + ((size_t{pass.y} + size_t{y} * pass.dy) * png.width + pass.x) * 4;
            if (!StoreRow(png, row + 1, across, first, size_t{pass.dx} * 4)) return false;
            // The row just unfiltered becomes the row above for the next one; prior goes back to
            // zeros at the start of each pass.
            prior = row + 1;
            row += length + 1;
        }
    }
    return true;
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out) {
    // The bytes 0xFF 0xD8 open a JPEG stream; anything else, including data too short to test,
    // goes to DecodePng, which rejects it if the signature is absent.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size, out);
    return DecodePng(data, size, out);
}
