// The run time's fatal errors: an error box, then the process ends with -1.
#pragma once
#include <cstdint>
#include <string>

// message is GBK; a code of 0 is not shown. Never returns: the installed handler reports the error and
// ends the process; without one (before the run time has prepared the program) the process aborts.
[[noreturn]] void RuntimeFatal(int32_t code, const char* message);

// How fatal errors are reported; the handler must not return. The run time installs its error box
// when it prepares the program.
using FatalHandler = void (*)(int32_t code, const char* message);
void UseFatalHandler(FatalHandler handler);

// The error box's text: the fixed heading, the code unless it is 0,
// the message unless it is empty.
std::string FormatFatalText(int32_t code, const char* message);
