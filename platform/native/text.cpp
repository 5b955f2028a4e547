// Fonts and glyphs from Qt's font engine (fontconfig faces).
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/native/native.h"

namespace platform::native {
namespace {

constexpr int ReferencePixels = 100;

// Both measuring and drawing build their font here, so widths and metrics match the glyphs that
// RasteriseText draws for the same request.
QFont toQFont(const FontRequest& request) {
    QFont font(QString::fromStdString(request.family));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 1, 1000)));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strikeOut);
    // Qt accepts only pixel sizes above zero, hence the lower bound here and again after the
    // rounding below.
    int pixels = std::max(request.pixelHeight, 1);
    if (request.cellHeight) {
        // The em size whose ascent plus descent makes the cell.
        font.setPixelSize(ReferencePixels);
        // Metrics belong to the font as it was when they were made, so the reference size has to
        // be set first. If ascent plus descent is 118 at 100 pixels, a cell of 20 gives 2000 /
        // 118, rounded to 17.
        QFontMetrics metrics(font);
        pixels = std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * ReferencePixels /
                                                          (metrics.ascent() + metrics.descent()))));
    }
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

FontMetrics MeasureFont(const FontRequest& request) {
    if (!qGuiApp) return {};
    const QFont font = toQFont(request);
    const QFontMetrics metrics(font);
    // The family is the one Qt matched, which may differ from the one requested.
    return FontMetrics{metrics.ascent(), metrics.descent(), metrics.averageCharWidth(),
                       QFontInfo(font).family().toStdString()};
}

int TextWidth(const FontRequest& request, const std::string& utf8) {
    if (!qGuiApp) return 0;
    return QFontMetrics(toQFont(request)).horizontalAdvance(QString::fromUtf8(utf8.data(), utf8.size()));
}

std::vector<std::uint8_t> RasteriseText(const FontRequest& request, const std::vector<TextRun>& runs, int width,
                                        int height) {
    // One byte per pixel, row after row without padding. A negative side counts as zero, and the
    // empty result returns before an image is made.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), 0);
    if (!qGuiApp || coverage.empty()) return coverage;
    // Glyphs drawn opaque on a transparent image leave their coverage in alpha.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setFont(toQFont(request));
        painter.setPen(Qt::black);
        for (const TextRun& run : runs)
            painter.drawText(QPoint(run.x, run.baseline), QString::fromUtf8(run.utf8.data(), run.utf8.size()));
    }
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Premultiplying scales only the colours, so alpha is the coverage as it stands.
        for (int x = 0; x < width; ++x) coverage[static_cast<std::size_t>(y) * width + x] = qAlpha(line[x]);
    }
    return coverage;
}

}  // namespace platform::native
