// The picture reader: the program's own pictures and small fixtures against ImageMagick's decode
// (PNG exactly once premultiplied, JPEG within what different IDCTs give), and damaged input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inflate.h"
#include "platform/picture.h"

#if !defined(DIRSWITCH_PICTURE_DIR) || !defined(DIRSWITCH_REFERENCE_DIR)
#error "DIRSWITCH_PICTURE_DIR and DIRSWITCH_REFERENCE_DIR must name the fixtures and their references"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// A missing or unreadable file yields an empty vector, which the callers treat as "missing".
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ImageMagick's RGBA as PAM, turned into the reader's premultiplied BGRA.
bool ReadReference(const std::string& name, DecodedPicture& out) {
    // The reference is a PAM file: text header fields up to "ENDHDR\n", then raw RGBA bytes.
    Bytes pam = ReadFile(std::string(DIRSWITCH_REFERENCE_DIR) + "/" + name + ".pam");
    std::string text(pam.begin(), pam.end());
    size_t header = text.find("ENDHDR\n");
    if (header == std::string::npos) return false;
    std::istringstream fields(text.substr(0, header));
    std::string key;
    int depth = 0;
    while (fields >> key) {
        if (key == "WIDTH") fields >> out.width;
        else if (key == "HEIGHT") fields >> out.height;
        else if (key == "DEPTH") fields >> depth;
    }
    // 7 is the length of "ENDHDR\n", so at is the first pixel byte.
    size_t at = header + 7;
    // Only 4-channel references whose body is exactly width × height × 4 bytes are used; anything
    // else fails the test as "no reference".
    if (depth != 4 || pam.size() - at != size_t{out.width} * out.height * 4) return false;
    out.pixels.resize(pam.size() - at);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        const uint8_t* p = &pam[at + i];
        uint32_t a = p[3];
        // Swaps RGBA to BGRA and multiplies by alpha with rounding: red 200 at alpha 128 gives
        // (25600 + 127) / 255 = 100.
        out.pixels[i] = static_cast<uint8_t>((p[2] * a + 127) / 255);
        out.pixels[i + 1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        out.pixels[i + 2] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        out.pixels[i + 3] = static_cast<uint8_t>(a);
    }
    return true;
}

struct Source {
    const char* dir;
    const char* name;
    // Checked against every byte of the picture, not per pixel on average.
    int tolerance;  // largest channel difference allowed
};

// 16-bit samples keep their high byte, as GDI+ under Wine does; ImageMagick sometimes rounds
// instead, hence 1 for those. JPEG: IDCTs and chroma smoothing differ in their rounding.

void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

