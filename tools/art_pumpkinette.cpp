// Pumpkinette, the built-in character: a pumpkin-headed girl in a purple
// dress, waving.
#include <QPainterPath>
#include <QRadialGradient>

#include "art.h"

namespace art {
namespace {

// Used only for this character's strip; it differs slightly from the key of the other characters,
// so the two are not interchangeable.
const QColor kPumpkinetteKey{248, 0, 248};

const QColor kRindLight{255, 178, 84};
const QColor kRind{238, 122, 34};
const QColor kRindDark{196, 84, 22};
const QColor kRindLine{116, 50, 20};
const QColor kLeaf{92, 150, 60};
const QColor kLeafDark{48, 96, 40};
const QColor kDress{126, 76, 170};
const QColor kDressDark{84, 46, 120};
const QColor kTrim{255, 236, 200};
const QColor kSkin{255, 214, 176};
const QColor kShoe{58, 34, 52};
const QColor kEye{54, 28, 24};
// The last value is alpha, so the rind shows through the blush.
const QColor kBlush{255, 112, 96, 150};

// The head's middle; the clock's pivot falls just below it, on her collar.
constexpr QPointF kHead{37.5, 30.0};

// Two quadratic curves bow out to either side of the line from base to tip. width is a share of
// the leaf's length, and because each curve goes halfway to its control point, it is also the full
// breadth: 0.32 on a length of 14.2 gives about 4.5.
QPainterPath leafPath(QPointF base, QPointF tip, double width) {
    const QPointF along = tip - base;
    // The direction turned by a right angle and scaled. A negative width merely swaps the two
    // sides.
    const QPointF across(-along.y() * width, along.x() * width);
    QPainterPath leaf(base);
    leaf.quadTo(base + along * 0.5 + across, tip);
    leaf.quadTo(base + along * 0.5 - across, base);
    return leaf;
}

void paintStem(QPainter& painter) {
    painter.setPen(QPen(kLeafDark, 1.2));
    painter.setBrush(kLeaf);
    // The leaf goes first so that the stem covers its base. The stem's own foot at y = 14 is
    // hidden in turn by the head, whose top is at 11.
    painter.drawPath(leafPath({35.5, 12.5}, {23.5, 5.0}, 0.32));
    QPainterPath stem({34.5, 14.0});
    stem.cubicTo({34.0, 9.0}, {36.0, 5.0}, {39.5, 3.0});
    stem.lineTo({42.0, 5.0});
    stem.cubicTo({39.5, 7.0}, {39.5, 10.0}, {40.5, 14.0});
    stem.closeSubpath();
    painter.setBrush(QColor(120, 120, 56));
    painter.drawPath(stem);
    painter.setPen(QPen(kLeafDark, 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(35.0, 11.5), QPointF(28.0, 7.5));  // the leaf's vein
}

void paintBow(QPainter& painter) {
    const QPointF knot{49.0, 12.5};
    // One path holds both loops, each starting at the knot and closed back to it. The knot is
    // painted over them to hide where they meet.
    QPainterPath loops;
    loops.moveTo(knot);
    loops.cubicTo(knot + QPointF(-2, -9), knot + QPointF(-10, -6), knot + QPointF(-7, 1));
    loops.closeSubpath();
    loops.moveTo(knot);
    loops.cubicTo(knot + QPointF(4, -9), knot + QPointF(11, -4), knot + QPointF(7, 3));
    loops.closeSubpath();
    painter.setPen(QPen(kDressDark, 1.1));
    painter.setBrush(kDress.lighter(120));
    painter.drawPath(loops);
    painter.setBrush(kDress);
    painter.drawEllipse(knot, 2.3, 2.1);
}

QPainterPath headSilhouette() {
    // Five overlapping ellipses set the pumpkin's shape. Together they span x from 9 to 66 and y
    // from 11 to 49.
    const double lobes[][3] = {// centre x offset, half width, half height
                               {-17.0, 11.5, 15.5},
                               {17.0, 11.5, 15.5},
                               {-9.5, 14.0, 18.0},
                               {9.5, 14.0, 18.0},
                               {0.0, 13.0, 19.0}};
    QPainterPath silhouette;
    // With Qt's default odd-even rule, places covered by two lobes would count as holes. The
    // winding rule keeps them filled.
    silhouette.setFillRule(Qt::WindingFill);
    for (const auto& lobe : lobes)
        silhouette.addEllipse(QRectF(kHead.x() + lobe[0] - lobe[1], kHead.y() - lobe[2], 2 * lobe[1], 2 * lobe[2]));
    // Merges the lobes into one outer contour. Without this the outline pen in paintHead would
    // also trace every lobe edge inside the head.
    return silhouette.simplified();
}

// A rib runs from the stem to the bottom, bulging out by about `spread`.
void paintRib(QPainter& painter, double side, double spread) {
    QPainterPath rib(kHead + QPointF(side * 2.5, -16.5));
    // spread places the control points, and the curve stops short of them: a spread of 19 bulges
    // to about 14.9 units from the middle.
    rib.cubicTo(kHead + QPointF(side * spread, -13.0), kHead + QPointF(side * spread, 13.0),
                kHead + QPointF(side * 2.5, 17.5));
    painter.drawPath(rib);
}

void paintHead(QPainter& painter) {
    const QPainterPath silhouette = headSilhouette();
    QRadialGradient shade(kHead + QPointF(-9.0, -10.0), 38.0);
    shade.setColorAt(0.0, kRindLight);
    shade.setColorAt(0.45, kRind);
    shade.setColorAt(1.0, kRindDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(silhouette);
    // Needed for the ribs and the outline, because drawPath also fills open paths. With the shade
    // brush still set, the final outline would paint over the ribs.
    painter.setBrush(Qt::NoBrush);
    for (double side : {-1.0, 1.0}) {
        painter.setPen(QPen(kRindDark, 1.2, Qt::SolidLine, Qt::RoundCap));
        paintRib(painter, side, 19.0);
        painter.setPen(QPen(QColor(255, 196, 120, 150), 1.0, Qt::SolidLine, Qt::RoundCap));
        // A lighter rib just inside the dark one makes the groove look raised along one edge. Its
        // spread of 16.5 reaches about 13 units from the middle.
        paintRib(painter, side, 16.5);
        painter.setPen(QPen(QColor(kRindDark.red(), kRindDark.green(), kRindDark.blue(), 110), 1.0));
        paintRib(painter, side, 5.0);
    }
    // The outline comes after the ribs so that it stays unbroken where they come near the rim.
    painter.setPen(QPen(kRindLine, 1.5));
    painter.drawPath(silhouette);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 120));  // a gloss on the rind
    painter.drawEllipse(QRectF(19.0, 17.0, 6.0, 3.6));
}

// outward is -1 for the left eye and 1 for the right, and turns only the lash at the outer corner.
// The highlights are not mirrored, so both eyes catch the light on the same side.
void paintEye(QPainter& painter, QPointF centre, double outward) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEye);
    painter.drawEllipse(centre, 3.6, 4.6);
    painter.setBrush(QColor(120, 70, 40));
    painter.drawEllipse(centre + QPointF(0, 1.8), 2.4, 2.0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre + QPointF(-1.1, -1.6), 1.5, 1.5);
    painter.drawEllipse(centre + QPointF(1.3, 1.6), 0.7, 0.7);
    painter.setPen(QPen(kEye, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(outward * 3.0, -3.3), centre + QPointF(outward * 5.2, -5.0));
}

void paintFace(QPainter& painter) {
    // Eyes and cheeks are paired about x = 37.5, the head's middle: 8.5 to each side for the eyes
    // and 15.5 for the cheeks.
    paintEye(painter, {29.0, 29.0}, -1.0);
    paintEye(painter, {46.0, 29.0}, 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlush);
    painter.drawEllipse(QPointF(22.0, 36.0), 4.2, 2.6);
    painter.drawEllipse(QPointF(53.0, 36.0), 4.2, 2.6);
    QPainterPath smile({34.0, 37.0});
    smile.cubicTo({35.0, 42.5}, {40.0, 42.5}, {41.0, 37.0});
    // Closing draws the straight upper lip, which turns the curve into an open mouth that can be
    // filled.
    smile.closeSubpath();
    painter.setPen(QPen(kEye, 1.0));
    painter.setBrush(QColor(150, 40, 40));
    painter.drawPath(smile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 110, 110));
    painter.drawEllipse(QPointF(37.5, 40.3), 2.0, 1.1);
}

