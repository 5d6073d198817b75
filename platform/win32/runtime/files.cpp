// Writing a whole file: the target is either left as it was or holds exactly the new bytes.
#include <windows.h>

#include <string>

#include "platform/portable/number_text.h"
#include "platform/portable/runtime.h"
#include "platform/win32/runtime/encoding.h"

namespace {

// The target must be writable and not held open without sharing, as a plain overwrite would need.
bool TargetWritable(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::wstring Decimal(unsigned long value) {
    std::string digits = NumberText(static_cast<long long>(value));
    return std::wstring(digits.begin(), digits.end());
}

// The system's own replace keeps what the user set on the old file (attributes, security, creation
// time, streams); the attributes are also given to the new one first, for systems whose replace
// does not carry them.
bool Replace(const std::wstring& target, const std::wstring& temporary) {
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
    return SetFileAttributesW(temporary.c_str(), attributes) &&
           ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool WriteAll(HANDLE file, const unsigned char* data, uint32_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, size, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return FlushFileBuffers(file) != FALSE;
}

}  // namespace

bool WriteBytesToFile(const char* path, ByteBlock bytes) {
    if (!path || !*path) return false;
    std::wstring target = GbkToWide(path);
    if (target.empty() || !TargetWritable(target)) return false;

    // A temporary file beside the target, so that the final replace stays on one volume. A name
    // left by a crashed run of an earlier process with the same id is skipped, and left alone.
    static unsigned counter = 0;
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    do {
        temporary = target + L"." + Decimal(GetCurrentProcessId()) + L"-" + Decimal(++counter) + L".tmp";
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    } while (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = WriteAll(file, bytes.data, bytes.size);
    bool closed = CloseHandle(file) != FALSE;
    if (!written || !closed || !Replace(target, temporary)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
