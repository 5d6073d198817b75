// What the program hands the run time: its entry, the routines its windows bind, its DLL commands and data.
#include "app/stored_data.h"
#include "app/switcher.h"
#include "platform/portable/program.h"

namespace {

// One routine, one DLL command a line.
// clang-format off
const RoutineEntry kRoutines[] = {
    {"OnMainWindowCreated", OnMainWindowCreated, nullptr},
    {"OnLiveButtonClick", OnLiveButtonClick, nullptr},
    {"OnTestButtonClick", OnTestButtonClick, nullptr},
    {"OnNoticeWindowCreated", OnNoticeWindowCreated, nullptr},
    {"OnNoticeButtonClick", OnNoticeButtonClick, nullptr},
    {"OnNoticeButtonEnter", nullptr, OnNoticeButtonEnter},
    {"OnNoticeButtonLeave", nullptr, OnNoticeButtonLeave},
    {"OnNoticeLabelPress", nullptr, OnNoticeLabelPress},
};

// Numbered as the lookup calls them; the three queries differ only in what they pass as data.
const DllCommand kDllCommands[] = {
    {"advapi32.dll", "RegOpenKeyExW"},
    {"advapi32.dll", "RegCloseKey"},
    {"advapi32.dll", "RegQueryValueExW"},
    {"advapi32.dll", "RegQueryValueExW"},
    {"advapi32.dll", "RegQueryValueExW"},
};
// clang-format on

}  // namespace

const ProgramImage kProgram = {
    ProgramEntry,
    kRoutines,
    sizeof kRoutines / sizeof kRoutines[0],
    kDllCommands,
    sizeof kDllCommands / sizeof kDllCommands[0],
    kWindowDescriptions,
    kWindowDescriptionCount,
    kStoredFiles,
    kStoredFileCount,
};
