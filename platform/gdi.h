// GDI: device contexts, bitmaps, brushes, pens, fonts and text, drawn in
// software over pixel buffers in the target's own format (gdi/pixels.h).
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
// - BitBlt converts each source pixel into the target's format, then combines it
//   with the target's pixel value: SRCCOPY takes it, NOTSRCCOPY its inverse,
//   SRCAND the bitwise AND, SRCPAINT the OR (on palette indices for palette
//   targets). Colours convert through their values; a palette target takes the
//   nearest entry. A monochrome bitmap (CreateCompatibleBitmap on a context
//   holding its initial bitmap) is special: into colour, its 0 becomes the
//   target context's text colour and its 1 the background colour; from colour,
//   a pixel equal to the source context's background colour (compared in the
//   source's format) becomes 1 (white), any other 0 (black). Overlapping blocks
//   in one bitmap are read before they are written.
// - FillRect fills the rectangle with the brush (right and bottom exclusive).
// - DrawText lays out UTF-8 text in the selected font: lines break at CR LF, LF
//   or CR unless DT_SINGLELINE; DT_WORDBREAK also breaks at spaces before a word
//   that would cross the right edge (a longer word keeps its own line).
//   DT_EXPANDTABS moves a tab to the next multiple of eight average character
//   widths from the left edge; without it a tab takes no room. Lines are
//   ascent + descent high, from the top, or centred with DT_VCENTER and
//   DT_SINGLELINE (top = (top + bottom - height) / 2); left-aligned, or
//   right-aligned with DT_RIGHT. '&' is drawn as itself. Glyphs are
//   antialiased: each pixel moves towards the text colour by its coverage (a
//   monochrome bitmap takes the text colour where coverage is at least half).
//   OPAQUE first fills each line's box, from its first to its last character,
//   with the background colour; TRANSPARENT changes only glyph pixels.
//   Everything is clipped to the rectangle. The result is the text's height
//   (centred: from the rectangle's top to the text's bottom); other flags are
//   not supported and give 0.
// - Fonts: a negative height is the character (em) height in pixels, a positive
//   one the cell height (ascent + descent), 0 a character height of 12. Weight
//   0 is normal (400). Width, escapement and orientation other than 0 are not
//   supported (CreateFont gives null). The face is looked up through
//   fontconfig, so "Arial" resolves to its metric-compatible stand-in
//   (Liberation Sans); a missing face falls back to the desktop's sans face.
//   Glyphs are fully hinted, as small sizes are on the classic platform. The character set, precisions,
//   quality, pitch and family are kept but change nothing: texts are UTF-8 and
//   every script the face covers is drawn. Fonts and text belong to the
//   user-interface thread and need the application object (platform/native);
//   without it nothing is drawn.
// - GetSysColor gives the desktop's colours (the widget palette of its menus and
//   dialogs), read at each call; Qt's light palette before the application
//   object exists.
// - SetPixel returns the colour actually written, GetPixel and SetPixel return
//   CLR_INVALID outside the target.
// Contract, objects:
// - A memory device context (CreateCompatibleDC) starts with a 1-by-1 monochrome
//   bitmap, the black pen, the white brush, a 12-pixel sans font, black text on
//   a white OPAQUE background; a bitmap can be selected into one context at a
//   time.
// - GetDC(nullptr) gives the screen's context: bitmaps compatible with it are in
//   the display format; drawing on it changes nothing (the stand-in draws no
//   desktop). ReleaseDC gives it back. GetDC of a window gives null.
// - CreateCompatibleBitmap makes a zeroed bitmap in the format of what the
//   context draws into: the display format for the screen, a surface's format,
//   the selected bitmap's format, monochrome for a context holding its initial
//   bitmap. A size below 1 or beyond the largest bitmap gives null.
// - LoadBitmap loads a bitmap resource of the program in the display format.
// - A region is a set of pixels; CreateEllipticRgn takes the pixels whose
//   centres lie inside the ellipse inscribed in the rectangle (right and bottom
//   exclusive).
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
HGDIOBJ SelectObject(HDC dc, HFONT font);
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HBRUSH brush);
BOOL DeleteObject(HPEN pen);
BOOL DeleteObject(HFONT font);
BOOL DeleteObject(HRGN region);

HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// A rectangle whose corners are rounded by ellipses of the given size.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
constexpr int RGN_OR = 2;
constexpr int ERROR_REGION = 0;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL PtInRegion(HRGN region, int x, int y);

// Device contexts: reference null means the display.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Only the screen's context (window null).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Each returns the previous value; CLR_INVALID or 0 for a null context.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNTEXT = 18;
// 0 for other indices.
DWORD GetSysColor(int index);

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
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCPAINT = 0x00EE0086;
// Other raster operations give FALSE.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// LoadImageA for IMAGE_BITMAP: from a BMP file (module null, LR_LOADFROMFILE) or a
// bitmap resource of the program. With LR_CREATEDIBSECTION the bitmap keeps the
// file's depth and palette, otherwise it takes the display format. Width and
// height must be 0 (the picture's own size). Unreadable input gives null.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);

// Fonts.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD RUSSIAN_CHARSET = 204;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD OUT_TT_ONLY_PRECIS = 7;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0x00;
constexpr DWORD FF_ROMAN = 0x10;
constexpr DWORD FF_SWISS = 0x20;
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
// count -1: the text is NUL-terminated.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
