// The notice sound: the committed file must have the exact layout the player
// code relies on, and must be what tools/chime.cpp generates today.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chime.h"

#ifndef DIRSWITCH_DATA_DIR
#error "DIRSWITCH_DATA_DIR must name app/data"
#endif

namespace {

// 292 header bytes plus 70272 frames of 4 bytes each (two 16-bit channels): 292 + 281088 = 281380.
constexpr std::size_t kFileSize = 281380;
constexpr std::size_t kDataOffset = 292;
constexpr std::size_t kFrames = 70272;

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ChimeFile : public ::testing::Test {
protected:
    void SetUp() override {
        wav_ = ReadFile(std::string(DIRSWITCH_DATA_DIR) + "/notice.wav");
        // A wrong size stops the test here, before any offset is read.
        ASSERT_EQ(wav_.size(), kFileSize);
    }

    std::string Tag(std::size_t at) const { return std::string(reinterpret_cast<const char*>(wav_.data() + at), 4); }
    std::uint32_t U16(std::size_t at) const { return std::uint32_t{wav_[at]} | std::uint32_t{wav_[at + 1]} << 8; }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
    // Frames are interleaved left then right, 4 bytes each, so the right sample of frame n is at
    // 292 + 4n + 2. The cast makes values above 32767 negative.
    int Sample(std::size_t frame, int channel) const {
        return static_cast<std::int16_t>(U16(kDataOffset + frame * 4 + (channel ? 2u : 0u)));
    }

    std::vector<unsigned char> wav_;
};

TEST_F(ChimeFile, HeaderFields) {
    EXPECT_EQ(Tag(0), "RIFF");
    // The RIFF size counts everything after its own 8-byte header: 281380 − 8.
    EXPECT_EQ(U32(4), 281372u);
    EXPECT_EQ(Tag(8), "WAVE");
    EXPECT_EQ(Tag(12), "fmt ");
    EXPECT_EQ(U32(16), 16u);
    EXPECT_EQ(U16(20), 1u);
    EXPECT_EQ(U16(22), 2u);
    EXPECT_EQ(U32(24), 44100u);
    // 44100 frames a second × 4 bytes per frame.
    EXPECT_EQ(U32(28), 176400u);
    EXPECT_EQ(U16(32), 4u);
    EXPECT_EQ(U16(34), 16u);
    EXPECT_EQ(Tag(36), "LIST");
    // The LIST chunk's 240 bytes run from 44 to 284, where the data chunk begins. Its size,
    // 281088, is 70272 × 4.
    EXPECT_EQ(U32(40), 240u);
    EXPECT_EQ(Tag(44), "INFO");
    EXPECT_EQ(Tag(284), "data");
    EXPECT_EQ(U32(288), 281088u);
}

TEST_F(ChimeFile, InfoEntriesInOrderAndTerminated) {
    struct Entry {
        const char* id;
        std::uint32_t size;
    };
    const Entry expected[] = {{"IART", 32}, {"ICMT", 32}, {"ICRD", 5}, {"IGNR", 32},
                              {"INAM", 32}, {"IPRD", 32}, {"ISFT", 14}};
    // The first entry follows the LIST header and the "INFO" tag. Each entry takes 8 + size bytes,
    // plus a pad byte when size is odd, so entries start at 48, 88, 128, 142 (after ICRD's 5 bytes
    // and its pad), 182, 222 and 262, and ISFT ends at 284.
    std::size_t at = 48;
    for (const Entry& e : expected) {
        SCOPED_TRACE(e.id);
        ASSERT_EQ(Tag(at), e.id);
        ASSERT_EQ(U32(at + 4), e.size);
        const std::size_t text = at + 8;
        EXPECT_NE(wav_[text], 0) << "empty text";
        EXPECT_EQ(wav_[text + e.size - 1], 0) << "not NUL terminated";
        // once the text ends, only NULs up to the field size
        std::size_t end = text;
        while (wav_[end] != 0) ++end;
        for (std::size_t i = end; i < text + e.size; ++i) EXPECT_EQ(wav_[i], 0) << "at " << i;
        at = text + e.size;
        if (e.size & 1) {
            EXPECT_EQ(wav_[at], 0) << "pad byte";
            ++at;
        }
    }
    EXPECT_EQ(at, 284u);
}

TEST_F(ChimeFile, SoundsLikeAShortChime) {
    int peak = 0;
    for (std::size_t n = 0; n < kFrames; ++n) {
        for (int c = 0; c < 2; ++c) peak = std::max(peak, std::abs(Sample(n, c)));
    }
    // about -6 dBFS: loud enough to notice, far from clipping
    EXPECT_GE(peak, 14000);
    EXPECT_LE(peak, 19000);

    // soft attack, fully silent at the end (the player may cut it off there)
    EXPECT_LT(std::abs(Sample(0, 0)) + std::abs(Sample(0, 1)), 64);
    EXPECT_EQ(Sample(kFrames - 1, 0), 0);
    EXPECT_EQ(Sample(kFrames - 1, 1), 0);

    // it decays: energy in the last fifth is a small part of the first fifth's
    auto energy = [&](std::size_t from, std::size_t to) {
        // The sum is kept as a double because an int would overflow over thousands of squared
        // samples near 16000.
        double sum = 0;
        for (std::size_t n = from; n < to; ++n) {
            for (int c = 0; c < 2; ++c) sum += double(Sample(n, c)) * Sample(n, c);
        }
        return sum;
    };
    // A fifth of the frames is 14054, and the last fifth starts at frame 56217.
    EXPECT_LT(energy(kFrames * 4 / 5, kFrames), energy(0, kFrames / 5) / 20);

    // stereo, not two copies of one channel
    std::size_t differing = 0;
    for (std::size_t n = 0; n < kFrames; ++n) differing += Sample(n, 0) != Sample(n, 1);
    // Over 35136 of the 70272 frames must have different left and right samples.
    EXPECT_GT(differing, kFrames / 2);
}

TEST_F(ChimeFile, MatchesGenerator) {
    const std::vector<unsigned char> made = MakeChime();
    ASSERT_EQ(made.size(), wav_.size());
    // Finds the first differing offset so the failure message can point at it. It equals the size
    // when the files match.
    std::size_t first = 0;
    while (first < made.size() && made[first] == wav_[first]) ++first;
    EXPECT_EQ(first, made.size()) << "first differing byte at offset " << first
                                  << "; rerun make_chime to refresh app/data/notice.wav";
}

}  // namespace
