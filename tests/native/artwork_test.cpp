// Skin images: the layout code hard-codes their sizes and nine-grid margins,
// so a regenerated image with a different size or without alpha is a bug. And
// the committed art must be what tools/make_artwork.py draws today.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if !defined(DIRSWITCH_DATA_DIR) || !defined(DIRSWITCH_KIT_ART_DIR) || !defined(DIRSWITCH_SOURCE_DIR)
#error \
    "DIRSWITCH_DATA_DIR, DIRSWITCH_KIT_ART_DIR and DIRSWITCH_SOURCE_DIR must name app/data, platform/win32/kit/art and the source tree"
#endif

namespace {

// Reads the whole file as bytes. A missing or unreadable file gives an empty vector, which the
// callers' size checks turn into a failure.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PNG stores its integers most significant byte first, so the IHDR length bytes 00 00 00 0D at
// offset 8 read as 13.
std::uint32_t BigEndian32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Icon and bitmap headers are little-endian: the bytes 30 00 read as 48.
std::uint32_t Little16(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}

std::uint32_t Little32(const std::vector<unsigned char>& b, std::size_t at) {
    return Little16(b, at) | Little16(b, at + 2) << 16;
}

// One expected image: the folder and file to read, and the size the layout code assumes for it.
struct Png {
    const char* dir;
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
};

// Lets gtest print a parameter by its file name instead of dumping its raw bytes.
void PrintTo(const Png& p, std::ostream* os) {
    *os << p.name;
}

// Each KIT_ART line of list.inc expands to one entry under the kit art folder, with ".png" pasted
// onto its name. The four notice images from the data folder follow.
const Png kPngs[] = {
#define KIT_ART(name, width, height) {DIRSWITCH_KIT_ART_DIR, #name ".png", width, height},
#include "platform/win32/kit/art/list.inc"
#undef KIT_ART
    {DIRSWITCH_DATA_DIR, "notice_button_normal.png", 104, 31},
    {DIRSWITCH_DATA_DIR, "notice_button_hover.png", 104, 31},
    {DIRSWITCH_DATA_DIR, "notice_button_pressed.png", 104, 31},
    {DIRSWITCH_DATA_DIR, "notice_frame.png", 122, 82},
};

class PngSize : public ::testing::TestWithParam<Png> {};

TEST_P(PngSize, IsRgbaOfTheExpectedSize) {
    const Png& p = GetParam();
    const std::vector<unsigned char> b = ReadFile(std::string(p.dir) + "/" + p.name);
    // 33 bytes cover the 8-byte signature, the IHDR length and type (8 bytes), its 13 data bytes
    // and its 4-byte CRC.
    ASSERT_GE(b.size(), 33u) << "missing or truncated";
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(std::begin(signature), std::end(signature), b.begin()));
    // IHDR must be the first chunk and is 13 bytes long. Its width, height, bit depth, colour type
    // and interlace method sit at offsets 16, 20, 24, 25 and 28.
    ASSERT_EQ(BigEndian32(b, 8), 13u);
    ASSERT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(b, 16), p.width);
    EXPECT_EQ(BigEndian32(b, 20), p.height);
    EXPECT_EQ(b[24], 8) << "bit depth";
    EXPECT_EQ(b[25], 6) << "colour type must be RGBA";
    EXPECT_EQ(b[28], 0) << "interlaced";
}

// gtest test names may hold only letters, digits and underscores, so the extension is cut off:
// "notice_frame.png" becomes "notice_frame".
INSTANTIATE_TEST_SUITE_P(Artwork, PngSize, ::testing::ValuesIn(kPngs), [](const ::testing::TestParamInfo<Png>& info) {
    std::string n = info.param.name;
    return n.substr(0, n.find('.'));
});

