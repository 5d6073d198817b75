// The memory surface a control paints into before one copy to the screen, so nothing flickers.
#include "platform/win32/kit/kit_internal.h"

#include <algorithm>

namespace kit {

// Width and height are raised to at least 1, so a zero or negative size still gets a 1x1 surface;
// Graphics, CopyTo and the destructor all use these clamped values.
PaintBuffer::PaintBuffer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down, as GDI+ expects its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    // The DIB section's pixel memory is shared: GDI draws into it through dc_, GDI+ through the
    // Bitmap that Graphics wraps around bits_.
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!bitmap_) bits_ = nullptr;
    // The bitmap that was selected before is kept so it can be put back before this one is
    // deleted.
    if (bitmap_) oldBitmap_ = SelectObject(dc_, bitmap_);
}

PaintBuffer::~PaintBuffer() {
    // The GDI+ objects wrap bits_, so they are released before the section that owns that memory
    // is freed.
    FinishDrawing();
    if (bitmap_) {
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
    }
    DeleteDC(dc_);
}

Gdiplus::Graphics& PaintBuffer::Graphics() {
    // GDI may batch calls on dc_; flushing makes their pixels land before GDI+ works on the same
    // memory.
    GdiFlush();
    if (!graphics_) {
        // Stride is width_ * 4 with no copy made: the 32-bit DIB rows carry no padding, and PARGB
        // reads them as premultiplied.
        surface_ = std::make_unique<Gdiplus::Bitmap>(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                                                     static_cast<BYTE*>(bits_));
        graphics_ = std::make_unique<Gdiplus::Graphics>(surface_.get());
    }
    return *graphics_;
}

void PaintBuffer::FinishDrawing() {
    // Dropping the GDI+ wrappers here means the next Graphics() call builds fresh ones over the
    // same bits.
    if (graphics_) graphics_->Flush(Gdiplus::FlushIntentionSync);
    graphics_.reset();
    surface_.reset();
}

void PaintBuffer::CopyTo(HDC target, int x, int y) {
    // Pending GDI+ work is flushed so BitBlt sees it; the Graphics stays alive for further
    // drawing.
    if (graphics_) graphics_->Flush(Gdiplus::FlushIntentionSync);
    BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

}  // namespace kit
