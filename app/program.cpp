// Start and stop of the program.
#include "app/switcher.h"

Text NoticeText = nullptr;

int32_t ProgramEntry() {
    RuntimeNotify(kNotifyStartProgram);
    InitGlobals();
    RuntimeNotify(kNotifyAddCleanup, ReleaseNoticeText);
    RunStartup();
    LoadStartWindow(kMainWindow);
    RunMessageLoop();
    return 0;
}

// NoticeText starts out null; nothing to assign.
void InitGlobals() {}

int32_t RunStartup() {
    StartupRoutine();
    return 0;
}

void StartupRoutine() {}

void ReleaseNoticeText() {
    if (NoticeText) FreeText(NoticeText);
}