const Source kSources[] = {
    {DIRSWITCH_KIT_ART_DIR, "button_normal.png", 0},       {DIRSWITCH_KIT_ART_DIR, "button_hover.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "button_pressed.png", 0},      {DIRSWITCH_KIT_ART_DIR, "button_disabled.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "window.png", 0},              {DIRSWITCH_KIT_ART_DIR, "edit.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "tb_min_normal.png", 0},       {DIRSWITCH_KIT_ART_DIR, "tb_min_hover.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "tb_min_pressed.png", 0},      {DIRSWITCH_KIT_ART_DIR, "tb_max_normal.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "tb_max_hover.png", 0},        {DIRSWITCH_KIT_ART_DIR, "tb_max_pressed.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "tb_restore_normal.png", 0},   {DIRSWITCH_KIT_ART_DIR, "tb_restore_hover.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "tb_restore_pressed.png", 0},  {DIRSWITCH_KIT_ART_DIR, "tb_close_normal.png", 0},
    {DIRSWITCH_KIT_ART_DIR, "tb_close_hover.png", 0},      {DIRSWITCH_KIT_ART_DIR, "tb_close_pressed.png", 0},
    {DIRSWITCH_DATA_DIR, "notice_button_normal.png", 0},   {DIRSWITCH_DATA_DIR, "notice_button_hover.png", 0},
    {DIRSWITCH_DATA_DIR, "notice_button_pressed.png", 0},  {DIRSWITCH_DATA_DIR, "notice_frame.png", 0},
    {DIRSWITCH_DATA_DIR, "icon.jpg", 2},
    {DIRSWITCH_PICTURE_DIR, "gray1.png", 0},               {DIRSWITCH_PICTURE_DIR, "gray2.png", 0},
    {DIRSWITCH_PICTURE_DIR, "gray4_trns.png", 0},          {DIRSWITCH_PICTURE_DIR, "gray8_stored.png", 0},
    {DIRSWITCH_PICTURE_DIR, "gray16_trns.png", 1},         {DIRSWITCH_PICTURE_DIR, "gray_alpha8.png", 0},
    {DIRSWITCH_PICTURE_DIR, "gray_alpha16.png", 1},        {DIRSWITCH_PICTURE_DIR, "rgb8_trns_fixed.png", 0},
    {DIRSWITCH_PICTURE_DIR, "rgb16.png", 1},               {DIRSWITCH_PICTURE_DIR, "rgba16.png", 1},
    {DIRSWITCH_PICTURE_DIR, "rgba8_split.png", 0},         {DIRSWITCH_PICTURE_DIR, "palette1.png", 0},
    {DIRSWITCH_PICTURE_DIR, "palette2_trns.png", 0},       {DIRSWITCH_PICTURE_DIR, "palette4_trns.png", 0},
    {DIRSWITCH_PICTURE_DIR, "palette8.png", 0},            {DIRSWITCH_PICTURE_DIR, "adam7_rgba8.png", 0},
    {DIRSWITCH_PICTURE_DIR, "adam7_palette2_tiny.png", 0}, {DIRSWITCH_PICTURE_DIR, "adam7_gray16.png", 1},
    {DIRSWITCH_PICTURE_DIR, "ycc444.jpg", 2},              {DIRSWITCH_PICTURE_DIR, "gray.jpg", 2},
    {DIRSWITCH_PICTURE_DIR, "ycc420_restart.jpg", 4},      {DIRSWITCH_PICTURE_DIR, "ycc422.jpg", 4},
    {DIRSWITCH_PICTURE_DIR, "ycc440_restart_rows.jpg", 4}, {DIRSWITCH_PICTURE_DIR, "ycc420_three_scans.jpg", 4},
};

class PictureDecode : public ::testing::TestWithParam<Source> {};

// Compares byte by byte and reports only the worst difference, so one bad channel fails the whole
// picture.
TEST_P(PictureDecode, MatchesTheReference) {
    const Source& s = GetParam();
    Bytes file = ReadFile(std::string(s.dir) + "/" + s.name);
    ASSERT_FALSE(file.empty()) << "missing";
    DecodedPicture expected, decoded;
    ASSERT_TRUE(ReadReference(s.name, expected)) << "no reference";
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), decoded));
    ASSERT_EQ(decoded.width, expected.width);
    ASSERT_EQ(decoded.height, expected.height);
    ASSERT_EQ(decoded.pixels.size(), expected.pixels.size());
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < decoded.pixels.size(); ++i) {
        // Both bytes promote to int before subtracting, so the difference can be negative and
        // std::abs sees it.
        int difference = std::abs(decoded.pixels[i] - expected.pixels[i]);
        if (difference > worst) worst = difference, worstAt = i;
    }
    // worstAt / 4 is the pixel index, split into column and row by the width; worstAt % 4 is the
    // channel in BGRA order, so 2 means red.
    EXPECT_LE(worst, s.tolerance) << "pixel " << worstAt / 4 % decoded.width << "," << worstAt / 4 / decoded.width
                                  << " channel " << worstAt % 4;
}

INSTANTIATE_TEST_SUITE_P(OwnAndFixtures, PictureDecode, ::testing::ValuesIn(kSources));

