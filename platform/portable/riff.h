// Checks a RIFF WAVE image before it is played.
#pragma once
#include <cstddef>
#include <cstdint>

struct WaveImage {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    const unsigned char* samples = nullptr;
    uint32_t sampleBytes = 0;
};

// True for a block of at least 36 bytes that starts with "RIFF", has "WAVE" at 8 and,
// among its top-level chunks within the RIFF size and the block, a "fmt " chunk of at
// least 16 bytes and a non-empty "data" chunk. A data chunk that claims more than
// the block holds is cut to what is there.
bool ParseWave(const unsigned char* block, size_t size, WaveImage& out);
