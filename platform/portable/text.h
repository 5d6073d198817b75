// Texts: NUL-terminated GBK byte strings owned by whoever holds them.
// The null pointer is the empty text; lengths and left parts count bytes.
#pragma once
#include <cstddef>
#include <cstdint>

using Text = char*;

// A constant stored in the program: a document, a sound, a skin picture.
struct ByteBlock {
    const unsigned char* data;
    uint32_t size;
};

// A fresh block of size bytes from the text store. Running out of memory is fatal.
Text AllocateText(int32_t size);
// Gives a text back to the store; null and stored constants are ignored.
void FreeText(const char* text);

int32_t TextLength(const char* text);
// The first min(n, length) bytes; null for n <= 0 or an empty result.
Text TextLeft(const char* text, int32_t n);
// count copies of text; null for count <= 0 or an empty result.
Text RepeatText(int32_t count, const char* text);
// first followed by second; never null.
Text ConcatText(const char* first, const char* second);
// A copy of text; null for null.
Text CopyText(const char* text);
// Truncates toward zero.
int32_t ToInteger(double value);
// 0x00BBGGRR, each component taken modulo 256.
uint32_t MakeColour(int32_t red, int32_t green, int32_t blue);

// Pointers in [begin, end) are the program's stored constants: FreeText leaves them alone.
void RecordConstantRange(const void* begin, const void* end);
// Whether all of [begin, begin + size) lies among the stored constants, which live as long as the program.
bool IsStoredConstant(const void* begin, size_t size);
// Texts allocated and not yet freed; the leak checks of the tests read it.
int32_t LiveTextCount();

// The raw store behind the texts. The run time hands in the process heap when it prepares the
// program, before any text is made; until then, the C library's heap.
struct TextStore {
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};
void UseTextStore(TextStore store);
