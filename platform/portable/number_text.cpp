/*
 * Writes an integer in a given base with capital letters, padding with zeros up to a minimum digit
 * count.
 */
#include "platform/portable/number_text.h"

#include <charconv>

std::string NumberText(long long value, int base, int minimumDigits) {
    char digits[2 + 64];  // sign and the longest base-2 form
    // to_chars writes the sign and lowercase letters; the buffer holds a minus sign plus the 64
    // digits of base 2.
    std::string text(digits, std::to_chars(digits, digits + sizeof digits, value, base).ptr);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    size_t sign = text[0] == '-' ? 1 : 0;
    size_t shown = text.size() - sign;
    // Zeros go after the sign: -5 with minimumDigits 3 becomes "-005".
    if (shown < static_cast<size_t>(minimumDigits)) text.insert(sign, minimumDigits - shown, '0');
    return text;
}
