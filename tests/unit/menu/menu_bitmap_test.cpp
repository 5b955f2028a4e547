// Menu item pictures: the colour-keyed icon copy and the rendered items.
#include "menu/menu_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/user_testing.h"
#include "res/resource_ids.h"
#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

constexpr COLORREF Magenta = RGB(255, 0, 255);
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF White = RGB(255, 255, 255);

// A colour bitmap compatible with the screen, selected into a memory context.
class Canvas {
public:
    // The bitmap is made compatible with the screen context, not with dc: a fresh memory context
    // holds a 1 x 1 monochrome bitmap, and a bitmap made to match it would be monochrome too and
    // lose the colours under test.
    Canvas(int width, int height) : width(width), height(height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_previous = SelectObject(dc, m_bitmap);
    }
    // The first bitmap goes back into the context before the deletes, because GDI does not delete
    // a bitmap that is still selected into a context.
    ~Canvas() {
        SelectObject(dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Every pixel a colour of its own.
    void FillWithGradient() {
        // Column and row go into separate channels, so no two pixels share a colour: (7, 5)
        // becomes RGB(71, 51, 77). Beyond index 24 the value would no longer fit in a byte and
        // would wrap.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel(dc, x, y, RGB(10 * x + 1, 10 * y + 1, 77));
    }
    HDC dc;
    int width, height;

private:
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// Reads a rendered picture's pixels through a context of its own.
class PictureReader {
public:
    // The picture stays the caller's. GDI lets a bitmap be selected into one memory context at a
    // time, so it must not be selected elsewhere now, and the reader must go before the picture's
    // owner does. The tests get that order by declaring the reader after the MenuBitmap.
    explicit PictureReader(HBITMAP picture) {
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, picture);
        BITMAP info{};
        GetObject(picture, sizeof info, &info);
        width = info.bmWidth;
        height = info.bmHeight;
    }
    ~PictureReader() {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    int width = 0, height = 0;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// Bounding box and strength of the drawn text. The start values are inverted, so the first
// differing pixel sets all four sides; with no ink at all, left stays above right and amount stays
// 0.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom exclusive
    long amount = 0;
};

// Pixels of the picture right of the icon that differ from the menu colour.
Ink TextInk(const PictureReader& picture, int fromX = 18) {
    const COLORREF menu = GetSysColor(COLOR_MENU);
    Ink ink;
    for (int y = 0; y < picture.height; ++y)
        for (int x = fromX; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            if (c == menu) continue;
            // The exclusive ends need the + 1: ink in column 198 gives right = 199.
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
            // Distance from the menu colour is summed over the channels, so a smoothed edge pixel
            // counts for less than a full one. That lets amount compare stroke weight and not just
            // the number of touched pixels.
            ink.amount += std::abs(GetRValue(c) - GetRValue(menu)) + std::abs(GetGValue(c) - GetGValue(menu)) +
                          std::abs(GetBValue(c) - GetBValue(menu));
        }
    return ink;
}

// oneStepOff differs from key by one in a single channel, so a comparison that only matches
// roughly would drop those pixels and fail.
struct KeyCase {
    const char* name;
    COLORREF key;
    COLORREF oneStepOff;
};

class DrawTransparentKey : public ::testing::TestWithParam<KeyCase> {};

// DrawTransparent is given no key, so the icon's top-left pixel has to supply it. Both canvases
// get the same gradient, and only one is drawn on; the other then tells what a left-out pixel must
// still show. Where white or magenta is itself the key, the icon table puts green in its place, so
// that slot remains an ordinary colour to be copied.
TEST_P(DrawTransparentKey, LeavesKeyPixelsOutAndCopiesEveryOther) {
    const KeyCase& c = GetParam();
    // 4 x 3 icon: the key at the top-left and in places, other colours around.
    const COLORREF icon[3][4] = {
        {c.key, RGB(0, 0, 0), c.oneStepOff, c.key},
        {RGB(200, 30, 40), c.key, White == c.key ? Green : White, Magenta == c.key ? Green : Magenta},
        {c.key, c.oneStepOff, RGB(0, 0, 0), c.key}};
    Canvas source(4, 3), destination(8, 6), before(8, 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(source.dc, x, y, icon[y][x]);
    destination.FillWithGradient();
    before.FillWithGradient();
    // Unlike the default white background of a new context, so resetting to the default instead of
    // restoring the caller's colour would be noticed.
    const COLORREF sourceBackground = RGB(1, 2, 3);
    SetBkColor(source.dc, sourceBackground);

    DrawTransparent(source.dc, 4, 3, destination.dc, 3, 2);

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 4 x 3 icon drawn at (3, 2) covers columns 3 to 6 and rows 2 to 4. The 8 x 6
            // canvas leaves a margin on every side, where stray drawing would show.
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            const bool key = inside && icon[y - 2][x - 3] == c.key;
            const COLORREF expected = inside && !key ? icon[y - 2][x - 3] : GetPixel(before.dc, x, y);
            EXPECT_EQ(GetPixel(destination.dc, x, y), expected) << "at " << x << ", " << y;
        }
    EXPECT_EQ(GetBkColor(source.dc), sourceBackground);  // given back
}

const KeyCase keyCases[] = {
    {"Magenta", Magenta, RGB(254, 0, 255)},
    {"PureGreen", Green, RGB(0, 254, 0)},
    {"White", White, RGB(255, 255, 254)},
};

// The names become part of the gtest test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MenuPictures, DrawTransparentKey, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuPictures, DrawTransparentLeavesNoObjectBehind) {
    Canvas source(16, 16), destination(20, 20);
    // Counted after the canvases exist, so their own bitmaps and contexts appear in both counts
    // and cancel out.
    const auto before = platform::testing::LiveGdiObjects();
    DrawTransparent(source.dc, 16, 16, destination.dc, 2, 2);
    const auto after = platform::testing::LiveGdiObjects();
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
}

// The context menu as the clock loads it, with its popup.
class MenuItemPicture : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use popup without
    // checking it.
    void SetUp() override {
        platform::testing::StartGuiForTests();
        ASSERT_TRUE(m_menu.LoadMenu(IDR_CONTEXT_MENU));
        popup = m_menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        // The heavier-text test relies on this item being the default one.
        popup->SetDefaultItem(ID_DATETIME);
    }
    // Points into m_menu's menu and is not for the tests to delete.
    CMenu* popup = nullptr;

private:
    CMenu m_menu;
};

TEST_F(MenuItemPicture, HasTheIconAtTwoTwoAndTheTextFromTwentyThreeCentred) {
    MenuBitmap picture;
    // Null text means the item's own caption is drawn, and height 0 yields the 20 pixel picture
    // asserted below.
    RenderMenuItemBitmap(FALSE, nullptr, picture, *popup, ID_MOVE, IDB_MENU_MOVE, 200, 0, MF_BYCOMMAND);
    ASSERT_NE(picture.m_bitmap, nullptr);
    PictureReader p(picture.m_bitmap);
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 20);

