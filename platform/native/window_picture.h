// A window's content, kept in logical pixels and shown at the screen's device
// pixel ratio (whole ratios by pixel replication, crisp and cheap; others
// smoothly), opaque, from memory the display reads where the backend offers
// it. Any thread; it has a lock of its own. Inside platform/native/ only.
#pragma once

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/native/backend.h"
#include "platform/native/native.h"

namespace platform::native {

// A block of XRGB pixels for a window of the given logical size.
struct PictureBlock {
    QSize windowSize;
    int x, y;
    const std::uint32_t* xrgb;
    int width, height;
    int strideInPixels;
};

class WindowPicture {
public:
    // With alpha, for a window drawn with alpha: the picture is opaque, and
    // what lies outside the shape is never put.
    explicit WindowPicture(bool alpha);

    // Keeps the block as the window's content, for a screen of this ratio.
    void Store(double ratio, const PictureBlock& block);
    // Keeps the block and puts what changed into the native window (none: 0),
    // clipped to the shape; whether anybody can see the window is the
    // caller's to ask (Seen). False when a repaint must show it instead.
    bool Present(unsigned long window, double ratio, const PictureBlock& block);
    void SetShape(const std::vector<RegionSpan>& spans);
    // False while the native window (none: 0) is known to be out of sight.
    bool Seen(unsigned long window);
    // The window may be in sight again. Any thread.
    void LookAgain();
    // Paints the content as last kept over the rectangle, or the colour of a
    // window that has none yet.
    void Paint(QPainter& painter, const QRect& rect);

private:
    QRect update(double ratio, const PictureBlock& block);
    QRect shownPart(const QRect& logical) const;
    void turnPage(const QRect& changed);
    void layOut(QSize size, double ratio);
    QImage shownPicture(QSize size);
    void stopSharing();
    QRect scale(QRect changed);
    void replicate(QImage& into, const QRect& block, int n, const std::uint32_t* source, qsizetype stride);
    void recoverLogical();
    // The device pixel ratio when whole, else 0.
    int wholeRatio() const;
    const QImage& shown() const { return m_deviceRatio == 1 ? m_picture : m_devicePicture; }
    const std::vector<RegionSpan>& shownShape() const { return m_deviceRatio == 1 ? m_shape : m_deviceShape; }

    std::mutex m_mutex;
    // In logical pixels, and as shown on a screen whose ratio is not 1; what
    // is shown lives in the display's memory while m_sharing holds.
    QImage m_picture;
    QImage m_devicePicture;
    const std::unique_ptr<ScreenPicture> m_screen;
    bool m_sharing;
    std::vector<RegionSpan> m_shape;
    std::vector<RegionSpan> m_deviceShape;
    double m_deviceRatio = 0;     // 0: the layout is to be made anew
    bool m_logicalStale = false;  // the device picture holds newer frames
};

}  // namespace platform::native
