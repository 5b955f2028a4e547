// The characters shipped as files beside the program: a tabby cat that
// swishes its tail and a little ghost that bobs in the air.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

#include "art.h"

namespace art {
namespace {

// Both strips in this file pass this as their key colour. None of the fixed colours below equals
// it, and a new one should not either, or drawn parts could no longer be told from the key.
const QColor kFriendKey{255, 0, 255};
const QColor kInkDark{52, 44, 56};

const QColor kFur{156, 154, 160};
const QColor kFurDark{104, 100, 112};
const QColor kFurLine{66, 60, 72};
const QColor kFurWhite{252, 250, 246};
const QColor kEarPink{255, 176, 186};
const QColor kCatEye{128, 196, 84};
const QColor kCollar{214, 48, 62};
const QColor kBell{246, 200, 70};

// The painters below use literal coordinates for a 70 by 90 frame, mirrored about x = 35, so
// changing the size here does not rescale the cat. The frame count also sizes the swing table in
// catTail; raising it without adding entries would leave zeros at the end.
constexpr int kCatFrameWidth = 70, kCatFrameHeight = 90, kCatFrames = 4;
// The ghost has no pose table: its frame count divides one full sine turn in bobPhase, so more
// frames give a finer bob with no other edits.
constexpr int kGhostFrameWidth = 64, kGhostFrameHeight = 84, kGhostFrames = 6;

// Builds the eye from back to front: iris, pupil, then two highlights. rx and ry are radii, not
// widths, and the rest scales from them. With 4.3 and 4.8 the pupil comes out about 2.7 by 3.8 and
// sits 0.4 low, still inside the iris.
void paintSparklyEye(QPainter& painter, QPointF centre, QColor iris, double rx, double ry) {
    painter.setPen(QPen(kInkDark, 0.9));
    painter.setBrush(iris);
    painter.drawEllipse(centre, rx, ry);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInkDark);
    painter.drawEllipse(centre + QPointF(0, 0.4), rx * 0.62, ry * 0.8);
    painter.setBrush(Qt::white);
    // Both radii come from rx so the highlights stay round even though the eye is taller than
    // wide. They keep to the same side in either eye, as if lit from one place.
    painter.drawEllipse(centre + QPointF(-rx * 0.35, -ry * 0.4), rx * 0.4, rx * 0.4);
    painter.drawEllipse(centre + QPointF(rx * 0.35, ry * 0.35), rx * 0.18, rx * 0.18);
}

// --- the cat ---------------------------------------------------------------

QPainterPath catTail(int frame) {
    // Ping-pong through three poses so the four-frame loop never jumps.
    static constexpr double kSwing[kCatFrames] = {0.0, 0.5, 1.0, 0.5};
    // The frame is used directly as an index, so it has to lie from 0 to kCatFrames - 1.
    const double swing = kSwing[frame];
    // The root and the first control point do not depend on the swing, so the tail stays attached
    // while it moves. The root lies inside the body outline and is hidden once the body is
    // painted.
    QPainterPath tail({46.0, 80.0});
    // Swing slides the upper part to the left. At 0 this curve ends at (62, 58) and at 1 at (52,
    // 56); the tip drawn next goes from (64, 47) to (52, 50).
    tail.cubicTo({62.0, 82.0}, {66.0 - 4.0 * swing, 70.0}, {62.0 - 10.0 * swing, 58.0 - 2.0 * swing});
    tail.quadTo({60.0 - 14.0 * swing, 50.0 - 2.0 * swing}, {64.0 - 12.0 * swing, 47.0 + 3.0 * swing});
    return tail;
}

void paintCatTail(QPainter& painter, int frame) {
    const QPainterPath tail = catTail(frame);
    strokeWithEdge(painter, tail, kFurLine, 8.6, kFur, 6.6);
    // Retraces the same path with a dashed pen as wide as the fur stroke, so the dashes read as
    // bands across the tail. Flat caps matter, since other caps would lengthen each dash into its
    // gap.
    QPen rings(kFurDark, 6.6, Qt::CustomDashLine, Qt::FlatCap);
    // Qt measures dashes in pen widths: 0.55 x 6.6 is a band of about 3.6 and 0.6 x 6.6 a gap of
    // about 4. Changing the pen width therefore changes the banding too.
    rings.setDashPattern({0.55, 0.6});
    rings.setDashOffset(1.2);
    painter.setPen(rings);
    painter.drawPath(tail);
}

// Layers run from the furred outline through stripes and haunches to the white chest and paws. The
// flat neck edge at y = 42 is left for the head to cover, as the head is painted later and reaches
// down to 46.5.
void paintCatBody(QPainter& painter) {
    QPainterPath body({24.0, 42.0});
    body.cubicTo({14.0, 56.0}, {12.0, 76.0}, {20.0, 86.0});
    body.lineTo(50.0, 86.0);
    body.cubicTo({58.0, 76.0}, {56.0, 56.0}, {46.0, 42.0});
    body.closeSubpath();
    QLinearGradient shade(QPointF(16, 48), QPointF(56, 86));
    shade.setColorAt(0.0, kFur.lighter(110));
    shade.setColorAt(1.0, kFurDark.lighter(112));
    painter.setPen(QPen(kFurLine, 1.4));
    painter.setBrush(shade);
    painter.drawPath(body);
    painter.setPen(QPen(kFurDark, 1.5, Qt::SolidLine, Qt::RoundCap));  // tabby stripes on the flanks
    for (double y : {56.0, 62.5}) {
        painter.drawLine(QPointF(16.5, y), QPointF(21.5, y + 1.5));
        painter.drawLine(QPointF(53.5, y), QPointF(48.5, y + 1.5));
    }
    painter.setPen(QPen(kFurLine, 1.0, Qt::SolidLine, Qt::RoundCap));  // haunches
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. This arc runs
    // from 95 to 175 degrees, the upper left quarter, and the next mirrors it from 5 to 85.
    painter.drawArc(QRectF(15.5, 68.0, 14.0, 20.0), 16 * 95, 16 * 80);
    painter.drawArc(QRectF(40.5, 68.0, 14.0, 20.0), 16 * 5, 16 * 80);
    QPainterPath chest({29.0, 46.0});
    chest.cubicTo({22.0, 60.0}, {24.0, 78.0}, {30.0, 86.0});
    chest.lineTo(40.0, 86.0);
    chest.cubicTo({46.0, 78.0}, {48.0, 60.0}, {41.0, 46.0});
    chest.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFurWhite);
    painter.drawPath(chest);
    painter.setPen(QPen(kFurLine, 1.1));
    // The white brush from the chest is still set and fills the paws; only the pen has changed.
    for (double x : {28.5, 41.5}) painter.drawEllipse(QPointF(x, 84.0), 5.2, 3.6);  // front paws
    painter.setPen(QPen(kFurLine, 0.8, Qt::SolidLine, Qt::RoundCap));
    // Two toe lines for each paw, 1.5 to either side of the paw centres at 28.5 and 41.5.
    for (double x : {27.0, 30.0, 40.0, 43.0}) painter.drawLine(QPointF(x, 85.8), QPointF(x, 87.2));
}