    HBITMAP iconBitmap = LoadBitmap(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDB_MENU_MOVE));
    HDC iconDC = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(iconDC, iconBitmap);
    // The expected key is read from the icon itself, so the test holds whatever colour the
    // resource uses there.
    const COLORREF menu = GetSysColor(COLOR_MENU), key = GetPixel(iconDC, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 23; ++x) {
            const bool inIcon = x >= 2 && x < 18 && y >= 2 && y < 18;
            // Everything outside the icon's 16 x 16 square is treated as key and so must be menu
            // colour. The loop runs to column 22, which also proves that no text starts before
            // column 23.
            const COLORREF iconPixel = inIcon ? GetPixel(iconDC, x - 2, y - 2) : key;
            EXPECT_EQ(p.At(x, y), iconPixel == key ? menu : iconPixel) << "at " << x << ", " << y;
        }
    SelectObject(iconDC, previous);
    DeleteDC(iconDC);
    DeleteObject(iconBitmap);

    const Ink ink = TextInk(p);
    EXPECT_GE(ink.left, 23);
    // A glyph may begin a few pixels inside its cell, hence the tolerance to the right of 23.
    EXPECT_LE(ink.left, 26);
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, 19);
    // The text box spans rows 0 to 19 exclusive, one less than the height, so its middle is 9.5.
    // Glyphs rarely fill their cell evenly, which the 2 pixels allow for.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 9.5, 2.0);
}

