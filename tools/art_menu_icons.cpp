// The 16x16 pictures of the context menu. Each sits on its own key colour,
// read by the menu from the top-left pixel.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "art.h"

namespace art {
namespace {

// Soft edges are blended for the light grey of a menu.
const QColor kMenuBackdrop{240, 240, 240};
// The key for the icons that do not name another in kMenuIcons.
const QColor kMagenta{255, 0, 255};
const QColor kOutline{60, 60, 70};

// Traces the sheet with its top right corner cut off by 3 units, then rules lines on it. The line
// count follows from the height.
void paintPage(QPainter& painter, const QRectF& sheet) {
    QPainterPath page(sheet.topLeft());
    page.lineTo(sheet.right() - 3, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + 3);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    painter.setPen(QPen(QColor(110, 110, 120), 1.0));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setPen(QPen(QColor(150, 160, 180), 1.0));
    // For the 9 by 12 sheet at (1.5, 0.5), y takes 4, 6, 8 and 10 and stops before 11.5, so no
    // line touches the bottom edge.
    for (double y = sheet.top() + 3.5; y < sheet.bottom() - 1; y += 2.0)
        painter.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 3, y));
}

void paintGlobe(QPainter& painter, QPointF centre, double radius) {
    // The light comes from the upper left. The far rim is about 1.57 radii from this shifted
    // centre, so a reach of 1.6 lets the gradient run almost to its dark end inside the disc.
    QRadialGradient sea(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
    sea.setColorAt(0.0, QColor(130, 190, 255));
    sea.setColorAt(1.0, QColor(30, 90, 200));
    painter.setPen(QPen(QColor(20, 60, 140), 1.0));
    painter.setBrush(sea);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 170, 70));
    // The land has fixed offsets and sizes that do not follow radius. They fit the radius of 4.8
    // used here; a much smaller globe would let them spill over the rim.
    painter.drawEllipse(centre + QPointF(-1.5, -1.8), 2.2, 1.6);
    painter.drawEllipse(centre + QPointF(1.8, 1.2), 1.6, 2.4);
}

// The globe is painted second so that it covers the page's lower right corner. With its pen it
// reaches 15.8, just inside the 16 unit canvas.
void paintLinks(QPainter& painter) {
    paintPage(painter, QRectF(1.5, 0.5, 9, 12));
    paintGlobe(painter, {10.5, 10.5}, 4.8);
}

void paintClose(QPainter& painter) {
    QRadialGradient red(QPointF(6, 5), 10);
    red.setColorAt(0.0, QColor(255, 110, 100));
    red.setColorAt(1.0, QColor(200, 20, 20));
    painter.setPen(QPen(QColor(130, 10, 10), 1.0));
    painter.setBrush(red);
    painter.drawEllipse(QPointF(8, 8), 7, 7);
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
    painter.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
}

void paintMove(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1.6, Qt::SolidLine, Qt::FlatCap));
    // Both bars end 5 units from the middle while the arrowheads start at 4, and this overlap
    // avoids a gap between them.
    painter.drawLine(QPointF(8, 3), QPointF(8, 13));
    painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOutline);
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Saving and restoring keeps the turns from adding up. The origin has to move to the
        // middle before the rotation: the tip at (0, -8) then lands on (8, 0) for the first
        // quarter and (16, 8) for the second.
        painter.save();
        painter.translate(8, 8);
        painter.rotate(90.0 * quarter);
        painter.drawPolygon(QPolygonF({QPointF(0, -8), QPointF(-3.5, -4), QPointF(3.5, -4)}));
        painter.restore();
    }
}

// Draws a disc with hands at three o'clock, scaled by radius: at 7 they are 4.9 and 3.5 long. A
// gradient passed as face is in canvas coordinates, not relative to centre, so it has to be placed
// to suit the centre.
void paintClockFace(QPainter& painter, QPointF centre, double radius, const QBrush& face, QColor rim) {
    painter.setPen(QPen(rim, 1.0));
    painter.setBrush(face);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(40, 30, 20), 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -radius * 0.7));
    painter.drawLine(centre, centre + QPointF(radius * 0.5, 0));
}

void paintAbout(QPainter& painter) {
    QRadialGradient yellow(QPointF(6, 5), 10);
    yellow.setColorAt(0.0, QColor(255, 240, 140));
    yellow.setColorAt(1.0, QColor(240, 190, 20));
    paintClockFace(painter, {8, 8}, 7, yellow, QColor(150, 100, 10));
}

