// Deflate as the PNG reader needs it: the whole output size is known, so no window
// or streaming is needed and every write is checked against that one buffer.
#include "platform/inflate.h"

#include <cstring>

#include "platform/canonical_code.h"

namespace {

// Bits come least significant first. Past the end of the input the buffer is fed
// zero bytes, which only count as an error once a code actually uses them.
struct BitReader {
    const uint8_t* at;
    const uint8_t* end;
    uint64_t buffer = 0;
    int count = 0;
    int padding = 0;  // zero bytes fed after the end

    // Fill tops the buffer up in whole bytes until more than 56 bits are held. A Take of up to 32
    // bits therefore never runs dry, and the total stays within 64.
    void Fill() {
        while (count <= 56) {
            uint64_t byte = 0;
            if (at < end) byte = *at++;
            else ++padding;
            buffer |= byte << count;
            count += 8;
        }
    }
    uint32_t Take(int n) {  // n <= 32
        if (count < n) Fill();
        // The lowest n bits are the oldest ones. For example, a buffer ending in 1011 with n = 3
        // gives 3.
        uint32_t value = static_cast<uint32_t>(buffer & ((uint64_t{1} << n) - 1));
        buffer >>= n;
        count -= n;
        return value;
    }
    // Padding bytes are the newest, so they sit at the top of the held bits. Once fewer than
    // padding × 8 bits remain, some zero bits have been taken: with 2 padding bytes and 10 bits
    // left, 6 have been used.
    bool Overrun() const { return padding * 8 > count; }
    // Drops the rest of the current byte and hands unread whole bytes back to the input.
    bool Align() {
        if (Overrun()) return false;
        // Of the count / 8 whole bytes still held, padding of them never came from the input, and
        // the rest are handed back. With 20 bits held and 1 padding byte, one byte goes back and
        // the 4 bits of the partly read byte are dropped.
        at -= count / 8 - padding;
        buffer = 0;
        count = 0;
        padding = 0;
        return true;
    }
};

constexpr int kFastBits = 9;

// Canonical Huffman code: short codes by table, long ones by walking the lengths.
struct Huffman {
    uint16_t fast[1 << kFastBits];  // symbol << 4 | length; 0 where no short code fits
    uint16_t count[16];
    uint16_t symbols[288];

    // Builds the deflate code from per-symbol lengths. It counts the lengths, rejects
    // over-subscribed sets, gives each length its first code, and then hands codes out in symbol
    // order.
    bool Build(const uint8_t* lengths, int n) {
        for (uint16_t& c : count) c = 0;
        for (uint16_t& f : fast) f = 0;
        // Lengths must be below 16. Symbols of length zero are counted here and then dropped by
        // clearing count[0].
        for (int i = 0; i < n; ++i) ++count[lengths[i]];
        count[0] = 0;
        uint16_t offsets[16];
        int left = 1, index = 0;
        for (int len = 1; len < 16; ++len) {
            // left is the number of codes of this length still unused. Lengths {1, 1, 2} fail at
            // length 2 with left = 0 − 1. An incomplete set passes, and its unused codes leave
            // fast entries zero, so DecodeCanonical returns -1 for them.
            left = (left << 1) - count[len];
            if (left < 0) return false;  // over-subscribed
            offsets[len] = static_cast<uint16_t>(index);
            index += count[len];
        }
        uint32_t next[16];
        uint32_t code = 0;
        for (int len = 1; len < 16; ++len) {
            // This gives the first code of each length. Lengths {2, 1, 3, 3} give counts 1, 1, 2,
            // so next[1] = 0, next[2] = 2 (10) and next[3] = 6 (110).
            code = (code + count[len - 1]) << 1;
            next[len] = code;
        }
        for (int i = 0; i < n; ++i) {
            int len = lengths[i];
            if (!len) continue;
            symbols[offsets[len]++] = static_cast<uint16_t>(i);
            uint32_t c = next[len]++;
            if (len > kFastBits) continue;
            uint32_t reversed = 0;
            // Codes arrive top bit first inside a least-significant-first stream, so the table is
            // indexed by the code reversed. Every index whose low len bits match gets the entry:
            // the 2-bit code 10 fills k = 1, 5, 9, and so on.
            for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1) << (len - 1 - b);
            // len is at least 1, so even symbol 0 gives a nonzero entry, and zero keeps meaning
            // that no short code fits.
            for (uint32_t k = reversed; k < (1u << kFastBits); k += 1u << len)
                fast[k] = static_cast<uint16_t>(i << 4 | len);
        }
        return true;
    }

