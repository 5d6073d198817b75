// Numbers written out for messages and names.
#pragma once
#include <string>

// value in base 2 to 36 (capital letters), with leading zeros up to minimumDigits. Not snprintf or
// std::to_wstring: on Windows those are MinGW's own printf, a large part of the program for a few numbers.
std::string NumberText(long long value, int base = 10, int minimumDigits = 1);
