// GDI+ for the kit's life: started before the descriptions' units are prepared, and stopped once
// every picture and font made with it has gone.
#include "platform/win32/kit/kit_internal.h"

#include <algorithm>

namespace kit {
namespace {

ULONG_PTR g_gdiplusToken = 0;

}  // namespace

void StartDrawing() {
    if (g_gdiplusToken) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
}

void StopDrawing() {
    ForgetPictures();
    ForgetFonts();
    if (g_gdiplusToken) Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}

Gdiplus::Color ColourOf(COLORREF colour, int32_t alpha) {
    return Gdiplus::Color(static_cast<BYTE>(std::clamp(alpha, 0, 255)), GetRValue(colour), GetGValue(colour),
                          GetBValue(colour));
}

}  // namespace kit
