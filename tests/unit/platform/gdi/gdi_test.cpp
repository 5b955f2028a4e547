/*
 * Checks the platform's GDI by drawing and reading pixels back: which pixels polygons, lines and
 * ellipses cover, when objects can be deleted, how a DIB section lies in memory, and how BitBlt
 * converts colours and clips. The drawing tests use a Canvas, a small DIB section selected into
 * its own memory context. They read it with GetPixel, or compare the whole of it as text, with
 * picture() on one side and Rows() on the other. A brush made by a test must be swapped out of the
 * context before it is deleted, since DeleteObject refuses a selected object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/objects.h"  // handle kinds compared with their base
#include "platform/window.h"

namespace {

// A 12 x 12 white 32-bit canvas in a memory device context; '#' marks pixels
// of a given colour in picture().
class Canvas {
public:
    explicit Canvas(int bitsPerPixel = 32) {
        // At 8 bits: white, black, blue, dark red, red and black for the rest.
        std::vector<BYTE> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
        // The negative height puts the top row first in memory. The colour count of 0 means a full
        // table at 8 bits, hence the room for 256 entries above.
        info->bmiHeader = {sizeof(BITMAPINFOHEADER), 12, -12, 1, static_cast<WORD>(bitsPerPixel), BI_RGB, 0, 0, 0, 0, 0};
        // RGBQUAD stores blue first, so {255, 0, 0, 0} is blue and {0, 0, 128, 0} is dark red.
        RGBQUAD colors[5] = {{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 128, 0}, {0, 0, 255, 0}};
        std::memcpy(infoBytes.data() + sizeof(BITMAPINFOHEADER), colors, sizeof(colors));
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        // Painted pixel by pixel because zero bytes mean white only at 8 bits, where they select
        // entry 0; at the other depths they mean black.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) SetPixel(dc, x, y, RGB(255, 255, 255));
    }
    ~Canvas() {
        // The bitmap leaves the context first, because a selected object cannot be deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Each row gives 12 characters and a newline, so pixel (x, y) is at offset 13 * y + x.
    std::string picture(COLORREF color) const {
        std::string rows;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) rows += GetPixel(dc, x, y) == color ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }
    HBITMAP bitmap;
    HDC dc;
    // What the context held before the bitmap, kept for the destructor to put back.
    HGDIOBJ old;
};

// Ends every row with a newline, the last one too, to match picture() exactly.
std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) out += std::string(r) + "\n";
    return out;
}

TEST(GdiPixelRules, PolygonFillLeavesOutRightAndBottomEdges) {
    Canvas c;
    // Without a pen only the fill shows: x from 2 to 5 and y from 2 to 4, though the corners name
    // 6 and 5.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    POINT square[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    ASSERT_TRUE(Polygon(c.dc, square, 4));
    EXPECT_EQ(c.picture(RGB(0, 0, 0)), Rows({"............", "............", "..####......", "..####......",
                                             "..####......", "............", "............", "............",
                                             "............", "............", "............", "............"}));
}

TEST(GdiPixelRules, PolygonOutlineRunsThroughEveryVertex) {
    Canvas c;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    POINT square[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    // No pen was selected, so the context's default black one draws the outline. It reaches column
    // 6 and row 5, which a fill alone leaves out.
    Polygon(c.dc, square, 4);
    EXPECT_EQ(c.picture(RGB(0, 0, 0)), Rows({"............", "............", "..#####.....", "..#...#.....",
                                             "..#...#.....", "..#####.....", "............", "............",
                                             "............", "............", "............", "............"}));
    // Offset 3 * 13 + 3 = 42 is pixel (3, 3).
    EXPECT_EQ(c.picture(RGB(255, 0, 0)).find('#'), 3u * 13 + 3);  // interior starts inside the outline
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiPixelRules, AlternateFillLeavesTheOverlapOfASelfCrossingPolygonEmpty) {
    Canvas c;
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // Two overlapping rectangles traced as one outline: the overlap is crossed twice.
    POINT twice[] = {{0, 0}, {6, 0}, {6, 4}, {2, 4}, {2, 2}, {8, 2}, {8, 6}, {0, 6}};
    Polygon(c.dc, twice, 8);
    // Going right from (7, 3) crosses one edge, x = 8, so the pixel is inside. Going right from
    // (3, 3) crosses x = 6 and x = 8, an even number, so it stays empty.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 7, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(255, 255, 255));
}

TEST(GdiPixelRules, LineToLeavesOutItsEndPoint) {
    Canvas c;
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 5, 1);
    // Must be read before the next line, which paints this pixel as its own start.
    EXPECT_EQ(GetPixel(c.dc, 5, 1), RGB(255, 255, 255));
    LineTo(c.dc, 5, 4);  // starts where the last one ended
    // The diagonal paints (5, 4), (4, 5) and (3, 6) and stops short of (2, 7).
    LineTo(c.dc, 2, 7);
    EXPECT_EQ(c.picture(RGB(0, 0, 0)), Rows({"............", ".#####......", ".....#......", ".....#......",
                                             ".....#......", "....#.......", "...#........", "............",
                                             "............", "............", "............", "............"}));
    POINT previous;
    // The current position is the last end point, (2, 7), even though that pixel was never
    // painted.
    MoveToEx(c.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 2);
    EXPECT_EQ(previous.y, 7);
}

TEST(GdiPixelRules, EllipseCoversCentresInsideWithPenBorder) {
    Canvas c;
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(c.dc, green);
    // The box gives centre (5, 5) and radius 3. The middle of pixel (2, 2) is about 3.5 away and
    // stays out; that of (3, 2) is about 2.9 away and belongs to the border.
    Ellipse(c.dc, 2, 2, 8, 8);
    EXPECT_EQ(c.picture(RGB(0, 0, 0)), Rows({"............", "............", "...####.....", "..#....#....",
                                             "..#....#....", "..#....#....", "..#....#....", "...####.....",
                                             "............", "............", "............", "............"}));
    EXPECT_EQ(c.picture(RGB(0, 255, 0)), Rows({"............", "............", "............", "...####.....",
                                               "...####.....", "...####.....", "...####.....", "............",
                                               "............", "............", "............", "............"}));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(green);
}

TEST(GdiPixelRules, DrawingIsClippedAndOutsidePixelsAreInvalid) {
    Canvas c;
    MoveToEx(c.dc, -5, 3, nullptr);
    // Both ends lie off the canvas, yet columns 0 to 11 must still be painted.
    LineTo(c.dc, 20, 3);
    EXPECT_EQ(GetPixel(c.dc, 0, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 11, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 12, 3), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, -1, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_TRUE(Ellipse(c.dc, -100, -100, 100, 100));
}

TEST(GdiObjects, DeleteObjectRefusesStockAndSelectedObjectsAndDeletesRegions) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    // A new context starts with the stock white brush, which the first selection hands back.
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush));
    // Putting the old brush back frees the new one, so the same DeleteObject call now succeeds.
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_TRUE(DeleteObject(CreateRectRgn(0, 0, 5, 5)));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, DIBSectionDescribesItselfAndOneBitmapFitsOneContext) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    ASSERT_EQ(GetObject(bitmap, sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(description.bmWidth, 5);
    EXPECT_EQ(description.bmHeight, 3);
    // Five pixels of 3 bytes are 15, rounded up to a multiple of 4.
    EXPECT_EQ(description.bmWidthBytes, 16);
    EXPECT_EQ(description.bmBitsPixel, 24);
    EXPECT_EQ(description.bmBits, bits);
    // Bottom-up: the first bytes in memory are the bottom row.
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    SelectObject(a, bitmap);
    // With a positive height of 3, y = 2 is the bottom row and so comes first in memory. Bytes run
    // blue, green, red: 30, 20, 10.
    SetPixel(a, 0, 2, RGB(10, 20, 30));
    auto* bytes = static_cast<BYTE*>(bits);
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[2], 10);
    // The bitmap is still selected into a, so b refuses it and returns null.
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    // Deleting the context also lets go of the bitmap, so it can be deleted below without being
    // swapped out.
    DeleteDC(a);
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiBitBlt, CopiesAcrossFormatsThroughColours) {
    // A 2 x 1 8-bit palettised source: blue and a dark red.
    std::vector<BYTE> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    // The colour count of 2 limits the table to the two entries filled in below.
    info->bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    RGBQUAD colors[2] = {{255, 0, 0, 0}, {0, 0, 128, 0}};
    std::memcpy(infoBytes.data() + sizeof(BITMAPINFOHEADER), colors, sizeof(colors));
    void* bits = nullptr;
    HBITMAP source = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Pixel 0 keeps index 0, blue; pixel 1 gets index 1, dark red.
    static_cast<BYTE*>(bits)[1] = 1;
    HDC from = CreateCompatibleDC(nullptr);
    SelectObject(from, source);
    // At 16 bits red keeps five bits: 128 becomes 16, which widens to 16 * 8 + 16 / 4 = 132. The
    // 8-bit canvas holds these colours at entries 2 and 3, not 0 and 1, so copying bare indexes
    // would give white and black.
    struct Case {
        int bpp;
        COLORREF first, second;
    } cases[] = {{16, RGB(0, 0, 255), RGB(132, 0, 0)}, {24, RGB(0, 0, 255), RGB(128, 0, 0)},
                 {32, RGB(0, 0, 255), RGB(128, 0, 0)}, {8, RGB(0, 0, 255), RGB(128, 0, 0)}};
    for (const Case& k : cases) {
        Canvas c(k.bpp);
        ASSERT_TRUE(BitBlt(c.dc, 3, 4, 2, 1, from, 0, 0, SRCCOPY));
        EXPECT_EQ(GetPixel(c.dc, 3, 4), k.first) << k.bpp;
        EXPECT_EQ(GetPixel(c.dc, 4, 4), k.second) << k.bpp;
        EXPECT_EQ(GetPixel(c.dc, 5, 4), RGB(255, 255, 255)) << k.bpp;
    }
    DeleteDC(from);
    DeleteObject(source);
}

TEST(GdiBitBlt, ClipsToBothBitmaps) {
    Canvas target, source;
    SetPixel(source.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(source.dc, 11, 11, RGB(0, 0, 0));
    // Source (11, 11) lands on target (0, 0), while source (0, 0) falls outside at (-11, -11).
    // Target (1, 1) would need source (12, 12), which does not exist.
    EXPECT_TRUE(BitBlt(target.dc, -11, -11, 100, 100, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.picture(RGB(0, 0, 0)).find('#'), 0u);
    EXPECT_FALSE(BitBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x00660046));  // SRCINVERT
}

}  // namespace