// Valid files of kinds the reader leaves to GDI+.
TEST(PictureDecode, DeclinesWhatItDoesNotRead) {
    const uint8_t bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0,
                           0,   1,   0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0,   0,   0, 0,  0, 0, 255, 0};
    DecodedPicture out;
    // A valid BMP must be declined so that another decoder can take it.
    EXPECT_FALSE(DecodePicture(bmp, sizeof bmp, out)) << "BMP";
    for (const char* name : {"progressive.jpg", "arithmetic.jpg"}) {
        Bytes file = ReadFile(std::string(DIRSWITCH_PICTURE_DIR) + "/" + name);
        ASSERT_FALSE(file.empty()) << name;
        EXPECT_FALSE(DecodePicture(file.data(), file.size(), out)) << name;
    }
}

// --- Damaged input, built from small hand-made PNGs and from the program's own files.

uint32_t Crc(const uint8_t* data, size_t size) {
    // The reflected CRC-32 with polynomial 0xEDB88320 that PNG chunks carry, started from all ones
    // and inverted at the end.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

void Put32(Bytes& b, uint32_t v) {
    // Big-endian, as PNG lengths, dimensions and CRCs are stored.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// The CRC covers the type and body but not the length, hence start is taken after the length is
// written.
void Chunk(Bytes& png, const char* type, const Bytes& body) {
    Put32(png, static_cast<uint32_t>(body.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc(&png[start], png.size() - start));
}

// A zlib stream of one stored block, with its Adler-32.
Bytes Stored(const Bytes& raw) {
    // Header 0x78 0x01 (0x7801 is a multiple of 31), then one final stored block: byte 0x01 and
    // LEN with its ones' complement NLEN, little-endian. The Adler-32 appended below makes 11 + n
    // bytes in all; n must fit LEN's 16 bits.
    Bytes z(7 + raw.size());
    const uint8_t head[] = {0x78, 0x01, 0x01, static_cast<uint8_t>(raw.size()), static_cast<uint8_t>(raw.size() >> 8),
                            static_cast<uint8_t>(~raw.size()), static_cast<uint8_t>(~raw.size() >> 8)};
    std::copy(head, head + 7, z.begin());
    std::copy(raw.begin(), raw.end(), z.begin() + 7);
    uint32_t a = 1, b = 0;
    // For {1,2,3,4,5}, a runs 2, 4, 7, 11, 16 and b sums to 40, so the trailer is 0x00280010.
    for (uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    Put32(z, b << 16 | a);
    return z;
}

Bytes TwoGreyRows() {
    // Matches PngParts' defaults: two rows of a 2 × 2, 8-bit grey picture, each row a filter byte
    // (0, none) and two pixels.
    static const uint8_t rows[] = {0, 10, 20, 0, 30, 40};  // filter byte and two pixels each
    return Stored(Bytes(rows, rows + sizeof rows));
}

struct PngParts {
    uint32_t width = 2, height = 2;
    uint8_t depth = 8, colour = 0, compression = 0, filter = 0, interlace = 0;
    Bytes palette, transparency;
    Bytes idat = TwoGreyRows();
    // Its body is always {1, 2, 3}.
    const char* extra = nullptr;                  // a chunk type put before IDAT
};

// Chunks go in the order signature, IHDR, PLTE, tRNS, extra, IDAT, IEND; an empty palette, tRNS or
// idat leaves that chunk out.
Bytes MakePng(const PngParts& p) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, p.width);
    Put32(header, p.height);
    header.insert(header.end(), {p.depth, p.colour, p.compression, p.filter, p.interlace});
    Chunk(png, "IHDR", header);
    if (!p.palette.empty()) Chunk(png, "PLTE", p.palette);
    if (!p.transparency.empty()) Chunk(png, "tRNS", p.transparency);
    if (p.extra) Chunk(png, p.extra, {1, 2, 3});
    if (!p.idat.empty()) Chunk(png, "IDAT", p.idat);
    Chunk(png, "IEND", {});
    return png;
}

// Deflate bits: header fields least significant bit first, Huffman codes most significant first.
struct BitWriter {
    Bytes bytes;
    // Starting at 8 makes the first bit open a new byte; bits fill each byte from its lowest bit
    // up.
    int used = 8;
    void Bits(uint32_t value, int count) {
        // Value fields go least significant bit first, so Bits(1,1) then Bits(1,2) puts 0x03 in
        // the first byte.
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    void Code(uint32_t code, int length) {
        // Huffman codes go most significant bit first.
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    void Bit(uint32_t bit) {
        if (used == 8) bytes.push_back(0), used = 0;
        bytes.back() |= static_cast<uint8_t>(bit << used++);
    }
};

Bytes Zlib(const Bytes& deflate) {
    Bytes z(2 + deflate.size());
    z[0] = 0x78, z[1] = 0x01;
    std::copy(deflate.begin(), deflate.end(), z.begin() + 2);
    // The trailer is four zero bytes, not a checksum of any output.
    Put32(z, 0);
    return z;
}

Bytes FixedMatchBeforeStart() {
    BitWriter w;
    // BFINAL 1 and block type 01, fixed Huffman codes.
    w.Bits(1, 1);
    w.Bits(1, 2);
    // In the fixed table, literals 0 to 143 are 8-bit codes 0x30 + value. With one byte written,
    // distance 2 points one byte before the output's start.
    w.Code(0x30 + 7, 8);  // literal 7
    w.Code(1, 7);         // length 3
    w.Code(1, 5);         // distance 2: one byte before the start
    w.Code(0, 7);         // end of block
    return Zlib(w.bytes);
}

Bytes DynamicHeader(uint32_t literals, uint32_t distances, const std::vector<uint32_t>& lengthCodeLengths) {
    BitWriter w;
    // Block type 10, dynamic Huffman codes; the counts are stored less their minimums of 257, 1
    // and 4.
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(literals - 257, 5);
    w.Bits(distances - 1, 5);
    w.Bits(static_cast<uint32_t>(lengthCodeLengths.size()) - 4, 4);
    // Each entry is a 3-bit code length, taken in deflate's fixed permuted order of code-length
    // symbols.
    for (uint32_t length : lengthCodeLengths) w.Bits(length, 3);
    // Sixteen zero bits follow, so the decoder meets the bad table before running out of input.
    w.Bits(0, 16);
    return Zlib(w.bytes);
}

size_t FindMarker(const Bytes& jpeg, uint8_t marker) {
    // Starts after the two-byte SOI and returns jpeg.size() when no 0xFF marker pair is found.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    return jpeg.size();
}

Bytes Cut(Bytes b, size_t size) {
    b.resize(std::min(size, b.size()));
    return b;
}

// Bytes that would land past the end are dropped, so a patch never grows the input.
Bytes Patched(Bytes b, size_t at, std::initializer_list<uint8_t> values) {
    for (uint8_t v : values)
        if (at < b.size()) b[at++] = v;
    return b;
}

struct Damaged {
    std::string what;
    Bytes bytes;
};

std::vector<Damaged> DamagedInputs() {
    std::vector<Damaged> cases;
    auto png = [&](const std::string& what, const PngParts& parts) { cases.push_back({what, MakePng(parts)}); };
    PngParts good;
    {
        DecodedPicture check;
        Bytes bytes = MakePng(good);
        // The undamaged PNG must decode, so each refusal below comes from its damage and not from
        // the builder.
        EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), check)) << "the hand-made PNG itself is good";
    }
    PngParts p;
    // Each line resets p from good, so every case carries exactly one fault.
    p.width = 0, png("zero width", p);
    p = good, p.height = 0, png("zero height", p);
    p = good, p.width = 16385, png("too wide", p);
    // 16384 is accepted as a width alone but 16384 × 16384 must be refused.
    p = good, p.width = 16384, p.height = 16384, png("too many pixels", p);
    p = good, p.depth = 3, png("bit depth 3", p);
    p = good, p.colour = 5, png("colour type 5", p);
    p = good, p.colour = 2, p.depth = 4, png("RGB at depth 4", p);
    p = good, p.interlace = 2, png("interlace method 2", p);
    p = good, p.compression = 1, png("compression method 1", p);
    p = good, p.filter = 1, png("filter method 1", p);
    p = good, p.idat = Stored({5, 10, 20, 0, 30, 40}), png("filter type 5", p);
    // Two rows need 6 bytes (1 + 2 each); the cases give 5 and 7.
    p = good, p.idat = Stored({0, 10, 20, 0, 30}), png("image data a byte short", p);
    p = good, p.idat = Stored({0, 10, 20, 0, 30, 40, 50}), png("image data a byte long", p);
    p = good, p.idat = {}, png("no image data", p);
    p = good, p.idat.back() ^= 1, png("bad Adler-32", p);
    p = good, p.idat[0] = 0x77, png("zlib method 7", p);
    p = good, p.idat[1] = 0x20, png("preset dictionary", p);  // check bits still right
    // Byte 4 is the high byte of LEN, so LEN no longer complements NLEN.
    p = good, p.idat[4] ^= 1, png("stored length and its complement disagree", p);
    // 0x07 reads BFINAL 1 and block type 11, which deflate reserves.
    p = good, p.idat = Zlib({0x07}), png("reserved block type", p);
    p = good, p.idat = FixedMatchBeforeStart(), png("distance before the start", p);
    p = good, p.idat = DynamicHeader(287, 1, {0, 0, 0, 1}), png("287 literal codes", p);
    p = good, p.idat = DynamicHeader(257, 1, {1, 1, 1, 1}), png("over-subscribed length code", p);
    p = good, p.idat = DynamicHeader(257, 1, {1, 0, 0, 1}), png("length repeat with nothing before", p);
    p = good, p.colour = 3, png("palette picture without PLTE", p);
    // Two palette entries allow indices 0 and 1; the second row starts with index 2.
    p = good, p.colour = 3, p.palette = {1, 2, 3, 4, 5, 6}, p.idat = Stored({0, 0, 1, 0, 2, 0}),
    png("palette index past the palette", p);
    p = good, p.colour = 3, p.palette = {1, 2, 3}, p.transparency = {1, 2}, p.idat = Stored({0, 0, 0, 0, 0, 0}),
    png("more tRNS entries than colours", p);
    p = good, p.colour = 3, p.palette = {1, 2, 3, 4}, png("PLTE not a multiple of three", p);
    p = good, p.transparency = {1, 2, 3}, png("grey tRNS of three bytes", p);
    // An upper-case first letter makes a chunk critical, so an unknown one cannot be skipped.
    p = good, p.extra = "ABCD", png("unknown critical chunk", p);

    Bytes made = MakePng(good);
    cases.push_back({"empty", {}});
    cases.push_back({"signature only", Cut(made, 8)});
    // Offset 20 is the first byte of the height, after signature (8), IHDR length (4), type (4)
    // and width (4), so the IHDR CRC no longer matches.
    cases.push_back({"bad chunk CRC", Patched(made, 20, {9})});
    cases.push_back({"IHDR length past the end", Patched(made, 8, {0x7F, 0xFF, 0xFF, 0xF0})});
    // An empty IEND is exactly 12 bytes (length, type, CRC), so this removes it and nothing else.
    cases.push_back({"no IEND", Cut(made, made.size() - 12)});

    Bytes window = ReadFile(std::string(DIRSWITCH_KIT_ART_DIR) + "/window.png");
    // 33 ends IHDR (8 + 4 + 4 + 13 + 4); size - 13 stops one byte short of IEND; size - 1 cuts
    // IEND's last CRC byte.
    for (size_t at : {size_t{12}, size_t{33}, size_t{40}, window.size() / 2, window.size() - 13, window.size() - 1})
        cases.push_back({"window.png cut at " + std::to_string(at), Cut(window, at)});

    Bytes icon = ReadFile(std::string(DIRSWITCH_DATA_DIR) + "/icon.jpg");
    size_t frame = FindMarker(icon, 0xC0), scan = FindMarker(icon, 0xDA), huffman = FindMarker(icon, 0xC4);
    // The SOS length counts its own two bytes but not the marker's, so the marker offset plus 2
    // plus the length is the first entropy-coded byte.
    size_t entropy = scan + 2 + (icon[scan + 2] << 8 | icon[scan + 3]);
    for (size_t at : {size_t{2}, size_t{20}, frame + 5, scan + 4, entropy, entropy + 300, icon.size() - 2})
        cases.push_back({"icon.jpg cut at " + std::to_string(at), Cut(icon, at)});
    // After the SOF marker and its length, offset 4 is the sample precision, 5 and 7 the height
    // and width, 11 the first component's sampling factors, 12 its quantisation table.
    cases.push_back({"JPEG height 0", Patched(icon, frame + 5, {0, 0})});
    cases.push_back({"JPEG width 0", Patched(icon, frame + 7, {0, 0})});
    // 0x4000 is 16384 for both height and width.
    cases.push_back({"JPEG 16384 square from 2 KB", Patched(icon, frame + 5, {0x40, 0, 0x40, 0})});
    cases.push_back({"JPEG 12-bit samples", Patched(icon, frame + 4, {12})});
    cases.push_back({"JPEG sampling factor 3", Patched(icon, frame + 11, {0x31})});
    cases.push_back({"JPEG quantisation table 4", Patched(icon, frame + 12, {4})});
    cases.push_back({"JPEG 16-bit quantisation table", Patched(icon, FindMarker(icon, 0xDB) + 4, {0x10})});
    cases.push_back({"JPEG over-subscribed Huffman table", Patched(icon, huffman + 5, {3})});
    cases.push_back({"JPEG scan names no component", Patched(icon, scan + 5, {99})});
    cases.push_back({"JPEG scan uses an undefined table", Patched(icon, scan + 6, {0x33})});
    // entropy - 2 is the spectral end field, which a baseline scan requires to be 63.
    cases.push_back({"JPEG progressive scan fields", Patched(icon, entropy - 2, {1})});
    cases.push_back({"JPEG bits that match no code", Patched(icon, entropy, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0})});
    // Byte 1 becomes 0xD9, so the file opens with EOI instead of SOI.
    cases.push_back({"JPEG no SOI", Patched(icon, 1, {0xD9})});
    Bytes restarts = ReadFile(std::string(DIRSWITCH_PICTURE_DIR) + "/ycc420_restart.jpg");
    // The first restart marker after RST0 should be RST1; this turns RST0 into RST3.
    cases.push_back({"JPEG restart out of order", Patched(restarts, FindMarker(restarts, 0xD0) + 1, {0xD3})});
    cases.push_back({"JPEG restart marker missing", Patched(restarts, FindMarker(restarts, 0xD0), {0x12, 0x34})});
    cases.push_back({"JPEG restart interval ends the file", Cut(restarts, FindMarker(restarts, 0xD2))});
    return cases;
}

