// The JPEG reader: baseline sequential Huffman, 8-bit, one (grey) or three (YCbCr) components,
// sampling factors 1 or 2, restart intervals. Everything else is declined.
#include <cmath>
#include <memory>

#include "platform/canonical_code.h"
#include "platform/picture.h"

namespace {

// Maps each coefficient's position in coded order to its row-major place in the 8×8 block. For
// example, kZigzag[2] is 8, which is row 1, column 0.
const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int kFastBits = 9;

// Entropy-coded bits, most significant first, with stuffed zero bytes removed. At a marker
// or the end the reader feeds zero bytes, an error only once a code takes them.
struct BitReader {
    const uint8_t* at;
    const uint8_t* end;
    uint64_t buffer = 0;  // the low `count` bits are unread
    int count = 0;
    int padding = 0;

    // A 0xFF followed by 0 is one data byte 0xFF, and both bytes are consumed. A 0xFF followed by
    // anything else is a marker, so the reader stops before it and pads with zeros.
    void Fill() {
        while (count <= 56) {
            uint32_t byte = 0;
            if (at < end && (*at != 0xFF || (end - at > 1 && at[1] == 0))) {
                byte = *at;
                at += byte == 0xFF ? 2 : 1;
            } else {
                ++padding;
            }
            // New bytes enter at the bottom, so the oldest unread bits are the top of the low
            // count bits.
            buffer = buffer << 8 | byte;
            count += 8;
        }
    }
    uint32_t Peek(int n) {
        if (count < n) Fill();
        // Returns the top n of the unread bits without consuming them.
        return static_cast<uint32_t>(buffer >> (count - n)) & ((1u << n) - 1);
    }
    uint32_t Take(int n) {
        // A zero-bit value, such as DC size 0, gives 0 at once without touching the buffer.
        if (n == 0) return 0;
        uint32_t value = Peek(n);
        count -= n;
        return value;
    }
    // Padding bytes are the newest, at the bottom. Once fewer than padding × 8 bits remain, zero
    // bits have been consumed.
    bool Overrun() const { return padding * 8 > count; }
    // Moves to the next marker, past the bits of this interval.
    void SkipToMarker() {
        // Fill never steps over a marker, so dropping the buffered bits loses no marker. The scan
        // then stops on the 0xFF of the next byte pair that is neither stuffing nor fill.
        buffer = 0;
        count = 0;
        padding = 0;
        while (at < end && !(*at == 0xFF && end - at > 1 && at[1] != 0 && at[1] != 0xFF)) ++at;
    }
};

struct Huffman {
    bool defined = false;
    uint8_t fastLength[1 << kFastBits];
    uint8_t fastSymbol[1 << kFastBits];
    uint8_t count[17];
    uint8_t symbols[256];

    // Takes the segment's 16 counts of codes of each length from 1 to 16, and its symbols in code
    // order, and gives them consecutive codes. The fast tables are indexed by the next kFastBits
    // bits, top bit first.
    bool Build(const uint8_t* counts, const uint8_t* values, int total) {
        for (int i = 0; i < (1 << kFastBits); ++i) fastLength[i] = 0;
        int left = 1, code = 0, index = 0;
        count[0] = 0;
        for (int len = 1; len <= 16; ++len) {
            count[len] = counts[len - 1];
            left = (left << 1) - count[len];
            if (left < 0) return false;
            for (int i = 0; i < count[len]; ++i, ++code, ++index) {
                symbols[index] = values[index];
                if (len > kFastBits) continue;
                int shift = kFastBits - len;
                // A code of length len covers 2^(9 − len) slots: the 2-bit code 01 fills slots
                // 128-255.
                for (int k = code << shift; k < (code + 1) << shift; ++k) {
                    fastLength[k] = static_cast<uint8_t>(len);
                    fastSymbol[k] = values[index];
                }
            }
            code <<= 1;
        }
        // ReadHuffman passes the sum of these same counts, so a table is marked defined once it
        // passes the over-subscription check.
        defined = index == total;
        return defined;
    }

