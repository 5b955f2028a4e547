// The clock face and the program icon.
#include <QFontInfo>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "art.h"

namespace art {
namespace {

constexpr QPointF kCentre{75.0, 75.0};
const QColor kFaceKey{255, 0, 255};
const QColor kBezel{38, 84, 70};
const QColor kBezelLight{74, 128, 106};
const QColor kGold{214, 172, 92};
const QColor kIvoryCentre{255, 251, 240};
const QColor kIvoryEdge{243, 230, 200};
const QColor kInk{78, 46, 30};
const QColor kTick{150, 118, 88};

QPointF onDial(double radius, double turns) {
    const double angle = turns * 2.0 * std::numbers::pi;
    return kCentre + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
}

// The numerals must come from the one font we ship with; a silent
// fallback would change the face from machine to machine.
QFont numeralFont() {
    QFont font("Liberation Serif");
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    if (QFontInfo(font).family() != "Liberation Serif")
        throw std::runtime_error("the Liberation Serif font (fonts-liberation) is missing");
    return font;
}

void paintBezel(QPainter& painter) {
    // Lit from the top left, like the hands' world.
    QRadialGradient metal(QPointF(55, 45), 110);
    metal.setColorAt(0.0, kBezelLight);
    metal.setColorAt(1.0, kBezel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(metal);
    painter.drawEllipse(kCentre, 76.5, 76.5);
    painter.setBrush(kGold);
    painter.drawEllipse(kCentre, 70.0, 70.0);
}

void paintDial(QPainter& painter) {
    QRadialGradient ivory(kCentre, 68.5);
    ivory.setColorAt(0.0, kIvoryCentre);
    ivory.setColorAt(0.8, kIvoryCentre.darker(102));
    ivory.setColorAt(1.0, kIvoryEdge);
    painter.setBrush(ivory);
    painter.drawEllipse(kCentre, 68.5, 68.5);
}

void paintMinuteMarks(QPainter& painter) {
    for (int minute = 0; minute < 60; ++minute) {
        const bool hour = minute % 5 == 0;
        painter.setPen(QPen(hour ? kInk : kTick, hour ? 2.2 : 1.0, Qt::SolidLine, Qt::FlatCap));
        const double turns = minute / 60.0;
        painter.drawLine(onDial(hour ? 60.5 : 63.0, turns), onDial(67.0, turns));
    }
}

void paintNumerals(QPainter& painter) {
    const QFont font = numeralFont();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    for (int hour = 1; hour <= 12; ++hour) {
        QPainterPath glyphs;
        glyphs.addText(0, 0, font, QString::number(hour));
        const QPointF where = onDial(hour >= 10 ? 51.0 : 52.0, hour / 12.0);
        painter.drawPath(glyphs.translated(where - glyphs.boundingRect().center()));
    }
}

// A pumpkin with a little dial on its belly, designed on a 64-unit grid.
// Small sizes get bolder lines so the hands still read.
// Hour marks on the icon's dial; only the large icons have room for them.
void paintIconHourMarks(QPainter& painter, QPointF centre) {
    painter.setPen(QPen(kTick, 0.9, Qt::SolidLine, Qt::RoundCap));
    for (int hour = 0; hour < 12; ++hour) {
        const double angle = hour / 12.0 * 2.0 * std::numbers::pi;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * (hour % 3 == 0 ? 11.0 : 12.5), centre + direction * 14.0);
    }
}

void paintPumpkinClock(QPainter& painter, double boldness, bool hourMarks) {
    const QColor rind{236, 124, 32}, rindDark{196, 86, 18}, outline{120, 52, 14};
    painter.setPen(QPen(outline, 2.0 * boldness));
    for (const QRectF& lobe : {QRectF(4, 14, 34, 46), QRectF(26, 14, 34, 46), QRectF(13, 12, 38, 50)}) {
        QRadialGradient shade(lobe.center() - QPointF(4, 6), lobe.width() * 0.8);
        shade.setColorAt(0.0, rind.lighter(118));
        shade.setColorAt(1.0, rindDark);
        painter.setBrush(shade);
        painter.drawEllipse(lobe);
    }
    painter.setBrush(QColor(74, 124, 48));
    painter.drawRoundedRect(QRectF(28, 3, 8, 12), 2.5, 2.5);
    painter.setPen(QPen(kInk, 1.6 * boldness));
    painter.setBrush(kIvoryCentre);
    painter.drawEllipse(QPointF(32, 38), 15.5, 15.5);
    if (hourMarks) paintIconHourMarks(painter, QPointF(32, 38));
    painter.setPen(QPen(kInk, 3.0 * boldness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(32, 38), QPointF(24.5, 33));
    painter.setPen(QPen(kInk, 2.2 * boldness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(32, 38), QPointF(41, 29));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rindDark);
    painter.drawEllipse(QPointF(32, 38), 2.2, 2.2);
}

}  // namespace

QImage clockFace() {
    QImage drawing = transparentCanvas(150, 150);
    QPainter painter(&drawing);
    prepare(painter);
    paintBezel(painter);
    paintDial(painter);
    paintMinuteMarks(painter);
    paintNumerals(painter);
    painter.end();
    // Edge pixels take the bezel's own colour: the window's round mask,
    // not the picture, gives the clock its outline.
    return flattenOnKey(drawing, kBezel, kFaceKey);
}

QImage programIcon(int size) {
    QImage icon = transparentCanvas(size, size);
    QPainter painter(&icon);
    prepare(painter);
    painter.scale(size / 64.0, size / 64.0);
    paintPumpkinClock(painter, size < 32 ? 1.8 : 1.0, size >= 128);
    return icon;
}

}  // namespace art