TEST_F(MenuItemPicture, LongTextIsClippedAtWidthMinusTwo) {
    MenuBitmap picture;
    // Eighty wide letters cannot fit in the 176 columns from 23 to 198, so the text surely reaches
    // the clipping edge.
    const std::string longText(80, 'W');
    RenderMenuItemBitmap(FALSE, longText.c_str(), picture, *popup, ID_ABOUT, IDB_MENU_ABOUT, 200, 0, MF_BYCOMMAND);
    PictureReader p(picture.m_bitmap);
    const Ink ink = TextInk(p);
    EXPECT_EQ(ink.right, 199);  // the last column with ink is width - 2
    EXPECT_LE(ink.bottom, 19);  // and the last row stays free
}

TEST_F(MenuItemPicture, FontCharacterHeightFollowsThePictureHeight) {
    // Each picture's text is pixel for pixel the text drawn in Arial of that
    // character height, and differs from the next size.
    const struct { int pictureHeight, fontHeight; } table[] = {{20, -12}, {21, -14}, {23, -14}, {24, -16}};
    // Draws the reference independently of the menu code. Canvas can be neither copied nor moved,
    // so it is handed out through a pointer.
    auto drawnWith = [](int pictureHeight, int fontHeight) {
        auto canvas = std::make_unique<Canvas>(200, pictureHeight);
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENU));
        RECT all{0, 0, 200, pictureHeight};
        FillRect(canvas->dc, &all, brush);
        DeleteObject(brush);
        HFONT font = CreateFont(fontHeight, 0, 0, 0, FW_DONTCARE, 0, 0, 0, RUSSIAN_CHARSET, OUT_TT_ONLY_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, "Arial");
        HGDIOBJ previous = SelectObject(canvas->dc, font);
        // Otherwise the text cells would be filled with the context's white background instead of
        // leaving the menu colour.
        SetBkMode(canvas->dc, TRANSPARENT);
        SetTextColor(canvas->dc, GetSysColor(COLOR_MENUTEXT));
        RECT text{23, 0, 199, pictureHeight - 1};
        // Must equal the menu's caption for ID_MOVE, since the picture compared with it is
        // rendered from null text.
        DrawText(canvas->dc, "Переместить", -1, &text, DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
        SelectObject(canvas->dc, previous);
        DeleteObject(font);
        return canvas;
    };
    // Columns before 18 are left out because the reference has no icon.
    auto sameText = [](const PictureReader& picture, const Canvas& reference) {
        for (int y = 0; y < reference.height; ++y)
            for (int x = 18; x < 200; ++x)
                if (picture.At(x, y) != GetPixel(reference.dc, x, y)) return false;
        return true;
    };
    for (const auto& row : table) {
        MenuBitmap picture;
        RenderMenuItemBitmap(FALSE, nullptr, picture, *popup, ID_MOVE, IDB_MENU_MOVE, 200, row.pictureHeight,
                             MF_BYCOMMAND);
        PictureReader p(picture.m_bitmap);
        ASSERT_EQ(p.height, row.pictureHeight);
        EXPECT_TRUE(sameText(p, *drawnWith(row.pictureHeight, row.fontHeight))) << row.pictureHeight;
        // The next size must not match, or the check above would prove little: at height 20 the
        // text equals the -12 drawing and differs from -14.
        EXPECT_FALSE(sameText(p, *drawnWith(row.pictureHeight, row.fontHeight - 2))) << row.pictureHeight;
    }
}

TEST_F(MenuItemPicture, DefaultItemTextIsHeavierThanTheSameTextInNormalWeight) {
    MenuBitmap defaultItem, ordinary;
    // Repeats the default item's caption, so that the two pictures differ in weight alone. It is
    // drawn on ID_ABOUT, which is not the default item.
    const char* text = "Настройка даты/времени";
    RenderMenuItemBitmap(FALSE, nullptr, defaultItem, *popup, ID_DATETIME, IDB_MENU_DATETIME, 200, 0, MF_BYCOMMAND);
    RenderMenuItemBitmap(FALSE, text, ordinary, *popup, ID_ABOUT, IDB_MENU_DATETIME, 200, 0, MF_BYCOMMAND);
    PictureReader heavy(defaultItem.m_bitmap), normal(ordinary.m_bitmap);
    // Asks for more than a tenth of extra ink: 1000 in the normal text needs over 1100 in the
    // heavy one.
    EXPECT_GT(TextInk(heavy).amount, TextInk(normal).amount * 11 / 10);
}

