/*
 * Converts between GBK (kTextCodePage), UTF-8 and the system's UTF-16 with the Windows conversion
 * calls. Each conversion first measures its output, then converts into a buffer of exactly that
 * size.
 */
#include "platform/win32/encoding.h"

#include <windows.h>

std::wstring GbkToWide(const char* text) {
    if (!text || !*text) return std::wstring();
    int n = MultiByteToWideChar(kTextCodePage, 0, text, -1, nullptr, 0);
    // With length -1 the count includes the terminator, so the string holds n - 1 characters and
    // the terminator lands on its own closing NUL.
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(kTextCodePage, 0, text, -1, &wide[0], n);
    return wide;
}

std::string WideToGbk(const wchar_t* text, int length) {
    if (!text || length == 0 || (length < 0 && !*text)) return std::string();
    int n = WideCharToMultiByte(kTextCodePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string gbk(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(kTextCodePage, 0, text, length, &gbk[0], n, nullptr, nullptr);
    // A negative length converts the terminator too, so it is dropped here.
    if (length < 0 && !gbk.empty()) gbk.pop_back();  // the converted terminator
    return gbk;
}

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    // Invalid UTF-8 makes this measurement fail, and the empty result tells Utf8ToGbk to fail.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

bool Utf8ToGbk(const std::string& text, std::string& gbk) {
    gbk.clear();
    if (text.empty()) return true;
    std::wstring wide = Utf8ToWide(text);
    if (wide.empty()) return false;
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(kTextCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
    // lossy is set when a character has no GBK form; the conversion then fails instead of writing
    // a substitute.
    if (n <= 0 || lossy) return false;
    gbk.assign(n, '\0');
    WideCharToMultiByte(kTextCodePage, 0, wide.data(), static_cast<int>(wide.size()), &gbk[0], n, nullptr, nullptr);
    return true;
}
