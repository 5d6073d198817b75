// Conversions between the program's GBK texts, UTF-8 stored descriptions and the system's UTF-16.
#pragma once
#include <string>

constexpr unsigned kTextCodePage = 936;

std::wstring GbkToWide(const char* text);  // null gives ""
// exact, when given, tells whether every character had its own GBK form.
std::string WideToGbk(const wchar_t* text, int length = -1, bool* exact = nullptr);
std::wstring Utf8ToWide(const std::string& text);
// false when the text holds a character that GBK cannot hold
bool Utf8ToGbk(const std::string& text, std::string& gbk);