    int Decode(BitReader& bits) const {
        // After this at least 16 bits are held, enough for any 15-bit code, so neither the table
        // lookup nor the bit walk reads unfilled bits.
        if (bits.count < 16) bits.Fill();
        uint16_t entry = fast[bits.buffer & ((1 << kFastBits) - 1)];
        if (entry) {
            bits.buffer >>= entry & 15;
            bits.count -= entry & 15;
            return entry >> 4;
        }
        // Codes longer than kFastBits are walked one bit at a time. The first bit taken is the
        // code's top bit, which matches how DecodeCanonical builds the code up.
        return DecodeCanonical(count, symbols, 15, [&bits] { return static_cast<int>(bits.Take(1)); });
    }
};

// Decodes blocks straight into out. written counts the finished bytes, and every literal, stored
// run and match is checked against size before it is written.
struct Inflater {
    BitReader bits;
    uint8_t* out;
    size_t size;
    size_t written = 0;
    Huffman literals, distances;

    Inflater(const uint8_t* in, size_t inSize, uint8_t* o, size_t s) : bits{in, in + inSize}, out(o), size(s) {}

    // A stored block aligns to a byte, reads LEN and its complement NLEN little-endian, and then
    // copies LEN bytes. For example, LEN 5 needs NLEN 0xFFFA.
    bool Stored() {
        if (!bits.Align() || bits.end - bits.at < 4) return false;
        const uint8_t* h = bits.at;
        size_t length = h[0] | h[1] << 8;
        if ((length ^ (h[2] | h[3] << 8)) != 0xFFFF) return false;
        bits.at += 4;
        if (static_cast<size_t>(bits.end - bits.at) < length || size - written < length) return false;
        for (size_t i = 0; i < length; ++i) out[written + i] = bits.at[i];
        bits.at += length;
        written += length;
        return true;
    }

    bool Fixed() {
        uint8_t lengths[288 + 30];
        // These are the fixed lengths from the deflate format: literals 0-143 take 8 bits, 144-255
        // take nine, 256-279 take seven and 280-287 take eight. All 30 distances take 5.
        for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        for (int i = 288; i < 288 + 30; ++i) lengths[i] = 5;
        return literals.Build(lengths, 288) && distances.Build(lengths + 288, 30);
    }

