/*
 * Turns a time of day into hand shapes and paints them on the hands sprite's own layer.
 * ComputeHands is pure arithmetic on the clock's size and the time; DrawHands wipes the layer to
 * the key colour and draws that geometry with GDI. TickFrame calls DrawHands when the second
 * changes, then lays the layer over the face and the character.
 */
#include "clock/clock_hands.h"

#include <cmath>

#include "clock/clock_dialog.h"
#include "platform/gdi.h"

namespace {

constexpr DWORD KeyFillValue = 0xFF00FF;
constexpr int Margin = 20;
constexpr double HalfPi = 1.5707963267948966;
constexpr double PiBy6 = 0.5235987755982988;
constexpr double PiBy30 = 0.10471975511965977;
constexpr double OneSixtieth = 0.016666666666666666;
// COLORREF holds blue, green, red from the high byte down: this is a light red, the minute hand's
// a light blue and the dot's a light green.
constexpr COLORREF HourBrushColor = 0x00C0C0FF;
constexpr COLORREF MinuteBrushColor = 0x00FFC0C0;
constexpr COLORREF DotBrushColor = 0x00C0FFC0;

LONG truncated(double value) { return static_cast<LONG>(value); }

// A four-point hand: tip, side, tail, other side, for the tip offsets dx, dy.
void handPolygon(POINT (&points)[4], int c, double dx, double dy, double halfWidth, double tail) {
    // Screen y grows downwards, hence the minus on dy. The sides lie at right angles to the hand,
    // and halfWidth and tail are fractions of its length. The hour hand at 12:00 and size 150 has
    // c = 75, dx = 0, dy = 32.5: tip (75, 42), side (81, 75), tail (75, 83), other side (68, 75).
    points[0] = {truncated(c + dx), truncated(c - dy)};
    points[1] = {truncated(c + halfWidth * dy), truncated(c + halfWidth * dx)};
    points[2] = {truncated(c - tail * dx), truncated(c + tail * dy)};
    points[3] = {truncated(c - halfWidth * dy), truncated(c - halfWidth * dx)};
}

}  // namespace

HandsGeometry ComputeHands(int size, WORD hour, WORD minute, WORD second) {
    HandsGeometry g{};
    const int c = size / 2;
    const int r = (size - Margin) / 2;
    const double h = hour % 12, m = minute, s = second;
    // Angles run anticlockwise from three o'clock, so the clockwise turn is taken from a quarter
    // circle. At 3:30 the turn is 3.5 twelfths, 105 degrees: the hour hand creeps with the
    // minutes.
    const double hourAngle = HalfPi - ((h + m * OneSixtieth) * PiBy6);
    const double minuteAngle = HalfPi - ((m + s * OneSixtieth) * PiBy30);
    const double secondAngle = HalfPi - (s * PiBy30);

    const double hourLength = 0.5 * r;
    handPolygon(g.hour, c, hourLength * std::cos(hourAngle), hourLength * std::sin(hourAngle), 0.2, 0.25);
    const double minuteLength = 0.8 * r;
    handPolygon(g.minute, c, minuteLength * std::cos(minuteAngle), minuteLength * std::sin(minuteAngle), 0.075, 0.175);
    const LONG sx = truncated(r * std::cos(secondAngle));
    const LONG sy = truncated(r * std::sin(secondAngle));
    g.centre = {c, c};
    g.secondEnd = {c + sx, c - sy};
    g.dot = {c - 3, c - 3, c + 3, c + 3};
    return g;
}

void ClockDialog::DrawHands(WORD hour, WORD minute, WORD second) {
    CDXImage* layer = m_hands.GetImage();
    layer->Fill(KeyFillValue);
    const HandsGeometry g = ComputeHands(m_size, hour, minute, second);

    HBRUSH hourBrush = CreateSolidBrush(HourBrushColor);
    HBRUSH dotBrush = CreateSolidBrush(DotBrushColor);
    HBRUSH minuteBrush = CreateSolidBrush(MinuteBrushColor);
    HDC dc = layer->GetDC();
    if (dc != nullptr) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, hourBrush);
        Polygon(dc, g.hour, 4);
        SelectObject(dc, minuteBrush);
        Polygon(dc, g.minute, 4);
        MoveToEx(dc, g.centre.x, g.centre.y, nullptr);
        LineTo(dc, g.secondEnd.x, g.secondEnd.y);
        SelectObject(dc, dotBrush);
        Ellipse(dc, g.dot.left, g.dot.top, g.dot.right, g.dot.bottom);
        // GDI does not delete a brush still selected into a device context, so a stock one
        // replaces the dot's brush before the deletes below.
        SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
        layer->ReleaseDC(dc);
    }
    DeleteObject(hourBrush);
    DeleteObject(dotBrush);
    DeleteObject(minuteBrush);
}
