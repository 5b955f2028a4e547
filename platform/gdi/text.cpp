// Fonts and DrawText: lines laid out with the font engine's measures, glyph
// coverage written into the target in its own format.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi_testing.h"
#include "platform/native/native.h"

namespace {

using platform::PixelBuffer;
using platform::native::FontRequest;
using platform::native::TextRun;

// DrawText refuses a call with any flag outside this set instead of ignoring the flag.
constexpr UINT SupportedFormats = DT_RIGHT | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE | DT_EXPANDTABS;
constexpr int DefaultCharacterHeight = 12;
constexpr int TabStopInCharacters = 8;

// The sign of the height moves into cellHeight: 16 asks for 16 pixels with cellHeight set, -16 for
// 16 pixels without it. A height of 0 gives the default 12, also without it, and a weight of 0
// means normal.
FontRequest requestOf(const GdiFont& font) {
    FontRequest request;
    request.family = font.faceName;
    request.pixelHeight = font.height == 0 ? DefaultCharacterHeight : std::abs(font.height);
    request.cellHeight = font.height > 0;
    request.weight = font.weight == 0 ? FW_NORMAL : font.weight;
    request.italic = font.italic;
    request.underline = font.underline;
    request.strikeOut = font.strikeOut;
    return request;
}

// One laid-out line. The width includes the room taken by tabs, even one at the end, so right
// alignment and the background count it.
struct Line {
    std::vector<TextRun> runs;  // x from the line's left end, baseline 0
    int width = 0;
};

// Tabs move to the next multiple of tabStop, or take no room when it is 0.
Line layOut(const FontRequest& font, std::string_view text, int tabStop) {
    Line line;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        std::size_t tab = text.find('\t', start);
        std::string piece(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        // With stops every 40 pixels, text 13 wide moves on to 40, and text exactly 40 wide to 80,
        // so an expanded tab takes at least one pixel.
        if (!first && tabStop > 0) line.width = (line.width / tabStop + 1) * tabStop;
        if (!piece.empty()) {
            line.runs.push_back(TextRun{piece, line.width, 0});
            line.width += platform::native::TextWidth(font, piece);
        }
        if (tab == std::string_view::npos) return line;
        start = tab + 1;
    }
}

// Empty text gives one empty paragraph and a final line break adds another, so the result has at
// least one entry. The entries are views into the text and must not outlive it.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n", start);
        result.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return result;
        // A CR LF pair counts as one break, a lone CR or LF as one each. At the last character
        // compare sees just that one, so it cannot match the pair.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

// Breaks a paragraph at spaces so that each line fits the width where it can.
void breakWords(const FontRequest& font, std::string_view paragraph, int tabStop, int width, std::vector<Line>& lines) {
    // Greedy filling: current holds the line so far, and each candidate is measured whole because
    // a tab's room depends on where it falls in the line.
    std::string current;
    std::size_t start = 0;
    // The bound includes the end, so an empty paragraph still yields a line and a trailing space
    // is kept. After the last word start is size + 1, which ends the loop.
    for (bool first = true; start <= paragraph.size(); first = false) {
        std::size_t space = std::min(paragraph.find(' ', start), paragraph.size());
        std::string_view word = paragraph.substr(start, space - start);
        std::string candidate = first ? std::string(word) : current + " " + std::string(word);
        // The space at a break is dropped. A word wider than the limit is not split: it gets a
        // line of its own and runs over.
        if (!first && layOut(font, candidate, tabStop).width > width) {
            lines.push_back(layOut(font, current, tabStop));
            current = std::string(word);
        } else {
            current = std::move(candidate);
        }
        start = space + 1;
    }
    lines.push_back(layOut(font, current, tabStop));
}

std::vector<Line> layOutText(const FontRequest& font, std::string_view text, UINT format, int tabStop, int width) {
    std::vector<Line> lines;
    // DT_SINGLELINE wins over DT_WORDBREAK. Line breaks are removed with nothing in their place,
    // so "a\r\nb" becomes "ab".
    if (format & DT_SINGLELINE) {
        std::string joined(text);
        std::erase_if(joined, [](char c) { return c == '\r' || c == '\n'; });
        lines.push_back(layOut(font, joined, tabStop));
        return lines;
    }
    for (std::string_view paragraph : paragraphs(text)) {
        if (format & DT_WORDBREAK)
            breakWords(font, paragraph, tabStop, width, lines);
        else
            lines.push_back(layOut(font, paragraph, tabStop));
    }
    return lines;
}

COLORREF mix(COLORREF from, COLORREF to, int coverage) {
    // Adding 127 rounds to the nearest value: from 0 to 2 at coverage 200 the exact result is
    // 1.57, and (400 + 127) / 255 gives 2.
    auto channel = [&](int a, int b) { return (a * (255 - coverage) + b * coverage + 127) / 255; };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

void fill(const PixelBuffer& pixels, RECT box, const RECT& clip, DWORD pixel) {
    box = {std::max(box.left, clip.left), std::max(box.top, clip.top), std::min(box.right, clip.right),
           std::min(box.bottom, clip.bottom)};
    if (box.left < box.right && box.top < box.bottom) platform::FillPixels(pixels, box, pixel);
}

// The coverage holds one byte for each pixel of clip, row by row from its top left corner, so it
// must have been rasterised at exactly clip's size.
void writeGlyphs(HDC dc, const std::vector<std::uint8_t>& coverage, const RECT& clip) {
    const PixelBuffer& pixels = dc->pixels();
    const int width = clip.right - clip.left;
    const DWORD solid = platform::PixelFromColor(pixels.format, dc->textColor);
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x) {
            int c = coverage[static_cast<std::size_t>(y - clip.top) * width + (x - clip.left)];
            if (c == 0) continue;
            // Full coverage needs no blend, and a monochrome target cannot hold one: there 128 and
            // above sets the pixel and 127 leaves it alone.
            if (c == 255 || dc->monochrome()) {
                if (c >= 128) pixels.write(x, y, solid);
                continue;
            }
            // The blend starts from what the target holds now, so any background must be filled
            // before the glyphs are written.
            COLORREF under = platform::ColorFromPixel(pixels.format, pixels.read(x, y));
            pixels.write(x, y, platform::PixelFromColor(pixels.format, mix(under, dc->textColor, c)));
        }
}

}  // namespace

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
    // Stretched or rotated text is refused here, since a FontRequest is given neither a width nor
    // an angle.
    if (width != 0 || escapement != 0 || orientation != 0 || weight < 0 || weight > 1000) return nullptr;
    auto* font = new GdiFont;
    font->height = height;
    font->weight = weight;
    font->italic = italic != 0;
    font->underline = underline != 0;
    font->strikeOut = strikeOut != 0;
    font->charSet = charSet;
    font->faceName = faceName ? faceName : "";
    return font;
}

