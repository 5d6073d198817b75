/*
 * Keeps one process-wide handler for fatal errors and builds the error box's text from a code and
 * a GBK message.
 */
#include "platform/portable/fatal.h"

#include <cstdlib>

#include "platform/portable/number_text.h"

namespace {

FatalHandler g_fatalHandler = nullptr;

}  // namespace

void UseFatalHandler(FatalHandler handler) {
    g_fatalHandler = handler;
}

void RuntimeFatal(int32_t code, const char* message) {
    if (g_fatalHandler) g_fatalHandler(code, message);
    // Even if a handler returns anyway, the process still aborts here, so this call never comes
    // back.
    std::abort();
}

std::string FormatFatalText(int32_t code, const char* message) {
    std::string text = "运行时出错!\r\n\r\n";
    if (code != 0) text += "错误代码：" + NumberText(code) + "\r\n\r\n";
    if (message && *message) text += std::string("错误信息：") + message + "\r\n";
    return text;
}