    int Decode(BitReader& bits) const {
        uint32_t peek = bits.Peek(kFastBits);
        // A zero length marks a slot that no short code owns. Only then is the bit walk tried,
        // starting from the same bits, since Peek consumed none.
        if (int len = fastLength[peek]) {
            bits.count -= len;
            return fastSymbol[peek];
        }
        return DecodeCanonical(count, symbols, 16, [&bits] { return static_cast<int>(bits.Take(1)); });
    }
};

// Turns size raw bits into a signed value. Values with the top bit clear are negative: for size 3,
// 0-3 become -7 to -4, while 4-7 stay as they are.
int Extend(uint32_t value, int size) {
    int v = static_cast<int>(value);
    return size && v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
}

// Holds a frame component: its id, its sampling factors h and v, its quantisation table, the
// tables a scan assigns to it, and the plane its blocks are decoded into.
struct Component {
    int id = 0, h = 1, v = 1, table = 0;
    int dcTable = 0, acTable = 0;
    int width = 0, height = 0;  // in its own samples
    int stride = 0;             // plane width, whole MCUs
    std::vector<uint8_t> plane;
    // The DC value carried from block to block, reset at each scan and at each restart.
    int predictor = 0;
    // Each component may appear in one scan only, and DecodeJpeg requires every component to have
    // been scanned.
    bool scanned = false;
};

// Collects the tables and the frame from the marker segments, decodes each scan into the
// per-component sample planes, and finally converts the planes into four-byte pixels.
struct Jpeg {
    const uint8_t* data;
    size_t size;
    uint16_t quant[4][64];  // zigzag order
    bool quantDefined[4] = {};
    Huffman dc[4], ac[4];
    Component components[3];
    int componentCount = 0;
    // hMax and vMax are the largest sampling factors, so an MCU is 8·hMax by 8·vMax pixels.
    int width = 0, height = 0, hMax = 1, vMax = 1, mcusAcross = 0, mcusDown = 0;
    int restartInterval = 0;
    // This is -1 when there is no Adobe segment. A transform byte of 0 marks three components as
    // RGB.
    int adobeTransform = -1;
    float cosines[8][8];  // [x][u]: C(u)/2 * cos((2x+1)u pi/16)

    // C(0)/2 is 1/(2√2) ≈ 0.35355339 and the other factors are 0.5, so the two one-dimensional
    // passes together give the 8×8 inverse DCT's scale.
    Jpeg(const uint8_t* d, size_t s) : data(d), size(s) {
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u)
                cosines[x][u] = (u ? 0.5f : 0.35355339f) * std::cos((2 * x + 1) * u * 3.14159265f / 16);
    }

    // Only 8-bit tables are taken. A segment may hold several tables of 65 bytes each, so any
    // leftover shorter than 65 bytes fails.
    bool ReadQuant(const uint8_t* p, size_t length) {
        while (length) {
            int precision = p[0] >> 4, id = p[0] & 15;
            if (precision != 0 || id > 3 || length < 65) return false;
            for (int k = 0; k < 64; ++k) quant[id][k] = p[1 + k];
            quantDefined[id] = true;
            p += 65;
            length -= 65;
        }
        return true;
    }

    // Each table is a class/id byte, 16 counts and then the symbols, with class 0 for DC and 1 for
    // AC. A later table with the same id overwrites the earlier one.
    bool ReadHuffman(const uint8_t* p, size_t length) {
        while (length) {
            if (length < 17) return false;
            int kind = p[0] >> 4, id = p[0] & 15;
            if (kind > 1 || id > 3) return false;
            int total = 0;
            for (int i = 1; i <= 16; ++i) total += p[i];
            if (total > 256 || length < 17u + total) return false;
            if (!(kind ? ac : dc)[id].Build(p + 1, p + 17, total)) return false;
            p += 17 + total;
            length -= 17 + total;
        }
        return true;
    }