// Lays out all lines first, then fills their backgrounds, and rasterises the glyphs of every line
// in one go. Returns 0 when the arguments are refused.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
    if (dc == nullptr || text == nullptr || rect == nullptr || (format & ~SupportedFormats) != 0) return 0;
    // A negative count means the text ends at its null; otherwise exactly count bytes are taken.
    const std::string_view whole(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
    const FontRequest font = requestOf(*dc->font);
    const platform::native::FontMetrics metrics = platform::native::MeasureFont(font);
    // Without DT_EXPANDTABS the stop is 0, and layOut drops tabs without leaving a gap.
    const int tabStop = (format & DT_EXPANDTABS) ? TabStopInCharacters * metrics.averageCharWidth : 0;
    const std::vector<Line> lines = layOutText(font, whole, format, tabStop, rect->right - rect->left);

    const int lineHeight = metrics.ascent + metrics.descent;
    const int height = lineHeight * static_cast<int>(lines.size());
    const bool centred = (format & DT_VCENTER) && (format & DT_SINGLELINE);
    const int top = centred ? (rect->top + rect->bottom - height) / 2 : rect->top;

    const PixelBuffer& pixels = dc->pixels();
    // Only drawing is clipped. The layout above used the full rectangle, so lines break the same
    // way when part of it lies off the target.
    const RECT clip{std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0),
                    std::min<LONG>(rect->right, pixels.width), std::min<LONG>(rect->bottom, pixels.height)};
    // With nothing visible the drawing is skipped, but the height is still returned.
    if (clip.left < clip.right && clip.top < clip.bottom) {
        const DWORD background = platform::PixelFromColor(pixels.format, dc->bkColor);
        std::vector<TextRun> runs;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A right-aligned line wider than the rectangle starts left of it, and the clip cuts
            // its beginning.
            const int left = (format & DT_RIGHT) ? rect->right - lines[i].width : rect->left;
            const int lineTop = top + static_cast<int>(i) * lineHeight;
            if (dc->bkMode == OPAQUE)
                fill(pixels, {left, lineTop, left + lines[i].width, lineTop + lineHeight}, clip, background);
            // Runs move from line coordinates to clip coordinates, the origin of the coverage,
            // with the baseline one ascent below the line's top.
            for (const TextRun& run : lines[i].runs)
                runs.push_back(TextRun{run.utf8, left + run.x - clip.left, lineTop + metrics.ascent - clip.top});
        }
        // Done after every background is filled, so a line's fill cannot wipe out glyph parts
        // reaching down from the line above.
        writeGlyphs(dc, platform::native::RasteriseText(font, runs, clip.right - clip.left, clip.bottom - clip.top),
                    clip);
    }
    return centred ? top - rect->top + height : height;
}

namespace platform::testing {

std::string FontFamilyInUse(HDC dc) { return dc ? native::MeasureFont(requestOf(*dc->font)).family : ""; }

}  // namespace platform::testing
