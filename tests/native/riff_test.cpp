// The checks a sound passes before it is played.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/switcher.h"
#include "platform/portable/riff.h"

namespace {

// Little-endian, as RIFF sizes and fields are stored.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// RIFF, a fmt chunk, an odd-sized LIST chunk (padded), then data.
std::vector<unsigned char> Wave(uint32_t dataBytes) {
    // RIFF header 12, fmt chunk 24 (8 + 16), LIST header 8 with a 3-byte body and 1 pad byte, data
    // header 8: samples begin at 56.
    std::vector<unsigned char> b(12 + 24 + 8 + 3 + 1 + 8 + dataBytes, 0);
    std::memcpy(&b[0], "RIFF", 4);
    Put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    std::memcpy(&b[8], "WAVE", 4);
    std::memcpy(&b[12], "fmt ", 4);
    Put32(b, 16, 16);
    b[20] = 1;  // PCM
    b[22] = 2;  // channels
    Put32(b, 24, 44100);
    // Bytes per second is 44100 × 4, and the block alignment of 4 below is 2 channels × 2 bytes.
    Put32(b, 28, 176400);
    b[32] = 4;
    b[34] = 16;
    std::memcpy(&b[36], "LIST", 4);
    Put32(b, 40, 3);
    std::memcpy(&b[48], "data", 4);
    Put32(b, 52, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) b[56 + i] = static_cast<unsigned char>(i);
    return b;
}

TEST(Riff, AcceptsAWellFormedImage) {
    std::vector<unsigned char> b = Wave(16);
    WaveImage w;
    ASSERT_TRUE(ParseWave(b.data(), b.size(), w));
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.sampleRate, 44100u);
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_EQ(w.sampleBytes, 16u);
    // samples points into the caller's block; nothing is copied.
    EXPECT_EQ(w.samples, b.data() + 56);
}

TEST(Riff, AcceptsTheNoticeSound) {
    WaveImage w;
    ASSERT_TRUE(ParseWave(NoticeSound.data, NoticeSound.size, w));
    // The sound's samples start 292 bytes into it.
    EXPECT_EQ(w.sampleBytes, 281088u);
    EXPECT_EQ(w.samples, NoticeSound.data + 292);
}

TEST(Riff, RefusesDamagedImages) {
    struct Case {
        const char* why;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"shorter than 36 bytes", [](auto& b) { b.resize(35); }},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }},
        {"not WAVE", [](auto& b) { b[8] = 'X'; }},
        {"no fmt chunk", [](auto& b) { b[12] = 'X'; }},
        {"fmt chunk too small", [](auto& b) { Put32(b, 16, 8); }},
        {"no data chunk", [](auto& b) { b[48] = 'X'; }},
        {"empty data chunk", [](auto& b) { Put32(b, 52, 0); }},
        {"RIFF size ends before data", [](auto& b) { Put32(b, 4, 40); }},
        {"chunk size runs past everything", [](auto& b) { Put32(b, 40, 0xFFFFFFF0u); }},
        {"block cut inside the chunk headers", [](auto& b) { b.resize(50); }},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> b = Wave(16);
        c.damage(b);
        WaveImage w;
        EXPECT_FALSE(ParseWave(b.data(), b.size(), w)) << c.why;
    }
    WaveImage w;
    EXPECT_FALSE(ParseWave(nullptr, 100, w));
}

TEST(Riff, DataClaimingMoreThanTheBlockIsCut) {
    std::vector<unsigned char> b = Wave(16);
    // Both sizes claim far more than the 72-byte block, yet the image is accepted with sampleBytes
    // cut to the 16 bytes actually present.
    Put32(b, 52, 1000);
    Put32(b, 4, 5000);
    WaveImage w;
    ASSERT_TRUE(ParseWave(b.data(), b.size(), w));
    EXPECT_EQ(w.sampleBytes, 16u);
}

}  // namespace
