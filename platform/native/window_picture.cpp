// Writing straight into the memory the display reads from makes keeping the
// picture the only copy of a frame.
#include "platform/native/window_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/native/widest_vectors.h"

namespace platform::native {

namespace {

// Shown while nothing has been presented yet.
const QColor kEmptyWindowColour(24, 26, 34);

// Logical spans in device pixels, as Qt scales the window's mask.
std::vector<RegionSpan> scaledSpans(const std::vector<RegionSpan>& spans, double ratio) {
    std::vector<RegionSpan> scaled;
    for (const RegionSpan& s : spans) {
        const int top = qRound(s.y * ratio), x0 = qRound(s.x0 * ratio), x1 = x0 + qRound((s.x1 - s.x0) * ratio);
        for (int y = top; y < top + qRound(ratio); ++y) scaled.push_back({y, x0, x1});
    }
    return scaled;
}

QImage emptyPicture(QSize size) {
    QImage empty(size, QImage::Format_RGB32);
    empty.fill(kEmptyWindowColour);
    return empty;
}

// A row of pixels, each N times and opaque: a ratio known when compiled lets
// the compiler vectorise the common screens, plain and doubled.
template <int N>
[[gnu::always_inline]] inline void widenRow(std::uint32_t* __restrict to, const std::uint32_t* __restrict from,
                                            int count) {
    for (int x = 0; x < count; ++x)
        for (int k = 0; k < N; ++k) to[x * N + k] = from[x] | 0xFF000000u;
}

[[gnu::always_inline]] inline void widenRow(std::uint32_t* to, const std::uint32_t* from, int count, int n) {
    if (n == 1) return widenRow<1>(to, from, count);
    if (n == 2) return widenRow<2>(to, from, count);
    for (int x = 0; x < count; ++x) std::fill_n(to + x * n, n, from[x] | 0xFF000000u);
}

// A block whose pixels each become n x n pixels; lines and strides in pixels.
struct Widening {
    std::uint32_t* to;
    qsizetype toLine;
    const std::uint32_t* from;
    qsizetype fromStride;
    int width, rows, n;
};

[[gnu::always_inline]] inline void widenBlock(const Widening& w) {
    for (int row = 0; row < w.rows; ++row) {
        std::uint32_t* first = w.to + row * w.n * w.toLine;
        widenRow(first, w.from + row * w.fromStride, w.width, w.n);
        for (int copy = 1; copy < w.n; ++copy)
            std::memcpy(first + copy * w.toLine, first, static_cast<std::size_t>(w.width) * w.n * 4);
    }
}

}  // namespace

WindowPicture::WindowPicture(bool alpha)
    : m_screen(TheBackend().MakeScreenPicture(alpha)), m_sharing(m_screen != nullptr) {}

void WindowPicture::Store(double ratio, const PictureBlock& block) {
    std::lock_guard lock(m_mutex);
    update(ratio, block);
}

bool WindowPicture::Present(unsigned long window, double ratio, const PictureBlock& block) {
    std::lock_guard lock(m_mutex);
    const QRect device = update(ratio, block);
    if (device.isEmpty()) return true;
    if (!m_sharing || window == 0) return false;
    if (m_screen->Put(window, device.left(), device.top(), device.width(), device.height(), shownShape())) return true;
    stopSharing();
    return false;
}

bool WindowPicture::Seen(unsigned long window) {
    std::lock_guard lock(m_mutex);
    return !m_sharing || window == 0 || m_screen->Seen(window);
}

void WindowPicture::LookAgain() {
    if (m_screen) m_screen->LookAgain();
}

void WindowPicture::SetShape(const std::vector<RegionSpan>& spans) {
    std::lock_guard lock(m_mutex);
    m_shape = spans;
    m_deviceRatio = 0;  // the device shape is made anew
}

void WindowPicture::Paint(QPainter& painter, const QRect& rect) {
    std::lock_guard lock(m_mutex);
    if (m_picture.isNull())
        painter.fillRect(rect, kEmptyWindowColour);
    else
        painter.drawImage(QPointF(0, 0), shown());
}

// Copies the block in, opaque (a compositor would otherwise blend it); the
// device pixels that changed.
QRect WindowPicture::update(double ratio, const PictureBlock& b) {
    const QSize size = b.windowSize;
    const bool relaid = m_picture.size() != size || ratio != m_deviceRatio;
    if (relaid) layOut(size, ratio);
    const QRect target = QRect(b.x, b.y, b.width, b.height).intersected(m_picture.rect());
    if (target.isEmpty() && !relaid) return QRect();
    const QRect changed = relaid ? shown().rect() : shownPart(target);
    if (!relaid) turnPage(changed);
    // A whole ratio above 1 writes straight into the device picture; the
    // logical one is made again from it only when needed.
    const int n = std::max(wholeRatio(), 1);
    QImage& into = n > 1 ? m_devicePicture : m_picture;
    if (!target.isEmpty()) {
        const std::uint32_t* source =
            b.xrgb + static_cast<std::ptrdiff_t>(target.top() - b.y) * b.strideInPixels + (target.left() - b.x);
        replicate(into, target, n, source, b.strideInPixels);
    }
    if (n == 1)
        scale(target);
    else
        m_logicalStale = true;
    return changed;
}

// The shown picture's pixels that a change of these logical ones writes.
QRect WindowPicture::shownPart(const QRect& logical) const {
    if (m_deviceRatio == 1) return logical;
    const int n = wholeRatio();
    return n > 0 ? QRect(logical.topLeft() * n, logical.size() * n) : shown().rect();
}

// Before the shown picture is written: the display's memory may hand out
// another page for it.
void WindowPicture::turnPage(const QRect& changed) {
    if (!m_sharing) return;
    QImage& picture = m_deviceRatio == 1 ? m_picture : m_devicePicture;
    auto* pixels =
        reinterpret_cast<uchar*>(m_screen->NextFrame(changed.x(), changed.y(), changed.width(), changed.height()));
    if (pixels == nullptr || pixels == picture.constBits()) return;
    QImage page(pixels, picture.width(), picture.height(), picture.bytesPerLine(), QImage::Format_RGB32);
    page.setDevicePixelRatio(picture.devicePixelRatio());
    picture = std::move(page);
}

// Makes the pictures for a window of this size on a screen of this ratio,
// keeping what the window showed.
void WindowPicture::layOut(QSize size, double ratio) {
    if (m_logicalStale) recoverLogical();
    QImage logical = m_picture.size() == size ? m_picture.copy() : emptyPicture(size);
    m_picture = m_devicePicture = QImage();  // nothing refers to the shared memory now
    m_deviceRatio = ratio;
    m_deviceShape = scaledSpans(m_shape, ratio);
    // Moved, never copied: a second reference would make Qt copy the
    // pixels out of the shared memory at the next write.
    QImage shown = shownPicture(ratio == 1 ? size : QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
    shown.setDevicePixelRatio(ratio);
    if (ratio == 1) {
        for (int row = 0; row < size.height(); ++row)
            std::memcpy(shown.scanLine(row), logical.constScanLine(row), static_cast<std::size_t>(size.width()) * 4);
        m_picture = std::move(shown);
    } else {
        m_picture = std::move(logical);
        m_devicePicture = std::move(shown);
        scale(m_picture.rect());
    }
}

QImage WindowPicture::shownPicture(QSize size) {
    if (m_sharing) {
        if (std::uint32_t* pixels = m_screen->Resize(size.width(), size.height()))
            return QImage(reinterpret_cast<uchar*>(pixels), size.width(), size.height(), m_screen->StrideInPixels() * 4,
                          QImage::Format_RGB32);
        m_sharing = false;
    }
    return QImage(size, QImage::Format_RGB32);
}

// The window refused shared memory: from now on it is shown by repaints.
void WindowPicture::stopSharing() {
    m_sharing = false;
    layOut(m_picture.size(), m_deviceRatio);
    m_screen->Free();
}

// Brings the device picture up to date; the device pixels that changed.
QRect WindowPicture::scale(QRect changed) {
    if (m_deviceRatio == 1) return changed;
    const int whole = static_cast<int>(m_deviceRatio);
    if (whole == m_deviceRatio) {
        replicate(m_devicePicture, changed, whole,
                  reinterpret_cast<const std::uint32_t*>(m_picture.constScanLine(changed.top())) + changed.left(),
                  m_picture.bytesPerLine() / 4);
        return QRect(changed.topLeft() * whole, changed.size() * whole);
    }
    const QImage smooth = m_picture.scaled(m_devicePicture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    uchar* bits = m_devicePicture.bits();
    for (int row = 0; row < smooth.height(); ++row)
        std::memcpy(bits + row * m_devicePicture.bytesPerLine(), smooth.constScanLine(row),
                    static_cast<std::size_t>(smooth.width()) * 4);
    return m_devicePicture.rect();
}

// Each pixel of the block becomes n x n pixels of the image, opaque: crisp,
// and cheap. The source holds the block's pixels, its rows stride pixels apart.
void WindowPicture::replicate(QImage& into, const QRect& block, int n, const std::uint32_t* source, qsizetype stride) {
    const qsizetype line = into.bytesPerLine() / 4;
    auto* first = reinterpret_cast<std::uint32_t*>(into.bits()) + block.top() * n * line + block.left() * n;
    InWidestVectors<Widening, widenBlock>({first, line, source, stride, block.width(), block.height(), n});
}

// The logical picture again from the device picture, which holds each of its
// pixels n x n times.
void WindowPicture::recoverLogical() {
    const int n = wholeRatio();
    for (int y = 0; y < m_picture.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(m_devicePicture.constScanLine(y * n));
        auto* to = reinterpret_cast<std::uint32_t*>(m_picture.scanLine(y));
        for (int x = 0; x < m_picture.width(); ++x) to[x] = from[x * n];
    }
    m_logicalStale = false;
}

int WindowPicture::wholeRatio() const {
    const int whole = static_cast<int>(m_deviceRatio);
    return whole == m_deviceRatio ? whole : 0;
}

}  // namespace platform::native
