/*
 * Converts texts between the GBK code page, UTF-8 and the system's UTF-16, each by a sizing call
 * followed by a filling call of the Windows conversion functions. Utf8ToGbk goes through UTF-16,
 * and WideToText gives the program a GBK copy of UTF-16 text.
 */
#include "platform/win32/runtime/encoding.h"

#include <windows.h>

#include "platform/portable/runtime.h"

std::wstring GbkToWide(const char* text) {
    if (!text || !*text) return std::wstring();
    // With length -1 the count includes the terminator: "ab" gives n = 3 and a string of 2, and
    // the second call writes the terminator into the string's own end slot.
    int n = MultiByteToWideChar(kTextCodePage, 0, text, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(kTextCodePage, 0, text, -1, &wide[0], n);
    return wide;
}

// Never a look-alike: a character GBK cannot hold becomes '?', which no file name can contain, so
// a name typed with one cannot lead to a different file.
std::string WideToGbk(const wchar_t* text, int length, bool* exact) {
    if (exact) *exact = true;
    if (!text || length == 0 || (length < 0 && !*text)) return std::string();
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, length, nullptr, 0, nullptr, &usedDefault);
    std::string gbk(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, length, &gbk[0], n, nullptr, nullptr);
    // A failed count (n = 0) is also inexact, so an unconvertible text gives "" and false.
    if (exact) *exact = n > 0 && !usedDefault;
    if (length < 0 && !gbk.empty()) gbk.pop_back();  // the converted terminator
    return gbk;
}

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The flag makes invalid UTF-8 give n = 0 and so an empty result, which Utf8ToGbk then reports
    // as false.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

bool Utf8ToGbk(const std::string& text, std::string& gbk) {
    gbk.clear();
    if (text.empty()) return true;
    std::wstring wide = Utf8ToWide(text);
    bool exact = false;
    if (!wide.empty()) gbk = WideToGbk(wide.data(), static_cast<int>(wide.size()), &exact);
    return exact;
}

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide texts are UTF-16");

Text WideToText(const char16_t* text, int32_t length) {
    std::string gbk = WideToGbk(reinterpret_cast<const wchar_t*>(text), length);
    // An empty conversion gives null rather than an empty copy.
    return gbk.empty() ? nullptr : CopyText(gbk.c_str());
}
