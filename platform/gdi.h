// GDI: device contexts, bitmaps, brushes and pens, drawn in software over pixel
// buffers in the target's own format (platform/gdi_pixels.h).
//
// Contract, pixel rules:
// - Coordinates are pixels of the target, (0, 0) at its top-left; drawing is
//   clipped to the target.
// - Polygon fills, with the selected brush, the pixels whose centres lie inside
//   the polygon by the alternate (even-odd) rule, so its right and bottom edges
//   are exclusive; then the selected pen outlines it as LineTo would from each
//   vertex to the next, closing back to the first.
// - LineTo draws with the pen from the current position to the given point and
//   leaves out the end point, which becomes the current position. The pixels are
//   those of Bresenham's line (one per step along the longer axis).
// - Ellipse covers the pixels whose centres lie inside the ellipse inscribed in
//   the rectangle (right and bottom exclusive). The pen draws the covered pixels
//   that have an uncovered 4-neighbour, the brush the rest.
// - Pens are one pixel wide. A null pen or null brush draws nothing.
// - BitBlt supports SRCCOPY between any formats, converting through colours; a
//   palette target takes the nearest entry.
// - SetPixel returns the colour actually written, GetPixel and SetPixel return
//   CLR_INVALID outside the target.
// Contract, objects:
// - A memory device context (CreateCompatibleDC) starts with a 1-by-1 monochrome
//   bitmap, the black pen and the white brush; a bitmap can be selected into one
//   context at a time.
// - DeleteObject deletes any GDI object (regions included) except stock objects
//   and objects still selected into a context, for which it returns FALSE.
//   DeleteDC deselects but does not delete what was selected.
// - Objects belong to one thread at a time; stock objects may be used anywhere.
#pragma once

#include "platform/win_types.h"

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
HGDIOBJ GetStockObject(int index);

HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// The same for each kind of handle, which this header leaves incomplete.
HGDIOBJ SelectObject(HDC dc, HBITMAP bitmap);
HGDIOBJ SelectObject(HDC dc, HBRUSH brush);
HGDIOBJ SelectObject(HDC dc, HPEN pen);
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HBRUSH brush);
BOOL DeleteObject(HPEN pen);
BOOL DeleteObject(HRGN region);

// Device contexts: reference null means the display.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
// Fills a BITMAP for a bitmap handle; returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
int GetObject(HBITMAP bitmap, int size, LPVOID buffer);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: top-down rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// The colour table (or, with BI_BITFIELDS, three masks) follows the header.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// A bitmap of 1, 4, 8, 16, 24 or 32 bits with its memory at *bits (bottom-up
// rows unless the height is negative). Section and offset must be null and 0.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// LoadImageA for IMAGE_BITMAP: from a BMP file (module null, LR_LOADFROMFILE) or a
// bitmap resource of the program. With LR_CREATEDIBSECTION the bitmap keeps the
// file's depth and palette, otherwise it takes the display format. Width and
// height must be 0 (the picture's own size). Unreadable input gives null.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