TEST(Icon, JpegIsBaseline48x48) {
    const std::vector<unsigned char> b = ReadFile(std::string(DIRSWITCH_DATA_DIR) + "/icon.jpg");
    ASSERT_GE(b.size(), 4u);
    ASSERT_EQ(b[0], 0xFF);
    ASSERT_EQ(b[1], 0xD8);
    // walk the marker segments up to the frame header
    std::size_t at = 2;
    // Each segment is FF, a marker byte and a big-endian length that counts itself but not the
    // marker. The next segment therefore starts 2 + length further on, and four bytes must remain
    // to read these fields.
    while (at + 4 <= b.size()) {
        ASSERT_EQ(b[at], 0xFF) << "bad marker at " << at;
        const unsigned char marker = b[at + 1];
        const std::size_t length = std::size_t{b[at + 2]} << 8 | b[at + 3];
        ASSERT_NE(marker, 0xC2) << "progressive JPEG";
        ASSERT_NE(marker, 0xDA) << "scan before any frame header";
        // The SOF0 payload holds precision at +4, height at +5..6, width at +7..8 and component
        // count at +9, hence the ten bytes.
        if (marker == 0xC0) {
            ASSERT_LE(at + 10, b.size());
            EXPECT_EQ(b[at + 4], 8) << "precision";
            EXPECT_EQ(std::size_t{b[at + 5]} << 8 | b[at + 6], 48u) << "height";
            EXPECT_EQ(std::size_t{b[at + 7]} << 8 | b[at + 8], 48u) << "width";
            EXPECT_EQ(b[at + 9], 3) << "components";
            return;
        }
        at += 2 + length;
    }
    FAIL() << "no SOF0 segment";
}

TEST(Icon, IcoHoldsBmp16And32AndPng48) {
    const std::vector<unsigned char> b = ReadFile(std::string(DIRSWITCH_DATA_DIR) + "/icon.ico");
    // A 6-byte header (reserved 0, type 1, image count) followed by three 16-byte directory
    // entries.
    ASSERT_GE(b.size(), 6u + 3 * 16);
    EXPECT_EQ(Little16(b, 0), 0u);
    EXPECT_EQ(Little16(b, 2), 1u) << "not an icon";
    ASSERT_EQ(Little16(b, 4), 3u);
    const std::uint32_t sizes[] = {16, 32, 48};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(sizes[i]);
        // Directory entry layout: width and height bytes at +0 and +1, bit count at +6, image byte
        // count at +8 and image offset at +12.
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(b[entry], sizes[i]);
        EXPECT_EQ(b[entry + 1], sizes[i]);
        EXPECT_EQ(Little16(b, entry + 6), 32u) << "bit count";
        const std::uint32_t bytes = Little32(b, entry + 8);
        const std::uint32_t offset = Little32(b, entry + 12);
        // This bounds every read of the image below, each of which stays within its declared byte
        // count.
        ASSERT_LE(std::size_t{offset} + bytes, b.size());
        if (sizes[i] < 48) {
            // 40-byte header, doubled height, BGRA pixels, then the 1-bit AND mask
            ASSERT_GE(bytes, 40u);
            EXPECT_EQ(Little32(b, offset), 40u);
            EXPECT_EQ(Little32(b, offset + 4), sizes[i]);
            // Icon bitmaps count the AND mask in their height, so a 16-pixel image declares 32.
            EXPECT_EQ(Little32(b, offset + 8), sizes[i] * 2);
            EXPECT_EQ(Little16(b, offset + 14), 32u);
            // Mask rows hold one bit per pixel, padded to 4 bytes, so 16 or 32 pixels both give 4
            // bytes. A 16-pixel image is then 40 + 1024 + 64 = 1128 bytes and a 32-pixel one 40 +
            // 4096 + 128 = 4264.
            const std::uint32_t mask_row = (sizes[i] + 31) / 32 * 4;
            EXPECT_EQ(bytes, 40 + sizes[i] * sizes[i] * 4 + mask_row * sizes[i]);
        } else {
            ASSERT_GE(bytes, 24u);
            // A PNG image is recognised by the second signature byte. Its IHDR width and height
            // sit at the same offsets as in a standalone file.
            EXPECT_EQ(b[offset + 1], 'P');
            EXPECT_EQ(BigEndian32(b, offset + 16), 48u);
            EXPECT_EQ(BigEndian32(b, offset + 20), 48u);
        }
    }
}

