/*
 * Allocates and frees GBK texts through a replaceable store and counts the live ones so tests can
 * spot leaks. Pointers inside the recorded range of program constants are not owned, so FreeText
 * skips them and they never enter the count. The builders return a fresh text the caller frees, or
 * null for an empty result, except ConcatText, which always allocates. A failed allocation goes to
 * RuntimeFatal with the byte count.
 */
#include "platform/portable/text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/portable/fatal.h"
#include "platform/portable/number_text.h"

namespace {

const char* g_constantsBegin = nullptr;
const char* g_constantsEnd = nullptr;
int32_t g_liveTexts = 0;
TextStore g_store = {std::malloc, std::free};

bool IsStoredConstant(const char* p) {
    // Until RecordConstantRange has been called, no pointer counts as a constant.
    return g_constantsBegin && p >= g_constantsBegin && p < g_constantsEnd;
}

size_t Length(const char* text) {
    return text ? std::strlen(text) : 0;
}

}  // namespace

void UseTextStore(TextStore store) {
    g_store = store;
}

void RecordConstantRange(const void* begin, const void* end) {
    g_constantsBegin = static_cast<const char*>(begin);
    g_constantsEnd = static_cast<const char*>(end);
}

bool IsStoredConstant(const void* begin, size_t size) {
    const char* p = static_cast<const char*>(begin);
    // The subtraction runs only after p is known to lie inside the range; a block running past the
    // end is not a constant.
    return IsStoredConstant(p) && size <= static_cast<size_t>(g_constantsEnd - p);
}

int32_t LiveTextCount() {
    return g_liveTexts;
}

[[noreturn]] static void OutOfMemory(long long bytes) {
    RuntimeFatal(0, ("分配 " + NumberText(bytes) + " 字节内存失败!").c_str());
}

Text AllocateText(int32_t size) {
    // A size of 0 or below never reaches the store and ends in OutOfMemory like a failed
    // allocation.
    void* block = size > 0 ? g_store.allocate(static_cast<size_t>(size)) : nullptr;
    if (!block) OutOfMemory(size);
    ++g_liveTexts;
    return static_cast<Text>(block);
}

void FreeText(const char* text) {
    // Constants were never counted, so skipping them keeps the live count balanced.
    if (!text || IsStoredConstant(text)) return;
    --g_liveTexts;
    g_store.release(const_cast<char*>(text));
}

int32_t TextLength(const char* text) {
    return static_cast<int32_t>(Length(text));
}

static Text CopyBytes(const char* bytes, size_t n) {
    // One extra byte for the terminator, so even n of 0 gives a valid empty text.
    Text copy = AllocateText(static_cast<int32_t>(n + 1));
    if (n) std::memcpy(copy, bytes, n);
    copy[n] = '\0';
    return copy;
}

Text TextLeft(const char* text, int32_t n) {
    size_t length = Length(text);
    if (n <= 0 || length == 0) return nullptr;
    return CopyBytes(text, static_cast<size_t>(n) < length ? static_cast<size_t>(n) : length);
}

Text RepeatText(int32_t count, const char* text) {
    size_t length = Length(text);
    if (count <= 0 || length == 0) return nullptr;
    size_t total = length * static_cast<size_t>(count);
    // AllocateText takes an int32_t, so the total plus its terminator must fit in one.
    if (total > INT32_MAX - 1) OutOfMemory(static_cast<long long>(total) + 1);
    Text result = AllocateText(static_cast<int32_t>(total + 1));
    for (int32_t i = 0; i < count; ++i) std::memcpy(result + i * length, text, length);
    result[total] = '\0';
    return result;
}

Text ConcatText(const char* first, const char* second) {
    size_t a = Length(first);
    size_t b = Length(second);
    // Two empty inputs still give a one-byte empty text, so the result is never null.
    Text result = AllocateText(static_cast<int32_t>(a + b + 1));
    if (a) std::memcpy(result, first, a);
    if (b) std::memcpy(result + a, second, b);
    result[a + b] = '\0';
    return result;
}

Text CopyText(const char* text) {
    return text ? CopyBytes(text, Length(text)) : nullptr;
}

int32_t ToInteger(double value) {
    double truncated = std::trunc(value);
    // NaN is the only value unequal to itself; it becomes 0.
    if (!(truncated == truncated)) return 0;
    // Out-of-range values saturate: 3e9 gives INT32_MAX and -1e10 gives INT32_MIN.
    if (truncated >= 2147483647.0) return INT32_MAX;
    if (truncated <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(truncated);
}

uint32_t MakeColour(int32_t red, int32_t green, int32_t blue) {
    // Only the low byte counts: 256 gives 0 and -1 gives 255.
    auto byte = [](int32_t v) { return static_cast<uint32_t>(v) & 0xFFu; };
    return byte(red) | (byte(green) << 8) | (byte(blue) << 16);
}
