// The run time's fatal errors: an error box, then the process ends with -1.
#pragma once
#include <cstdint>
#include <string>

// message is GBK; a code of 0 is not shown. Never returns.
[[noreturn]] void RuntimeFatal(int32_t code, const char* message);

// The error box's text: the fixed heading, the code unless it is 0,
// the message unless it is empty.
std::string FormatFatalText(int32_t code, const char* message);
