// The About picture: Pumpkinette under a harvest moon, in a round frame.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "art.h"

namespace art {
namespace {

// With the radius below, the disc spans 1 to 149 in the 150-pixel picture, a one-pixel margin on
// each side.
constexpr QPointF kCentre{75.0, 75.0};
constexpr double kRadius = 74.0;

void paintSky(QPainter& painter) {
    QLinearGradient dusk(QPointF(0, 0), QPointF(0, 150));
    dusk.setColorAt(0.0, QColor(24, 26, 72));
    dusk.setColorAt(0.55, QColor(92, 54, 124));
    dusk.setColorAt(0.85, QColor(236, 136, 84));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dusk);
    painter.drawEllipse(kCentre, kRadius, kRadius);
}

// Stars from a fixed little sequence, so every run places them alike.
void paintStars(QPainter& painter) {
    unsigned seed = 7;
    // Unsigned arithmetic wraps by definition, and bits 16 to 30 are kept, so a result lies in 0
    // to 32767; the first from seed 7 is 19564.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF; };
    painter.setPen(Qt::NoPen);
    for (int star = 0; star < 34; ++star) {
        const QPointF where(10 + next() % 130, 8 + next() % 70);
        const double size = 0.5 + (next() % 100) / 100.0;
        painter.setBrush(QColor(255, 250, 220, 140 + next() % 110));
        painter.drawEllipse(where, size, size);
    }
}

// Sets no pen of its own: it relies on the sky and stars having left Qt::NoPen, else the circles
// would be outlined.
void paintMoon(QPainter& painter) {
    QRadialGradient halo(QPointF(112, 38), 30);
    halo.setColorAt(0.0, QColor(255, 244, 200, 120));
    // Alpha reaches 0 exactly at the drawn ellipse's edge, so the halo ends without a rim.
    halo.setColorAt(1.0, QColor(255, 244, 200, 0));
    painter.setBrush(halo);
    painter.drawEllipse(QPointF(112, 38), 30, 30);
    painter.setBrush(QColor(255, 246, 206));
    painter.drawEllipse(QPointF(112, 38), 15, 15);
    painter.setBrush(QColor(236, 222, 170));
    painter.drawEllipse(QPointF(107, 34), 3.5, 3.0);
    painter.drawEllipse(QPointF(117, 44), 2.5, 2.2);
    painter.drawEllipse(QPointF(115, 31), 1.8, 1.6);
}

// The hill, too, needs the pen still off; the pumpkins then leave a pen and an orange brush set on
// the painter.
void paintHill(QPainter& painter) {
    QPainterPath hill({0, 122});
    hill.cubicTo({40, 108}, {110, 108}, {150, 124});
    hill.lineTo(150, 150);
    hill.lineTo(0, 150);
    hill.closeSubpath();
    QLinearGradient grass(QPointF(0, 108), QPointF(0, 150));
    grass.setColorAt(0.0, QColor(58, 96, 64));
    grass.setColorAt(1.0, QColor(24, 44, 36));
    painter.setBrush(grass);
    painter.drawPath(hill);
    for (const QPointF where : {QPointF(33, 123), QPointF(119, 124)}) {  // pumpkins in the field
        painter.setPen(QPen(QColor(110, 46, 16), 1.0));
        painter.setBrush(QColor(232, 118, 32));
        painter.drawEllipse(where, 7.5, 5.5);
        painter.setPen(QPen(QColor(70, 110, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(where + QPointF(0, -5), where + QPointF(1.5, -8));
    }
}

void paintFrame(QPainter& painter) {
    // Without this the brush left by the pumpkins would fill the rings and hide the picture.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(38, 84, 70), 3.0));
    // A 3-wide pen centred on radius 72.5 covers 71 to 74, flush with the disc; the gold ring
    // covers 69.8 to 71 and meets it.
    painter.drawEllipse(kCentre, kRadius - 1.5, kRadius - 1.5);
    painter.setPen(QPen(QColor(214, 172, 92), 1.2));
    painter.drawEllipse(kCentre, kRadius - 3.6, kRadius - 3.6);
}

}  // namespace

QImage aboutPicture() {
    QImage picture(150, 150, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    prepare(painter);
    QPainterPath disc;
    disc.addEllipse(kCentre, kRadius, kRadius);
    painter.setClipPath(disc);
    paintSky(painter);
    paintStars(painter);
    paintMoon(painter);
    paintHill(painter);
    // The character is drawn at the origin, so the shift places it; restoring keeps the shift away
    // from the rim.
    painter.save();
    painter.translate(37.0, 34.0);
    paintPumpkinette(painter, 0);
    painter.restore();
    // The rim goes over the clip's cut edge unclipped, so its own antialiasing shapes the outline.
    painter.setClipping(false);
    paintFrame(painter);
    return picture;
}

}  // namespace art