void paintCatEars(QPainter& painter) {
    // side mirrors the ear about x = 35, which puts the tips at 19.5 and 50.5. The closing edge of
    // each ear falls inside the head outline, so the ears have to be painted before the head to
    // look joined to it.
    for (double side : {-1.0, 1.0}) {
        const QPointF tip(35.0 + side * 15.5, 6.0);
        QPainterPath ear(QPointF(35.0 + side * 20.5, 24.0));
        ear.quadTo(tip + QPointF(side * 1.5, -1.0), tip);
        ear.quadTo(QPointF(35.0 + side * 8.0, 10.0), QPointF(35.0 + side * 6.0, 14.0));
        ear.closeSubpath();
        painter.setPen(QPen(kFurLine, 1.3));
        painter.setBrush(kFur);
        painter.drawPath(ear);
        QPainterPath inner(QPointF(35.0 + side * 17.5, 19.5));
        inner.quadTo(tip + QPointF(0, 3.0), tip + QPointF(-side * 0.5, 3.5));
        inner.quadTo(QPointF(35.0 + side * 10.0, 12.5), QPointF(35.0 + side * 9.5, 16.0));
        inner.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kEarPink);
        painter.drawPath(inner);
    }
}

void paintCatHead(QPainter& painter) {
    // The path ends on its starting point, so it needs no explicit close. The short lines to (59,
    // 35) and (13, 31) make the tufts, which stick out 2 units past the cheeks.
    QPainterPath head({35.0, 11.0});  // round on top, cheek tufts below
    head.cubicTo({50.0, 11.0}, {58.0, 20.0}, {57.0, 31.0});
    head.lineTo(59.0, 35.0);
    head.quadTo({52.0, 46.0}, {35.0, 46.5});
    head.quadTo({18.0, 46.0}, {11.0, 35.0});
    head.lineTo(13.0, 31.0);
    head.cubicTo({12.0, 20.0}, {20.0, 11.0}, {35.0, 11.0});
    painter.setPen(QPen(kFurLine, 1.4));
    painter.setBrush(kFur);
    painter.drawPath(head);
    painter.setPen(QPen(kFurDark, 1.6, Qt::SolidLine, Qt::RoundCap));  // tabby marks
    painter.drawLine(QPointF(35.0, 13.0), QPointF(35.0, 19.0));
    painter.drawLine(QPointF(30.5, 13.5), QPointF(31.5, 18.0));
    painter.drawLine(QPointF(39.5, 13.5), QPointF(38.5, 18.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFurWhite);
    // The two muzzle halves overlap between x = 33 and 37, so without a pen they merge into one
    // white patch with no seam.
    painter.drawEllipse(QPointF(31.0, 38.0), 6.0, 5.0);
    painter.drawEllipse(QPointF(39.0, 38.0), 6.0, 5.0);
}

void paintCatFace(QPainter& painter) {
    paintSparklyEye(painter, {26.0, 29.0}, kCatEye, 4.3, 4.8);
    paintSparklyEye(painter, {44.0, 29.0}, kCatEye, 4.3, 4.8);
    QPainterPath nose({33.0, 34.5});
    nose.lineTo(37.0, 34.5);
    nose.lineTo(35.0, 37.0);
    nose.closeSubpath();
    painter.setPen(QPen(QColor(200, 96, 110), 0.8));
    painter.setBrush(QColor(255, 140, 156));
    painter.drawPath(nose);
    QPainterPath mouth({31.0, 38.0});
    mouth.quadTo({33.0, 40.8}, {35.0, 37.5});
    mouth.quadTo({37.0, 40.8}, {39.0, 38.0});
    painter.setPen(QPen(kFurLine, 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mouth);
    painter.setPen(Qt::NoPen);
    // The partial alpha lets the fur show through the blush.
    painter.setBrush(QColor(255, 130, 140, 120));
    painter.drawEllipse(QPointF(19.5, 36.0), 3.2, 2.0);
    painter.drawEllipse(QPointF(50.5, 36.0), 3.2, 2.0);
    painter.setPen(QPen(kFurLine, 0.7, Qt::SolidLine, Qt::RoundCap));
    // Two whiskers on each side fan outwards: the upper goes from y = 36.25 to 33, the lower from
    // 37.5 to 38.
    for (double side : {-1.0, 1.0})
        for (double dy : {-1.5, 1.0})
            painter.drawLine(QPointF(35 + side * 9.0, 37.0 + dy * 0.5), QPointF(35 + side * 21.0, 36.0 + dy * 2.0));
}

void paintCatCollar(QPainter& painter) {
    QPainterPath band({22.0, 44.0});
    // A quadratic curve goes only halfway to its control point, so the middle of the band lies at
    // y = 47, just under the chin. The bell's top edge at 47.2 then hangs from it.
    band.quadTo({35.0, 50.0}, {48.0, 44.0});
    strokeWithEdge(painter, band, kCollar.darker(140), 4.2, kCollar, 2.6);
    painter.setPen(QPen(QColor(150, 104, 20), 0.9));
    painter.setBrush(kBell);
    painter.drawEllipse(QPointF(35.0, 50.0), 2.8, 2.8);
}

// The order is the depth: tail behind body, ears behind head, and the collar last so that it lies
// over both chin and chest. Only the tail uses the frame, so the rest is identical throughout the
// strip.
void paintCat(QPainter& painter, int frame) {
    paintCatTail(painter, frame);
    paintCatBody(painter);
    paintCatEars(painter);
    paintCatHead(painter);
    paintCatFace(painter);
    paintCatCollar(painter);
}

// --- the ghost -------------------------------------------------------------

const QColor kSheet{252, 252, 255};
const QColor kSheetShade{206, 210, 236};
const QColor kSheetLine{108, 106, 150};

// The product starts with a double, so the division is not an integer one. Frame 1 gives 60
// degrees, and a frame 6 would match frame 0, which closes the loop.
double bobPhase(int frame) { return 2.0 * std::numbers::pi * frame / kGhostFrames; }

// y grows downwards, so subtracting lift from every y raises the whole outline without changing
// its shape; phase affects only the hem.
QPainterPath ghostBody(double lift, double phase) {
    QPainterPath body({12.0, 64.0 - lift});
    body.cubicTo({8.0, 40.0 - lift}, {14.0, 12.0 - lift}, {32.0, 12.0 - lift});
    body.cubicTo({50.0, 12.0 - lift}, {56.0, 40.0 - lift}, {52.0, 64.0 - lift});
    for (int wave = 0; wave < 4; ++wave) {  // the hem ripples as it floats
        // Four waves of 10 units lead from x = 52 back to the start at 12. The count and the step
        // have to change together, or the closing line will cut across the hem.
        const double x = 52.0 - wave * 10.0;
        // The control point hangs 2.5 to 6.5 below the hem line, so the curve itself dips half of
        // that. The 1.6 radians between waves keep them out of step with each other.
        const double swell = 4.5 + 2.0 * std::sin(phase + wave * 1.6);
        body.quadTo({x - 5.0, 64.0 - lift + swell}, {x - 10.0, 64.0 - lift});
    }
    body.closeSubpath();
    return body;
}

void paintGhostShadow(QPainter& painter, double lift) {
    painter.setPen(Qt::NoPen);
    // A higher ghost casts a fainter and, in the next line, narrower shadow. At lift 3 the alpha
    // is 114 and the half width 10. The shadow's own y stays put, which is what makes the ghost
    // seem to leave the ground.
    painter.setBrush(QColor(90, 84, 110, 150 - static_cast<int>(lift * 12)));
    painter.drawEllipse(QPointF(32.0, 79.0), 13.0 - lift, 2.6);
}

void paintGhostBody(QPainter& painter, double lift, double phase) {
    // The gradient centre rises with the body, so the shading does not slide over the sheet. It
    // stays plain out to 0.55 x 44, about 24 units, and darkens only beyond that.
    QRadialGradient glow(QPointF(26.0, 26.0 - lift), 44.0);
    glow.setColorAt(0.0, kSheet);
    glow.setColorAt(0.55, kSheet);
    glow.setColorAt(1.0, kSheetShade);
    painter.setPen(QPen(kSheetLine, 1.4));
    painter.setBrush(glow);
    painter.drawPath(ghostBody(lift, phase));
}

void paintGhostFace(QPainter& painter, double lift) {
    painter.setPen(Qt::NoPen);
    for (double x : {24.5, 39.5}) {
        painter.setBrush(kInkDark);
        painter.drawEllipse(QPointF(x, 30.0 - lift), 3.3, 4.3);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(x - 1.0, 28.4 - lift), 1.3, 1.3);
    }
    painter.setBrush(QColor(255, 140, 160, 130));
    painter.drawEllipse(QPointF(18.5, 37.0 - lift), 3.4, 2.0);
    painter.drawEllipse(QPointF(45.5, 37.0 - lift), 3.4, 2.0);
    painter.setPen(QPen(kInkDark, 0.9));
    painter.setBrush(QColor(150, 50, 70));
    painter.drawEllipse(QPointF(32.0, 37.5 - lift), 2.4, 2.8);
}

// Both hands hold a small jack-o'-lantern in front of the ghost.
void paintLantern(QPainter& painter, double lift) {
    // Everything in the lantern is placed relative to this centre, so the one subtraction of lift
    // carries pumpkin, face, stalk and hands together.
    const QPointF centre(32.0, 53.0 - lift);
    painter.setPen(QPen(QColor(120, 52, 16), 1.1));
    painter.setBrush(QColor(240, 128, 36));
    painter.drawEllipse(centre, 8.5, 6.8);
    painter.setPen(QPen(QColor(196, 84, 22), 0.8));
    painter.drawLine(centre + QPointF(0, -6.6), centre + QPointF(0, 6.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 226, 110));
    for (double side : {-1.0, 1.0}) {
        // Each eye is a triangle with a flat base and its point upwards; side mirrors it about the
        // centre.
        QPainterPath eye(centre + QPointF(side * 2.0, -0.5));
        eye.lineTo(centre + QPointF(side * 5.0, -0.5));
        eye.lineTo(centre + QPointF(side * 3.5, -3.2));
        eye.closeSubpath();
        painter.drawPath(eye);
    }
    QPainterPath grin(centre + QPointF(-4.5, 1.8));
    grin.quadTo(centre + QPointF(0, 6.5), centre + QPointF(4.5, 1.8));
    grin.closeSubpath();
    painter.drawPath(grin);
    painter.setPen(QPen(QColor(70, 110, 40), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(0, -6.5), centre + QPointF(1.2, -8.8));
    painter.setPen(QPen(kSheetLine, 1.1));
    painter.setBrush(kSheet);
    // The hands are centred on the left and right rims, as 8.5 is also the pumpkin's half width,
    // and come last so they seem to grip it.
    for (double side : {-1.0, 1.0}) painter.drawEllipse(centre + QPointF(side * 8.5, 0.5), 3.4, 2.8);
}

void paintGhost(QPainter& painter, int frame) {
    const double phase = bobPhase(frame);
    // The lift stays between 0 and 6. The six frames give about 3, 5.6, 5.6, 3, 0.4 and 0.4, and
    // the shared value keeps body, face and lantern moving as one.
    const double lift = 3.0 + 3.0 * std::sin(phase);
    paintGhostShadow(painter, lift);
    paintGhostBody(painter, lift, phase);
    paintGhostFace(painter, lift);
    paintLantern(painter, lift);
}

}  // namespace

// Hands paintCat over as the per-frame callback, along with the same frame count that bounds its
// pose table.
QImage catStrip() { return characterStrip(kCatFrameWidth, kCatFrameHeight, kCatFrames, paintCat, kFriendKey); }

QImage ghostStrip() {
    return characterStrip(kGhostFrameWidth, kGhostFrameHeight, kGhostFrames, paintGhost, kFriendKey);
}

}  // namespace art
