// One symbol of a canonical Huffman code, read a bit at a time: count[len] codes of each length
// from 1 to maxLength, their symbols in code order. The slow path of the picture readers, whose
// bit orders differ (deflate: least significant first; JPEG: most significant first).
#pragma once

template <typename Count, typename Symbol, typename NextBit>
int DecodeCanonical(const Count* count, const Symbol* symbols, int maxLength, NextBit nextBit) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= maxLength; ++len) {
        code |= nextBit();
        int c = count[len];
        if (code - first < c) return symbols[index + code - first];
        index += c;
        first = (first + c) << 1;
        code <<= 1;
    }
    return -1;  // no code matches
}
