#include "platform/portable/fatal.h"

#include "platform/portable/number_text.h"

std::string FormatFatalText(int32_t code, const char* message) {
    std::string text = "运行时出错!\r\n\r\n";
    if (code != 0) text += "错误代码：" + NumberText(code) + "\r\n\r\n";
    if (message && *message) text += std::string("错误信息：") + message + "\r\n";
    return text;
}
