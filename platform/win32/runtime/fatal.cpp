#include <windows.h>

#include "platform/portable/fatal.h"
#include "platform/win32/runtime/encoding.h"
#include "platform/win32/runtime/runtime_internal.h"

namespace rt {

// The error box, then the end: no handler runs once it is up, and no clean-up routine after it.
void ReportFatal(int32_t code, const char* message) {
    static bool failing = false;
    if (failing) ExitProcess(static_cast<UINT>(-1));  // a failure while reporting one
    failing = true;
    rt::StopEvents();
    std::wstring text = GbkToWide(FormatFatalText(code, message).c_str());
    MessageBoxW(nullptr, text.c_str(), L"错误", MB_OK | MB_ICONERROR);
    rt::ClearCleanups();
    rt::EndProgram(static_cast<UINT>(-1), false);
}

}  // namespace rt