    bool Dynamic() {
        static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        // HLIT, HDIST and HCLEN are each stored minus their least value.
        int literalCount = static_cast<int>(bits.Take(5)) + 257;
        int distanceCount = static_cast<int>(bits.Take(5)) + 1;
        int lengthCount = static_cast<int>(bits.Take(4)) + 4;
        if (literalCount > 286 || distanceCount > 30) return false;
        uint8_t lengths[286 + 30] = {};
        // Code-length lengths arrive in kOrder. Any not sent stay zero from the initialiser.
        for (int i = 0; i < lengthCount; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(bits.Take(3));
        Huffman& lengthCode = distances;  // free until the distance code is built
        if (!lengthCode.Build(lengths, 19)) return false;
        int total = literalCount + distanceCount;
        for (int i = 0; i < total;) {
            int symbol = lengthCode.Decode(bits);
            if (symbol < 0) return false;
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            int repeat;
            uint8_t value = 0;
            if (symbol == 16) {
                // Code 16 repeats the previous length, so it needs one. Codes 17 and 18 repeat
                // zero, which value already holds.
                if (i == 0) return false;
                value = lengths[i - 1];
                repeat = 3 + static_cast<int>(bits.Take(2));
            } else if (symbol == 17) {
                repeat = 3 + static_cast<int>(bits.Take(3));
            } else {
                repeat = 11 + static_cast<int>(bits.Take(7));
            }
            // A run may cross from the literal lengths into the distance lengths, but not past the
            // total.
            if (total - i < repeat) return false;
            while (repeat--) lengths[i++] = value;
        }
        // End-of-block (256) must have a code, or no block could ever end.
        if (bits.Overrun() || lengths[256] == 0) return false;
        return literals.Build(lengths, literalCount) && distances.Build(lengths + literalCount, distanceCount);
    }

    bool Codes() {
        for (;;) {
            int symbol = literals.Decode(bits);
            if (symbol < 256) {
                // A negative symbol means no code matched. A full buffer rejects any further
                // literal.
                if (symbol < 0 || written == size) return false;
                out[written++] = static_cast<uint8_t>(symbol);
                continue;
            }
            // A block end counts as good only if no padding bits were used to reach it.
            if (symbol == 256) return !bits.Overrun();
            symbol -= 257;
            if (symbol >= 29) return false;
            size_t length;
            if (symbol < 8) {
                length = symbol + 3;
            } else if (symbol == 28) {
                length = 258;
            } else {
                // Length symbols 8-27 come in fours that share an extra-bit count. Symbol 8 gives
                // extra 1 and base (4 << 1) + 3 = 11, so lengths 11-12. Symbol 27 gives extra 5
                // and base (7 << 5) + 3 = 227.
                int extra = (symbol >> 2) - 1;
                length = ((4u + (symbol & 3)) << extra) + 3 + bits.Take(extra);
            }
            int code = distances.Decode(bits);
            if (code < 0 || code >= 30) return false;
            size_t distance;
            if (code < 4) {
                distance = code + 1;
            } else {
                // Distance codes come in pairs that share an extra-bit count. Code 4 gives extra 1
                // and base (2 << 1) + 1 = 5, so 5-6. Code 29 gives extra 13 and base (3 << 13) + 1
                // = 24577.
                int extra = (code >> 1) - 1;
                distance = ((2u + (code & 1)) << extra) + 1 + bits.Take(extra);
            }
            // Because the whole output is kept, a match may reach back into any byte already
            // written and no further.
            if (distance > written || size - written < length || bits.Overrun()) return false;
            // A match closer than its length repeats itself: copy in pieces that never overlap,
            // each twice the last, since everything from `from` on is already the pattern.
            const uint8_t* from = out + written - distance;
            uint8_t* to = out + written;
            for (size_t left = length; left;) {
                // Each piece is the current gap between to and from. With distance 1 and length 5
                // the pieces are 1, 2 and 2 bytes.
                size_t piece = static_cast<size_t>(to - from) < left ? static_cast<size_t>(to - from) : left;
                memcpy(to, from, piece);
                to += piece;
                left -= piece;
            }
            written += length;
        }
    }
};

// Adler-32 of the inflated bytes: a is 1 plus the byte sum, and b is the sum of every running a,
// both taken modulo 65521.
uint32_t Adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    while (size) {
        size_t run = size < 5552 ? size : 5552;  // the most that cannot overflow before the modulo
        size -= run;
        while (run--) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

}  // namespace

// Checks the two-byte zlib header, then inflates blocks until one carries the final bit. After
// that it requires the output to be filled exactly and the big-endian Adler-32 after the byte
// boundary to match.
bool InflateZlib(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    // Two header bytes and four checksum bytes make 6 the least possible input.
    if (inSize < 6) return false;
    // The header needs method 8, a window field of at most 7, no preset dictionary, and the two
    // bytes as a big-endian number divisible by 31. For example, 0x78 0x9C is 30876 = 31 × 996.
    if ((in[0] & 15) != 8 || (in[0] >> 4) > 7 || (in[1] & 0x20) || (in[0] << 8 | in[1]) % 31) return false;
    Inflater inflater(in + 2, inSize - 2, out, outSize);
    for (bool last = false; !last;) {
        last = inflater.bits.Take(1);
        uint32_t type = inflater.bits.Take(2);
        bool ok = type == 0 ? inflater.Stored()
                  : type == 1 ? inflater.Fixed() && inflater.Codes()
                  : type == 2 ? inflater.Dynamic() && inflater.Codes()
                              : false;
        if (!ok) return false;
    }
    BitReader& bits = inflater.bits;
    // A result shorter than outSize is rejected even when the stream itself is well formed.
    if (inflater.written != outSize || !bits.Align() || bits.end - bits.at < 4) return false;
    const uint8_t* t = bits.at;
    uint32_t stored = uint32_t{t[0]} << 24 | uint32_t{t[1]} << 16 | uint32_t{t[2]} << 8 | t[3];
    return stored == Adler32(out, outSize);
}