TEST(DamagedPictures, AreRefusedWithoutReadingOutside) {
    for (const Damaged& c : DamagedInputs()) {
        // A copy of exactly its size, so the sanitizers see any read past the end.
        uint8_t* copy = new uint8_t[c.bytes.size()];
        std::copy(c.bytes.begin(), c.bytes.end(), copy);
        DecodedPicture out;
        EXPECT_FALSE(DecodePicture(copy, c.bytes.size(), out)) << c.what;
        delete[] copy;
    }
}

TEST(Inflate, FillsExactlyTheBufferItIsGiven) {
    const Bytes raw = {1, 2, 3, 4, 5};
    const Bytes z = Stored(raw);
    // Room for 6 bytes, so the calls below can ask for less or more than the stream holds.
    uint8_t out[6] = {};
    EXPECT_TRUE(InflateZlib(z.data(), z.size(), out, 5));
    EXPECT_EQ(Bytes(out, out + 5), raw);
    EXPECT_FALSE(InflateZlib(z.data(), z.size(), out, 4)) << "more data than room";
    // The stream holds 5 bytes, so asking for 6 must fail rather than leave the last byte unset.
    EXPECT_FALSE(InflateZlib(z.data(), z.size(), out, 6)) << "less data than expected";
    EXPECT_FALSE(InflateZlib(z.data(), z.size() - 1, out, 5)) << "Adler-32 cut";
}

}  // namespace
