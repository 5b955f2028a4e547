// A white canvas with a font selected, for drawing and measuring text.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/gdi.h"
#include "platform/user_testing.h"

namespace text_page {

// Draws text in a chosen font on an off-screen bitmap and measures the ink it leaves. Constructing
// a Page starts the GUI, builds the canvas and clears it to white; Draw writes on it and InkOf
// reads it back pixel by pixel. Drawings add up until Clear paints over them, so measuring after
// two draws gives the box around both.
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);

// The box starts inside out so that the first inked pixel sets all four sides: a lone pixel at (3,
// 5) gives left 3, right 4, top 5, bottom 6.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom exclusive
    long amount = 0;
    bool any() const { return right >= 0; }
};

// A white colour canvas compatible with the screen, with a font selected.
class Page {
public:
    Page(int width, int height, int fontHeight = -12, int weight = FW_DONTCARE, const char* face = "Arial")
        : m_width(width), m_height(height) {
        platform::testing::StartGuiForTests();
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made to match the screen's context, not dc: a fresh memory context holds a monochrome
        // bitmap, and a bitmap compatible with it would have no colours.
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_oldBitmap = SelectObject(dc, m_bitmap);
        m_font = CreateFont(fontHeight, 0, 0, 0, weight, 0, 0, 0, RUSSIAN_CHARSET, OUT_TT_ONLY_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, face);
        m_oldFont = SelectObject(dc, m_font);
        Clear(White);
    }
    ~Page() {
        // GDI does not delete an object that is still selected, so the old font and bitmap go back
        // in before the page's own are deleted.
        SelectObject(dc, m_oldFont);
        SelectObject(dc, m_oldBitmap);
        DeleteObject(m_font);
        DeleteObject(m_bitmap);
        DeleteDC(dc);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void Clear(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, m_width, m_height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // The rectangle is a copy, so a format that makes DrawText adjust it changes nothing for the
    // caller; the text's height comes back as the result.
    int Draw(const char* text, RECT rect, UINT format) { return DrawText(dc, text, -1, &rect, format); }
    // Pixels that differ from the background, within [x0, x1).
    Ink InkOf(COLORREF background = White, int x0 = 0, int x1 = 1 << 20) const {
        Ink ink;
        for (int y = 0; y < m_height; ++y)
            for (int x = x0; x < std::min(x1, m_width); ++x) {
                COLORREF c = GetPixel(dc, x, y);
                if (c == background) continue;
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
                // Sums the distance from the background over the three channels: a black pixel on
                // white adds 765, a grey one of an antialiased edge less.
                ink.amount += std::abs(GetRValue(c) - GetRValue(background)) +
                              std::abs(GetGValue(c) - GetGValue(background)) +
                              std::abs(GetBValue(c) - GetBValue(background));
            }
        return ink;
    }
    HDC dc;

private:
    int m_width, m_height;
    HBITMAP m_bitmap;
    HFONT m_font;
    HGDIOBJ m_oldBitmap, m_oldFont;
};

}  // namespace text_page
