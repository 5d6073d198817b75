// The switcher's routines and data.
#pragma once
#include <cstdint>

#include "platform/portable/runtime.h"
#include "platform/win32/kit/kit.h"

// Windows and units.
constexpr WindowNumber kMainWindow = 0x52010001;
constexpr UnitNumber kMainWindowUnit = 0x06010000;
constexpr UnitNumber kLiveButton = 0x1601004A;
constexpr UnitNumber kTestButton = 0x16010049;
constexpr UnitNumber kFolderLabel = 0x16010047;
constexpr UnitNumber kFolderEdit = 0x16010046;
constexpr UnitNumber kMainFrame = 0x16010044;

constexpr WindowNumber kNoticeWindowNumber = 0x52010060;
constexpr UnitNumber kNoticeWindowUnit = 0x0601006E;
constexpr UnitNumber kNoticeButton = 0x1601006F;
constexpr UnitNumber kNoticeLabel = 0x16010070;
constexpr UnitNumber kNoticeFrame = 0x16010071;
constexpr WindowValue NoticeWindow = {kNoticeWindowNumber, kNoticeWindowUnit};

// The notice message of the latest switch, owned here; null until the first switch.
extern Text NoticeText;

// Start and stop.
int32_t ProgramEntry();
void InitGlobals();
int32_t RunStartup();
void StartupRoutine();
void ReleaseNoticeText();

// Install-folder lookup.
using RegistryKey = void*;
void OnMainWindowCreated();
Text ReadRegistryText(RegistryKey root, const char16_t* keyPath, const char16_t* valueName);
int32_t QueryRegistryValue(RegistryKey key, const char16_t* valueName, Text& text);

// The switch and the notice.
void OnLiveButtonClick();
void OnTestButtonClick();
void ShowNotice(int32_t mode, const char* const& text);

// The notice window.
void OnNoticeWindowCreated();
void OnNoticeButtonEnter(int32_t, int32_t);
void OnNoticeButtonLeave(int32_t, int32_t);
void OnNoticeButtonClick();
void OnNoticeLabelPress(int32_t, int32_t);

// Stored data.
extern const ByteBlock LiveServerDocument;
extern const ByteBlock TestServerDocument;
extern const ByteBlock NoticeSound;
