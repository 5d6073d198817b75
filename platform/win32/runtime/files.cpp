// Writing a whole file: the target is either left as it was or holds exactly the new bytes.
#include <windows.h>

#include <string>

#include "platform/portable/number_text.h"
#include "platform/portable/runtime.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace rt {

FileReplacer ReplaceFileCall = ReplaceFileW;

std::wstring SpareFileName(const std::wstring& folder, uint32_t serial) {
    uint32_t number = (static_cast<uint32_t>(GetCurrentProcessId()) << 16) + serial;
    std::string digits = NumberText(number, 16, 8);
    return folder + L"~" + std::wstring(digits.begin(), digits.end()) + L".tmp";
}

}  // namespace rt

namespace {

// Virus scanners and indexers open a freshly written file for a moment; a step that meets such a
// hold is tried again for about a second in all, well within the time after which Windows calls
// the window not responding. The replace reports a hold on the old file as "could not remove".
constexpr DWORD kHoldLimitMs = 1000;
constexpr DWORD kHoldPauseMs = 20;

class HoldPatience {
public:
    bool WaitOut(DWORD error) {
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
            error != ERROR_UNABLE_TO_REMOVE_REPLACED)
            return false;
        if (GetTickCount() - start_ >= kHoldLimitMs) return false;
        Sleep(kHoldPauseMs);
        return true;
    }

private:
    DWORD start_ = GetTickCount();
};

template <typename Step>
bool Persist(HoldPatience& patience, Step step) {
    while (!step()) {
        DWORD error = GetLastError();
        if (!patience.WaitOut(error)) {
            SetLastError(error);
            return false;
        }
    }
    return true;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The target must be writable and not held open without sharing, as a plain overwrite would need.
bool TargetWritable(const std::wstring& path, HoldPatience& patience) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    return Persist(patience, [&] {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
        CloseHandle(h);
        return true;
    });
}

// Names beside the target, so that the replace stays on one volume: "~" and eight hex digits
// ".tmp", no longer than dirserver.xml, so a target within the path limit leaves room for them.
// A name in the way (left by a crashed run of an earlier process with the same id) is skipped.
constexpr uint32_t kNameTries = 0x10000;
uint32_t g_serial = 0;

HANDLE CreateTemporary(const std::wstring& folder, std::wstring& name) {
    for (uint32_t tries = 0; tries < kNameTries; ++tries) {
        name = rt::SpareFileName(folder, ++g_serial);
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool FreeName(const std::wstring& folder, std::wstring& name) {
    for (uint32_t tries = 0; tries < kNameTries; ++tries) {
        name = rt::SpareFileName(folder, ++g_serial);
        if (!Exists(name) && GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    }
    return false;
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

bool Move(const std::wstring& from, const std::wstring& to, HoldPatience& patience) {
    return Persist(patience, [&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; });
}

// A name that is not there is no hold: removing it fails at once and changes nothing.
void Remove(const std::wstring& path, HoldPatience& patience) {
    Persist(patience, [&] { return DeleteFileW(path.c_str()) != FALSE; });
}

// The system's own replace keeps what the user set on the old file (attributes, security, creation
// time, streams); the attributes are also given to the new one first, for systems whose replace
// does not carry them. The old file goes to a backup name, so that no failure of the replace can
// leave the target without either its old bytes or the new ones.
bool Replace(const std::wstring& target, const std::wstring& temporary, const std::wstring& folder,
             HoldPatience& patience) {
    std::wstring backup;
    if (!SetFileAttributesW(temporary.c_str(), GetFileAttributesW(target.c_str())) || !FreeName(folder, backup)) {
        Remove(temporary, patience);
        return false;
    }
    if (Persist(patience, [&] {
            return rt::ReplaceFileCall(target.c_str(), temporary.c_str(), backup.c_str(),
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE;
        })) {
        Remove(backup, patience);
        return true;
    }
    // Look at the names rather than trust the error: the old file may be under the backup name,
    // and the temporary file may then be the only copy of the new bytes.
    bool targetIntact = Exists(target) || (Exists(backup) && Move(backup, target, patience));
    if (!targetIntact) {
        if (!Move(temporary, target, patience)) return false;  // both copies stay
        Remove(backup, patience);
        return true;
    }
    Remove(backup, patience);
    Remove(temporary, patience);
    return false;
}

}  // namespace

bool WriteBytesToFile(const char* path, ByteBlock bytes) {
    if (!path || !*path) return false;
    std::wstring target = GbkToWide(path);
    HoldPatience patience;
    if (target.empty() || !TargetWritable(target, patience)) return false;

    std::wstring folder = target.substr(0, target.find_last_of(L"\\/:") + 1);
    std::wstring temporary;
    HANDLE file = CreateTemporary(folder, temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = WriteAll(file, bytes.data, bytes.size);
    bool closed = CloseHandle(file) != FALSE;
    if (written && closed) {
        if (Exists(target)) return Replace(target, temporary, folder, patience);
        if (Move(temporary, target, patience)) return true;
    }
    Remove(temporary, patience);
    return false;
}
