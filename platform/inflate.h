// A zlib stream inflated into a buffer of known size, for the PNG reader.
#pragma once
#include <cstddef>
#include <cstdint>

// True when `in` holds one complete zlib stream (deflate method, no preset dictionary, all
// three block kinds) whose data is exactly `outSize` bytes and whose Adler-32 matches.
bool InflateZlib(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