// The tool run once into a folder of its own, for the tests below to compare with.
class FromTool : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place and creates the folder, so out_ names a fresh empty
    // folder. PngFromTool inherits this fixture, so each of the two suites runs the tool into a
    // folder of its own.
    static void SetUpTestSuite() {
        char folder[] = "/tmp/artwork_test.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        out_ = folder;
        const std::string command =
            std::string("python3 '") + DIRSWITCH_SOURCE_DIR + "/tools/make_artwork.py' --out '" + out_ + "' >/dev/null";
        // The tool's output is discarded. A non-zero exit fails the assertion and shows the
        // command.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        // out_ stays empty if mkdtemp failed, and nothing is removed then.
        if (!out_.empty()) std::filesystem::remove_all(out_);
    }

    // The tool's file for a committed one, by its place in the source tree.
    static std::string Made(const std::string& committed) {
        // Swaps the source-tree prefix for out_, so "<source>/app/data/icon.ico" becomes
        // "<out>/app/data/icon.ico". This holds only if the committed path starts with
        // DIRSWITCH_SOURCE_DIR, spelled exactly the same way.
        return out_ + committed.substr(std::string(DIRSWITCH_SOURCE_DIR).size());
    }

    // Names the folder made in SetUpTestSuite and is read by Made and TearDownTestSuite.
    static std::string out_;
};

std::string FromTool::out_;

class PngFromTool : public FromTool, public ::testing::WithParamInterface<Png> {};

TEST_P(PngFromTool, IsByteForByteWhatTheToolDraws) {
    const std::string committed = std::string(GetParam().dir) + "/" + GetParam().name;
    const std::vector<unsigned char> made = ReadFile(Made(committed));
    // An empty result means the tool wrote nothing at that path, which is reported apart from a
    // content mismatch.
    ASSERT_FALSE(made.empty()) << "the tool did not write " << Made(committed);
    EXPECT_TRUE(made == ReadFile(committed)) << "run tools/make_artwork.py";
}

INSTANTIATE_TEST_SUITE_P(Artwork, PngFromTool, ::testing::ValuesIn(kPngs),
                         [](const ::testing::TestParamInfo<Png>& info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

TEST_F(FromTool, IcoIsByteForByteWhatTheToolDraws) {
    const std::string committed = std::string(DIRSWITCH_DATA_DIR) + "/icon.ico";
    const std::vector<unsigned char> made = ReadFile(Made(committed));
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == ReadFile(committed)) << "run tools/make_artwork.py";
}

// ImageMagick's decode: 8-bit RGB, row by row.
std::vector<unsigned char> DecodedRgb(const std::string& jpeg) {
    std::vector<unsigned char> pixels;
    // convert writes raw 8-bit RGB with no header to standard output.
    FILE* pipe = popen(("convert '" + jpeg + "' -depth 8 rgb:-").c_str(), "r");
    if (!pipe) return pixels;
    unsigned char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) pixels.insert(pixels.end(), buffer, buffer + n);
    // A failed start or a non-zero exit gives an empty vector, which the size assertion in the
    // test rejects.
    return pclose(pipe) == 0 ? pixels : std::vector<unsigned char>();
}

// The encoder may differ a little between ImageMagick versions; a changed drawing differs by far more.
TEST_F(FromTool, JpegIconDecodesToWhatTheToolDraws) {
    const std::string committed = std::string(DIRSWITCH_DATA_DIR) + "/icon.jpg";
    const std::vector<unsigned char> expected = DecodedRgb(Made(committed));
    const std::vector<unsigned char> actual = DecodedRgb(committed);
    // 48 × 48 pixels × 3 channels = 6912 bytes.
    ASSERT_EQ(expected.size(), 48u * 48u * 3u);
    ASSERT_EQ(actual.size(), expected.size());
    int worst = 0;
    // The byte difference is taken in int, so 3 − 10 gives 7 after abs rather than a wrapped
    // unsigned value.
    for (size_t i = 0; i < actual.size(); ++i) worst = std::max(worst, std::abs(actual[i] - expected[i]));
    EXPECT_LE(worst, 8) << "run tools/make_artwork.py";
}

}  // namespace