    bool ReadFrame(const uint8_t* p, size_t length) {
        // Only one frame is allowed, since componentCount must still be zero, and only 8-bit
        // precision is accepted.
        if (componentCount || length < 6 || p[0] != 8) return false;
        height = Big16(p + 1);
        width = Big16(p + 3);
        componentCount = p[5];
        if ((componentCount != 1 && componentCount != 3) || length != 6u + 3 * componentCount) return false;
        uint64_t blocks = 0;
        for (int i = 0; i < componentCount; ++i) {
            Component& c = components[i];
            const uint8_t* f = p + 6 + 3 * i;
            c.id = f[0];
            c.h = f[1] >> 4;
            c.v = f[1] & 15;
            c.table = f[2];
            if (c.h < 1 || c.h > 2 || c.v < 1 || c.v > 2 || c.table > 3) return false;
            for (int j = 0; j < i; ++j)
                if (components[j].id == c.id) return false;
            if (c.h > hMax) hMax = c.h;
            if (c.v > vMax) vMax = c.v;
        }
        if (!PictureSizeAllowed(static_cast<uint32_t>(width), static_cast<uint32_t>(height))) return false;
        // MCU counts round up. A 100×50 picture with 2×2 luma sampling has 16-pixel MCUs, 7 across
        // and 4 down.
        mcusAcross = (width + 8 * hMax - 1) / (8 * hMax);
        mcusDown = (height + 8 * vMax - 1) / (8 * vMax);
        for (int i = 0; i < componentCount; ++i) {
            Component& c = components[i];
            // The component's size in its own samples also rounds up: chroma with factor 1 in that
            // picture is 50×25.
            c.width = (width * c.h + hMax - 1) / hMax;
            c.height = (height * c.v + vMax - 1) / vMax;
            blocks += uint64_t((c.width + 7) / 8) * ((c.height + 7) / 8);
        }
        // Every block takes at least two bits: a shorter file cannot hold this picture.
        if (blocks > uint64_t(size) * 4) return false;
        for (int i = 0; i < componentCount; ++i) {
            Component& c = components[i];
            // Planes cover whole MCUs, so blocks at the right and bottom edges have room. In the
            // example the luma plane is 112 × 64.
            c.stride = mcusAcross * c.h * 8;
            c.plane.assign(size_t(c.stride) * mcusDown * c.v * 8, 0);
        }
        return true;
    }

    // Reads the DC size and its extra bits into the predictor, then reads run/size AC symbols
    // until end-of-block or 64 coefficients. A separable inverse DCT then writes the 8×8 result,
    // clamped to 0-255, at block (column, row) of the plane.
    bool DecodeBlock(BitReader& bits, Component& c, int column, int row) {
        float coefficients[64] = {};
        const uint16_t* q = quant[c.table];
        int size = dc[c.dcTable].Decode(bits);
        // With 8-bit samples a DC difference has at most 11 bits.
        if (size < 0 || size > 11) return false;
        c.predictor += Extend(bits.Take(size), size);
        // Damaged data must not overflow; real DC values are far inside this range.
        if (c.predictor > 32767) c.predictor = 32767;
        if (c.predictor < -32768) c.predictor = -32768;
        coefficients[0] = static_cast<float>(c.predictor * q[0]);
        const Huffman& table = ac[c.acTable];
        for (int k = 1; k < 64;) {
            int symbol = table.Decode(bits);
            if (symbol < 0) return false;
            int run = symbol >> 4, bitsize = symbol & 15;
            if (bitsize == 0) {
                // Size 0 with run 15 skips sixteen zeros, and any other size-0 symbol ends the
                // block.
                if (run != 15) break;
                k += 16;
                continue;
            }
            k += run;
            // A run that reaches past the last coefficient is rejected.
            if (k > 63) return false;
            // q is stored in coded order like k, so it is indexed by k, while the coefficient goes
            // to its row-major place.
            coefficients[kZigzag[k]] = static_cast<float>(Extend(bits.Take(bitsize), bitsize) * q[k]);
            ++k;
        }
        // The first pass turns each row's eight frequencies into eight horizontal values, and the
        // second pass finishes each column into samples.
        float rows[64];
        for (int v = 0; v < 8; ++v)
            for (int x = 0; x < 8; ++x) {
                float sum = 0;
                for (int u = 0; u < 8; ++u) sum += coefficients[v * 8 + u] * cosines[x][u];
                rows[v * 8 + x] = sum;
            }
        uint8_t* out = c.plane.data() + size_t(row) * 8 * c.stride + size_t(column) * 8;
        for (int y = 0; y < 8; ++y, out += c.stride)
            for (int x = 0; x < 8; ++x) {
                // 128 undoes the level shift, and 0.5 makes the truncating cast round.
                float sum = 128.5f;
                for (int v = 0; v < 8; ++v) sum += rows[v * 8 + x] * cosines[y][v];
                out[x] = static_cast<uint8_t>(sum < 0 ? 0 : sum > 255 ? 255 : sum);
            }
        return true;
    }