TEST_F(MenuItemPicture, TabbedCloseTextStaysOnOneLineWithTheTabExpanded) {
    MenuBitmap tabbed, spaced;
    RenderMenuItemBitmap(FALSE, nullptr, tabbed, *popup, ID_CLOSE, IDB_MENU_CLOSE, 200, 0, MF_BYCOMMAND);
    // The same caption with a space for the tab, drawn as the single-line reference.
    RenderMenuItemBitmap(FALSE, "Закрыть Alt+F4", spaced, *popup, ID_ABOUT, IDB_MENU_CLOSE, 200, 0, MF_BYCOMMAND);
    PictureReader withTab(tabbed.m_bitmap), withSpace(spaced.m_bitmap);
    const Ink tab = TextInk(withTab), space = TextInk(withSpace);
    EXPECT_EQ(tab.top, space.top);  // one line, where a single line stands
    EXPECT_EQ(tab.bottom, space.bottom);
    EXPECT_EQ(tab.amount, space.amount);  // the same glyphs, nothing drawn for the tab
    EXPECT_GT(tab.right, space.right);    // "Alt+F4" moved on to the tab stop
}

TEST_F(MenuItemPicture, RenderingTwiceIntoOnePictureLeavesExactlyOneLiveBitmap) {
    const auto before = platform::testing::LiveGdiObjects();
    {
        MenuBitmap picture;
        RenderMenuItemBitmap(FALSE, nullptr, picture, *popup, ID_MOVE, IDB_MENU_MOVE, 200, 0, MF_BYCOMMAND);
        RenderMenuItemBitmap(FALSE, nullptr, picture, *popup, ID_MOVE, IDB_MENU_MOVE, 200, 0, MF_BYCOMMAND);
        const auto during = platform::testing::LiveGdiObjects();
        // The second rendering must free the first bitmap; a leak would make this before + 2.
        EXPECT_EQ(during.bitmaps, before.bitmaps + 1);
        EXPECT_EQ(during.deviceContexts, before.deviceContexts);
        EXPECT_EQ(during.fonts, before.fonts);
        EXPECT_EQ(during.brushes, before.brushes);
    }
    EXPECT_EQ(platform::testing::LiveGdiObjects().bitmaps, before.bitmaps);
}

TEST_F(MenuItemPicture, InstallsTheCheckMarkByCommandAndKeepsASubmenuByPosition) {
    MenuBitmap sound, characters, link;
    // Taken before rendering, so the comparison below shows that changing the item has not
    // detached or replaced its submenu.
    HMENU characterMenu = GetSubMenu(popup->m_hMenu, 5);
    RenderMenuItemBitmap(TRUE, nullptr, sound, *popup, ID_SOUND, IDB_MENU_SOUND, 200, 0, MF_BYCOMMAND);
    RenderMenuItemBitmap(FALSE, nullptr, characters, *popup, 5, IDB_MENU_CHARACTER, 200, 0, MF_BYPOSITION);
    RenderMenuItemBitmap(FALSE, "Союзмультфильм", link, *popup, ID_LINK_FIRST, IDB_MENU_LINKS, 250, 0, MF_BYCOMMAND);
    EXPECT_EQ(GetMenuState(popup->m_hMenu, ID_SOUND, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(popup->m_hMenu, 5, MF_BYPOSITION), MF_UNCHECKED);
    EXPECT_EQ(GetSubMenu(popup->m_hMenu, 5), characterMenu);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(popup->m_hMenu, 3), 0), ID_LINK_FIRST);  // found in the submenu
    PictureReader p(link.m_bitmap);
    EXPECT_EQ(p.width, 250);
}

TEST_F(MenuItemPicture, TextByPositionIsReadFromTheMenu) {
    MenuBitmap fromMenu, given;
    RenderMenuItemBitmap(FALSE, nullptr, fromMenu, *popup, 5, IDB_MENU_CHARACTER, 200, 0, MF_BYPOSITION);
    RenderMenuItemBitmap(FALSE, "Выбор персонажа", given, *popup, 5, IDB_MENU_CHARACTER, 200, 0, MF_BYPOSITION);
    PictureReader a(fromMenu.m_bitmap), b(given.m_bitmap);
    // ASSERT stops at the first differing pixel instead of reporting up to 4000 of them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << ", " << y;
    // Rules out that the two pictures agree only because both are blank.
    EXPECT_GT(TextInk(a).amount, 0);
}

}  // namespace