QPainterPath dressPath() {
    // Goes clockwise from the neckline. That top edge at y = 47 is covered by the head, which is
    // painted later, so no gap shows at the neck.
    QPainterPath dress({29.0, 47.0});
    dress.lineTo(46.0, 47.0);
    dress.cubicTo({50.0, 58.0}, {56.0, 70.0}, {59.0, 80.0});
    for (int scallop = 0; scallop < 6; ++scallop) {  // a scalloped hem, right to left
        // Six scallops share the 43 units from x = 59 to 16, about 7.17 each. The divisor is the
        // loop count, so both have to change together. Controls at y = 84 make each scallop dip to
        // 82.
        const double x = 59.0 - scallop * (43.0 / 6);
        dress.quadTo({x - 43.0 / 12, 84.0}, {x - 43.0 / 6, 80.0});
    }
    dress.cubicTo({19.0, 70.0}, {25.0, 58.0}, {29.0, 47.0});
    return dress;
}

void paintDress(QPainter& painter) {
    QLinearGradient cloth(QPointF(20, 50), QPointF(58, 80));
    cloth.setColorAt(0.0, kDress.lighter(115));
    cloth.setColorAt(1.0, kDressDark);
    painter.setPen(QPen(kDressDark.darker(130), 1.2));
    painter.setBrush(cloth);
    painter.drawPath(dressPath());
    painter.setPen(QPen(kTrim, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (int scallop = 0; scallop < 6; ++scallop) {
        // Repeats the hem's spacing from the left, so 16, 43 and 6 have to agree with dressPath.
        // Each lace arc is inset by 1 at both ends and dips to 80.4, which keeps it inside its
        // scallop.
        const double x = 16.0 + scallop * (43.0 / 6);
        QPainterPath lace({x + 1.0, 79.0});
        lace.quadTo({x + 43.0 / 12, 81.8}, {x + 43.0 / 6 - 1.0, 79.0});
        painter.drawPath(lace);
    }
    painter.setPen(Qt::NoPen);  // orange polka dots, a nod to her head
    painter.setBrush(kRind);
    for (const QPointF dot : {QPointF(31, 62), QPointF(43, 60), QPointF(37, 71), QPointF(26, 73), QPointF(49, 72)})
        painter.drawEllipse(dot, 1.5, 1.5);
    painter.setPen(QPen(kLeafDark, 1.0));  // a leaf collar
    painter.setBrush(kLeaf);
    painter.drawPath(leafPath({37.5, 47.0}, {28.0, 53.0}, 0.3));
    // The negative width mirrors the curves along with the tip, making this leaf the reflection of
    // the other about x = 37.5.
    painter.drawPath(leafPath({37.5, 47.0}, {47.0, 53.0}, -0.3));
}

// The elbow is a control point that pulls the sleeve towards it; the curve does not pass through
// it. The hand is drawn last so that it covers the sleeve's end.
void paintArm(QPainter& painter, QPointF shoulder, QPointF elbow, QPointF hand) {
    QPainterPath sleeve(shoulder);
    sleeve.quadTo(elbow, hand);
    strokeWithEdge(painter, sleeve, kDressDark.darker(130), 5.6, kDress, 3.6);
    painter.setPen(QPen(QColor(150, 96, 70), 0.9));
    painter.setBrush(kSkin);
    painter.drawEllipse(hand, 3.3, 3.3);
}

// Two short arcs behind the swinging hand.
void paintWaveMarks(QPainter& painter, QPointF hand, double side) {
    painter.setPen(QPen(kDressDark, 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Degrees, anticlockwise from three o'clock. Each arc spans 60, so the marks sit at 20 to 80
    // on the upper right or 100 to 160 on the upper left.
    const int start = side > 0 ? 20 : 100;
    for (double radius : {6.0, 8.5})
        painter.drawArc(QRectF(hand.x() - radius, hand.y() - radius, 2 * radius, 2 * radius), 16 * start, 16 * 60);
}

void paintLeg(QPainter& painter, double x, double toe) {
    // Four bands of 2.6 fill exactly the 10.4 tall box outlined below. The shoe starts at y = 90
    // and hides the last part of the bottom band.
    for (int stripe = 0; stripe < 4; ++stripe) {  // striped stockings
        painter.setPen(Qt::NoPen);
        painter.setBrush(stripe % 2 ? kDressDark : kTrim);
        painter.drawRect(QRectF(x - 2.6, 81.0 + stripe * 2.6, 5.2, 2.6));
    }
    painter.setPen(QPen(kDressDark.darker(130), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(x - 2.6, 81.0, 5.2, 10.4));
    painter.setPen(QPen(kShoe.darker(140), 0.9));
    painter.setBrush(kShoe);
    // toe slides the shoe to the side it points to: for -1 it runs from x - 6.2 to x + 2.2, for 1
    // from x - 1 to x + 7.4.
    painter.drawRoundedRect(QRectF(x - 3.6 + toe * 2.6, 90.0, 8.4, 4.8), 2.4, 2.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QPointF(x + toe * 3.2, 91.3), 1.6, 0.8);
}

}  // namespace

// The strip runs at ten frames a second, so the two frames are the two
// ends of a quick wave rather than a slow pose change.
void paintPumpkinette(QPainter& painter, int frame) {
    // Any odd frame is the outer end of the wave. The flag picks hand, elbow and wave marks
    // together, so the three cannot disagree.
    const bool swungOut = frame % 2 == 1;
    const QPointF hand = swungOut ? QPointF(68.5, 46.0) : QPointF(64.0, 41.5);
    // Legs and the resting arm go before the dress, so the hem hangs over the stockings and the
    // cloth hides the shoulder.
    paintLeg(painter, 31.5, -1.0);
    paintLeg(painter, 43.5, 1.0);
    paintArm(painter, {29.0, 52.0}, {22.0, 58.0}, {19.5, 66.5});
    paintDress(painter);
    // The stem has to precede the head, which hides its foot, while bow and face have to follow it
    // to lie on the rind.
    paintStem(painter);
    paintHead(painter);
    paintBow(painter);
    paintFace(painter);
    // The waving arm comes after dress and head so that neither can cover it. Its shoulder stays
    // fixed while elbow and hand move with the frame.
    paintArm(painter, {46.0, 51.0}, swungOut ? QPointF(63.0, 57.0) : QPointF(61.0, 56.0), hand);
    paintWaveMarks(painter, hand, swungOut ? 1.0 : -1.0);
}

// The size matches the literal coordinates used above, so a new frame size means redrawing the
// figure. The callback sits outside the unnamed namespace and so, unlike its helpers, can be
// linked to from other sources.
QImage pumpkinetteStrip() { return characterStrip(75, 100, 2, paintPumpkinette, kPumpkinetteKey); }

}  // namespace art