    // One scan; `at` moves to the byte after its entropy-coded data.
    bool ReadScan(const uint8_t* p, size_t length, const uint8_t*& at) {
        if (!componentCount || length < 1) return false;
        int count = p[0];
        // After the count come an id and a table byte for each component, then three bytes of
        // spectral and approximation fields.
        if (count < 1 || count > componentCount || length != 4u + 2 * count) return false;
        Component* scan[3];
        int blocksPerMcu = 0;
        for (int i = 0; i < count; ++i) {
            Component* c = nullptr;
            for (int j = 0; j < componentCount; ++j)
                if (components[j].id == p[1 + 2 * i]) c = &components[j];
            if (!c || c->scanned) return false;
            c->scanned = true;
            c->dcTable = p[2 + 2 * i] >> 4;
            c->acTable = p[2 + 2 * i] & 15;
            if (c->dcTable > 3 || c->acTable > 3 || !dc[c->dcTable].defined || !ac[c->acTable].defined ||
                !quantDefined[c->table])
                return false;
            c->predictor = 0;
            scan[i] = c;
            blocksPerMcu += c->h * c->v;
        }
        const uint8_t* s = p + 1 + 2 * count;
        if (s[0] != 0 || s[1] != 63 || s[2] != 0 || blocksPerMcu > 10) return false;  // sequential only

        // One component alone is coded block by block over its own size, not in whole MCUs.
        bool single = count == 1;
        // A lone component is coded as its own blocks. The 100×50 luma alone is 13×7 blocks, while
        // interleaved it is 7×4 MCUs of 2×2 blocks.
        int across = single ? (scan[0]->width + 7) / 8 : mcusAcross;
        int down = single ? (scan[0]->height + 7) / 8 : mcusDown;
        BitReader bits{at, data + size};
        int untilRestart = restartInterval, nextRestart = 0;
        for (int my = 0; my < down; ++my)
            for (int mx = 0; mx < across; ++mx) {
                if (restartInterval && untilRestart == 0) {
                    if (bits.Overrun()) return false;
                    bits.SkipToMarker();
                    // Restart markers cycle from 0xD0 to 0xD7. The expected one must come next,
                    // and each restart resets the DC predictors.
                    if (bits.end - bits.at < 2 || bits.at[1] != 0xD0 + nextRestart) return false;
                    bits.at += 2;
                    nextRestart = (nextRestart + 1) & 7;
                    untilRestart = restartInterval;
                    for (int i = 0; i < count; ++i) scan[i]->predictor = 0;
                }
                for (int i = 0; i < count; ++i) {
                    Component& c = *scan[i];
                    // In a lone-component scan h and v are 1, so column and row count blocks
                    // directly.
                    int h = single ? 1 : c.h, v = single ? 1 : c.v;
                    for (int by = 0; by < v; ++by)
                        for (int bx = 0; bx < h; ++bx)
                            if (!DecodeBlock(bits, c, mx * h + bx, my * v + by)) return false;
                }
                --untilRestart;
            }
        if (bits.Overrun()) return false;
        // After the scan, at is left on the next marker for the segment loop.
        bits.SkipToMarker();
        at = bits.at;
        return true;
    }

    // A component's sample for picture pixel (x, y), smoothed when it was subsampled.
    static int Sample(const Component& c, int x, int y, int fx, int fy) {
        auto at = [&](int cx, int cy) {
            cx = cx < 0 ? 0 : cx >= c.width ? c.width - 1 : cx;
            cy = cy < 0 ? 0 : cy >= c.height ? c.height - 1 : cy;
            return int(c.plane[size_t(cy) * c.stride + cx]);
        };
        int sx = x / fx, sy = y / fy;
        int nx = fx == 1 ? sx : (x & 1 ? sx + 1 : sx - 1);
        int ny = fy == 1 ? sy : (y & 1 ? sy + 1 : sy - 1);
        int wx = fx == 1 ? 4 : 3, wy = fy == 1 ? 4 : 3;
        int same = at(sx, sy) * wx + at(nx, sy) * (4 - wx);
        int next = at(sx, ny) * wx + at(nx, ny) * (4 - wx);
        // The weights total 16, so adding 8 before the shift by 4 rounds.
        return (same * wy + next * (4 - wy) + 8) >> 4;
    }

