// Text as the kit draws it: clipped to its area, aligned and wrapped as stored, plain or with a halo.
#include "platform/win32/kit/kit_internal.h"

#include <algorithm>

namespace kit {
namespace {

using Gdiplus::Bitmap;
using Gdiplus::Rect;

// Only 0 and 2 are treated specially; every other value, such as 1 or 7, centres.
Gdiplus::StringAlignment Alignment(int where) {
    switch (where) {
    case 0: return Gdiplus::StringAlignmentNear;
    case 2: return Gdiplus::StringAlignmentFar;
    default: return Gdiplus::StringAlignmentCenter;
    }
}

Gdiplus::TextRenderingHint Hint(int32_t value) {
    // 0 to 5 covers the GDI+ TextRenderingHint values from SystemDefault to ClearTypeGridFit, so
    // any larger value becomes ClearTypeGridFit.
    return static_cast<Gdiplus::TextRenderingHint>(std::clamp(value, 0, 5));
}

void DrawPlainText(Gdiplus::Graphics& g, const std::wstring& text, const Gdiplus::RectF& area, Gdiplus::Font* font,
                   const Gdiplus::StringFormat& format, Gdiplus::Color colour, Gdiplus::TextRenderingHint hint) {
    Gdiplus::SolidBrush brush(colour);
    // The hint is set on g and stays set after the call.
    g.SetTextRenderingHint(hint);
    g.DrawString(text.c_str(), static_cast<INT>(text.size()), font, area, &format, &brush);
}

// The halo: the text in the halo colour, shrunk and stretched back so it blurs,
// then the text itself on top, all on a layer the size of the text area.
void DrawHaloText(Gdiplus::Graphics& g, const std::wstring& text, const Rect& area, const TextStyle& style,
                  const Gdiplus::StringFormat& format, Gdiplus::Color colour) {
    // The layer has the area's size and is drawn in local coordinates, so the halo path needs no
    // clip: nothing outside the area can be drawn.
    Bitmap layer(area.Width, area.Height, PixelFormat32bppPARGB);
    Gdiplus::Graphics lg(&layer);
    Gdiplus::RectF local(0, 0, static_cast<Gdiplus::REAL>(area.Width), static_cast<Gdiplus::REAL>(area.Height));
    Gdiplus::TextRenderingHint hint = Hint(style.haloHint);
    lg.Clear(Gdiplus::Color(0, 0, 0, 0));
    // First pass: the text alone, drawn in the halo colour and alpha.
    DrawPlainText(lg, text, local, style.font, format, ColourOf(style.haloColour, style.haloAlpha), hint);

    // The shrink factor is at least 1, and a larger factor gives a wider blur; for example an area
    // of 120x30 with shrink 4 gives a 30x7 small copy.
    int shrink = std::max(style.haloShrink, 1);
    int smallWidth = std::max(area.Width / shrink, 1);
    int smallHeight = std::max(area.Height / shrink, 1);
    Bitmap small(smallWidth, smallHeight, PixelFormat32bppPARGB);
    Gdiplus::ImageAttributes clamp;
    // With mirrored tiling, bicubic sampling at the edges reads the picture itself rather than
    // transparent pixels outside it, so the halo does not fade at the layer's border.
    clamp.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    {
        Gdiplus::Graphics sg(&small);
        sg.Clear(Gdiplus::Color(0, 0, 0, 0));
        sg.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        sg.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        sg.DrawImage(&layer, Rect(0, 0, smallWidth, smallHeight), 0, 0, area.Width, area.Height, Gdiplus::UnitPixel,
                     &clamp);
    }
    // The layer is cleared and the small copy is stretched back over it; the bicubic enlargement
    // spreads each small pixel out, which is the blur.
    lg.Clear(Gdiplus::Color(0, 0, 0, 0));
    lg.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    lg.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    lg.DrawImage(&small, Rect(0, 0, area.Width, area.Height), 0, 0, smallWidth, smallHeight, Gdiplus::UnitPixel,
                 &clamp);
    // The text in its own colour goes on top of the blurred halo, so the layer holds the finished
    // result.
    DrawPlainText(lg, text, local, style.font, format, colour, hint);
    // A synchronous flush completes the layer's pixels before the layer is drawn onto g.
    lg.Flush(Gdiplus::FlushIntentionSync);

    // At 1:1 size, nearest-neighbour sampling with half-pixel offset copies the layer pixel for
    // pixel. These modes stay set on g afterwards.
    g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    g.DrawImage(&layer, area, 0, 0, area.Width, area.Height, Gdiplus::UnitPixel);
}

}  // namespace

void DrawSkinText(Gdiplus::Graphics& g, const std::wstring& text, const Rect& area, const TextStyle& style,
                  COLORREF colour, const TextPlacement& placement) {
    // Nothing is drawn for empty text, an empty area or a style without a font.
    if (text.empty() || area.Width <= 0 || area.Height <= 0 || !style.font) return;
    Gdiplus::StringFormat format(placement.wrap ? 0 : Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(Alignment(placement.horizontal));
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    Gdiplus::RectF local(0, 0, static_cast<Gdiplus::REAL>(area.Width), static_cast<Gdiplus::REAL>(area.Height));

    // Text taller than its area keeps its first lines: it is cut at the bottom only.
    int vertical = placement.vertical;
    // The text is measured at the area's width with a practically unbounded height. For example,
    // with an area 20 high and text measuring 34, vertical becomes 0: the lines start at the top
    // and the overflow is clipped below.
    if (vertical != 0) {
        Gdiplus::RectF bounds;
        Gdiplus::RectF open(0, 0, local.Width, 1e6f);
        g.MeasureString(text.c_str(), static_cast<INT>(text.size()), style.font, open, &format, &bounds);
        if (bounds.Height > local.Height) vertical = 0;
    }
    format.SetLineAlignment(Alignment(vertical));

    Gdiplus::Color ink = ColourOf(colour, style.alpha);
    // Effect 6 selects the halo; every other effect value serves as the rendering hint through
    // Hint.
    if (style.effect == 6) {
        DrawHaloText(g, text, area, style, format, ink);
        return;
    }
    // The saved state covers the clip and the hint, so Restore leaves g as the caller had it.
    Gdiplus::GraphicsState saved = g.Save();
    g.SetClip(area);
    // The area's position is used only here; local served for measuring.
    Gdiplus::RectF placed(static_cast<Gdiplus::REAL>(area.X), static_cast<Gdiplus::REAL>(area.Y), local.Width,
                          local.Height);
    DrawPlainText(g, text, placed, style.font, format, ink, Hint(style.effect));
    g.Restore(saved);
}

}  // namespace kit
