/*
 * Validates a RIFF WAVE block and fills a WaveImage by walking its top-level chunks, taking only
 * the first "fmt " and the first "data" chunk. The samples pointer points into the caller's block,
 * so the block must outlive the image.
 */
#include "platform/portable/riff.h"

#include <cstring>

namespace {

uint32_t Read32(const unsigned char* p) {
    // Little-endian; the top byte is widened before its shift so bit 31 is not shifted into a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool ParseWave(const unsigned char* block, size_t size, WaveImage& out) {
    // Reset first, so a failed parse keeps nothing from an earlier block.
    out = WaveImage();
    if (!block || size < 36) return false;
    if (std::memcmp(block, "RIFF", 4) != 0 || std::memcmp(block + 8, "WAVE", 4) != 0) return false;
    // The chunks end where the RIFF size says, but never beyond the block.
    uint64_t end = 8 + static_cast<uint64_t>(Read32(block + 4));
    if (end > size) end = size;

    bool haveFormat = false, haveData = false;
    uint64_t at = 12;
    // Each chunk needs a full 8-byte header inside the end; a partial header at the end stops the
    // walk.
    while (at + 8 <= end) {
        const unsigned char* chunk = block + at;
        uint64_t length = Read32(chunk + 4);
        uint64_t bodyStart = at + 8;
        // The bytes the chunk body can really use, which may be fewer than its stated length.
        uint64_t available = end - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (length < 16 || available < 16) return false;
            const unsigned char* f = chunk + 8;
            out.formatTag = Read16(f);
            out.channels = Read16(f + 2);
            out.sampleRate = Read32(f + 4);
            out.byteRate = Read32(f + 8);
            out.blockAlign = Read16(f + 12);
            out.bitsPerSample = Read16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            // A data chunk cut off by the end keeps what is there: a stated length of 1000 with
            // 600 available gives 600 bytes.
            uint64_t bytes = length < available ? length : available;
            if (bytes == 0) return false;
            out.samples = chunk + 8;
            out.sampleBytes = static_cast<uint32_t>(bytes);
            haveData = true;
        }
        // Positions are 64-bit, so a length near 4 GiB moves past the end and stops the loop
        // instead of wrapping.
        at = bodyStart + length + (length & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) return false;
    // A zero channel count, block alignment or sample rate rejects the block even when both chunks
    // were found.
    if (out.channels == 0 || out.blockAlign == 0 || out.sampleRate == 0) return false;
    return true;
}