void paintDateTime(QPainter& painter) {
    painter.setPen(QPen(QColor(110, 110, 120), 1.0));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0.5, 2.5, 11, 11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 40, 40));
    painter.drawRect(QRectF(1, 3, 10, 3));
    painter.setBrush(QColor(150, 150, 160));
    // Three rows of four day marks. Those at the lower right are partly or wholly covered by the
    // clock, which is painted last.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) painter.drawRect(QRectF(2 + column * 2.3, 7.2 + row * 2, 1.2, 1));
    painter.setPen(QPen(kOutline, 1.0));
    painter.drawLine(QPointF(3.5, 1), QPointF(3.5, 4));
    painter.drawLine(QPointF(8.5, 1), QPointF(8.5, 4));
    paintClockFace(painter, {11, 11}, 4.5, QBrush(Qt::white), QColor(30, 80, 170));
}

void paintHeart(QPainter& painter) {
    // Four curves run from the bottom point round the left lobe to the notch at (8, 4.5) and back
    // down the right, each half mirroring the other about x = 8.
    QPainterPath heart({8, 14.5});
    heart.cubicTo({2, 10}, {0.5, 6.5}, {1.5, 4});
    heart.cubicTo({3, 0.5}, {7, 1}, {8, 4.5});
    heart.cubicTo({9, 1}, {13, 0.5}, {14.5, 4});
    heart.cubicTo({15.5, 6.5}, {14, 10}, {8, 14.5});
    QRadialGradient red(QPointF(5, 4), 12);
    red.setColorAt(0.0, QColor(255, 120, 130));
    red.setColorAt(1.0, QColor(200, 10, 30));
    painter.setPen(QPen(QColor(120, 0, 10), 1.0));
    painter.setBrush(red);
    painter.drawPath(heart);
}

void paintArrow(QPainter& painter) {
    const QPolygonF arrow({QPointF(1.5, 5.5), QPointF(8, 5.5), QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5),
                           QPointF(8, 10.5), QPointF(1.5, 10.5)});
    QLinearGradient blue(QPointF(0, 2), QPointF(0, 14));
    blue.setColorAt(0.0, QColor(110, 170, 255));
    blue.setColorAt(1.0, QColor(20, 70, 200));
    // Mitred joins keep the corners sharp. A pen one unit wide on an edge at y = 5.5 fills exactly
    // one pixel row, which keeps the shaft's edges crisp.
    painter.setPen(QPen(QColor(10, 40, 120), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(blue);
    painter.drawPolygon(arrow);
}

void paintSpeaker(QPainter& painter) {
    const QPolygonF cone(
        {QPointF(1.5, 5.5), QPointF(4, 5.5), QPointF(7.5, 2), QPointF(7.5, 14), QPointF(4, 10.5), QPointF(1.5, 10.5)});
    painter.setPen(QPen(QColor(40, 40, 50), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor(120, 124, 140));
    painter.drawPolygon(cone);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(30, 80, 170), 1.3, Qt::SolidLine, Qt::RoundCap));
    // Both arcs share the centre (7.5, 8) at the mouth of the cone. They start at -50 degrees and
    // sweep 100, so they open evenly to the right.
    for (double radius : {3.5, 6.5})  // the sound, spreading out
        painter.drawArc(QRectF(7.5 - radius, 8 - radius, 2 * radius, 2 * radius), -50 * 16, 100 * 16);
}

// One row of the icon table: the number returned with the picture, its key colour, and the
// function that draws it on a 16 by 16 canvas.
struct MenuIcon {
    unsigned id;
    QColor key;
    void (*paint)(QPainter&);
};

// The order here is the order of the result. A drawing should avoid its own key colour, as the
// white-keyed arrow does, and leave the top left pixel unpainted, because the menu reads the key
// there.
const MenuIcon kMenuIcons[] = {
    {136, kMagenta, paintLinks},  {137, kMagenta, paintClose},    {138, kMagenta, paintMove},
    {139, kMagenta, paintAbout},  {141, kMagenta, paintDateTime}, {142, QColor(0, 255, 0), paintHeart},
    {143, Qt::white, paintArrow}, {144, kMagenta, paintSpeaker},
};

}  // namespace

std::vector<std::pair<unsigned, QImage>> menuIcons() {
    std::vector<std::pair<unsigned, QImage>> icons;
    for (const MenuIcon& icon : kMenuIcons) {
        // Each icon gets a new canvas and painter, so no pen, brush or transform carries over from
        // the one before.
        QImage drawing = transparentCanvas(16, 16);
        QPainter painter(&drawing);
        prepare(painter);
        icon.paint(painter);
        // Painting has to be finished before the image is read by flattenOnKey; the painter would
        // otherwise stay active on it until the end of the loop body.
        painter.end();
        icons.emplace_back(icon.id, flattenOnKey(drawing, kMenuBackdrop, icon.key));
    }
    return icons;
}

}  // namespace art