    // Writes each pixel as B, G, R and then alpha 255. For grey pictures the one sample goes to
    // all three colours.
    void Colours(DecodedPicture& out) const {
        uint8_t* pixel = out.pixels.data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += 4) {
                int sample[3] = {};
                for (int i = 0; i < componentCount; ++i) {
                    const Component& c = components[i];
                    int fx = hMax / c.h, fy = vMax / c.v;
                    sample[i] = fx == 1 && fy == 1 ? c.plane[size_t(y) * c.stride + x] : Sample(c, x, y, fx, fy);
                }
                int r = sample[0], g = sample[0], b = sample[0];
                if (componentCount == 3) {
                    // JFIF YCbCr, in 16-bit fixed point.
                    int cb = sample[1] - 128, cr = sample[2] - 128, luma = sample[0] << 16;
                    // Each constant is its JFIF coefficient times 65536, for example 1.402 × 65536
                    // ≈ 91881, and adding 32768 rounds the shift by 16.
                    r = (luma + 91881 * cr + 32768) >> 16;
                    g = (luma - 22554 * cb - 46802 * cr + 32768) >> 16;
                    b = (luma + 116130 * cb + 32768) >> 16;
                }
                pixel[0] = static_cast<uint8_t>(b < 0 ? 0 : b > 255 ? 255 : b);
                pixel[1] = static_cast<uint8_t>(g < 0 ? 0 : g > 255 ? 255 : g);
                pixel[2] = static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
                pixel[3] = 255;
            }
    }
};

}  // namespace

// Requires the start-of-image marker, then walks the marker segments up to end-of-image,
// dispatching each by its marker. At the end every component must have been scanned before the
// planes are coloured into out.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture& out) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    // Jpeg holds several kilobytes of tables and cosines, so it is built on the heap.
    auto jpeg = std::make_unique<Jpeg>(data, size);
    const uint8_t* at = data + 2;
    const uint8_t* end = data + size;
    for (;;) {
        if (end - at < 2 || at[0] != 0xFF) return false;
        while (end - at > 1 && at[1] == 0xFF) ++at;  // fill bytes
        if (end - at < 2) return false;
        int marker = at[1];
        at += 2;
        if (marker == 0xD9) break;
        if (end - at < 2) return false;
        size_t length = Big16(at);
        // The length counts its own two bytes and must fit in what remains.
        if (length < 2 || length > size_t(end - at)) return false;
        const uint8_t* body = at + 2;
        length -= 2;
        // at moves past the segment before the segment is handled, and only a scan moves it
        // further.
        at += 2 + length;
        bool ok = true;
        switch (marker) {
        case 0xDB: ok = jpeg->ReadQuant(body, length); break;
        case 0xC4: ok = jpeg->ReadHuffman(body, length); break;
        case 0xC0: ok = jpeg->ReadFrame(body, length); break;
        case 0xDD:
            // The restart-interval segment is exactly one 16-bit count of MCUs.
            ok = length == 2;
            if (ok) jpeg->restartInterval = Big16(body);
            break;
        case 0xDA: ok = jpeg->ReadScan(body, length, at); break;
        case 0xEE:
            if (length >= 12 && body[0] == 'A' && body[1] == 'd' && body[2] == 'o' && body[3] == 'b' && body[4] == 'e')
                jpeg->adobeTransform = body[11];
            break;
        default:
            // Other frame kinds (progressive, lossless, arithmetic, extended) and anything
            // unknown outside APPn and COM are not ours.
            ok = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        }
        if (!ok) return false;
    }
    // A file with no frame is rejected.
    if (!jpeg->componentCount) return false;
    if (jpeg->componentCount == 3 && jpeg->adobeTransform == 0) return false;  // RGB, not YCbCr
    for (int i = 0; i < jpeg->componentCount; ++i)
        if (!jpeg->components[i].scanned) return false;
    // Colours writes width × height four-byte pixels into out.pixels, so StartPicture must succeed
    // first.
    if (!StartPicture(static_cast<uint32_t>(jpeg->width), static_cast<uint32_t>(jpeg->height), out)) return false;
    jpeg->Colours(out);
    return true;
}
